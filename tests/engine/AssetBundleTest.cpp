/*
 * Writes small bundles with BundleWriter into the test's temporary folder, opens them through
 * AssetBundle and checks what can be found, loaded, unloaded and refused. Writer and loader share
 * no state but the file, so the same offset has to be passed to both. Opening reads the index,
 * while an asset's content is parsed when it is loaded; broken content therefore shows up later
 * than a broken file. Asynchronous requests finish at the end of a frame or when waited for, and
 * refusals are checked by the null result together with the logged reason.
 */
#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/AssetRecords.h"
#include "platform/engine/BundleFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/SceneManager.h"
#include "tests/fixtures/EngineTest.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>

namespace {

using engine::AssetBundle;
using engine::AssetKind;
using engine::BundleWriter;
using engine::GameObject;
using engine::Object;
using engine::Ref;
using engine::TextAsset;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Not zero, so that a reader which ignores the offset finds filler where the header should be.
constexpr std::uint64_t kOffset = 37;

class AssetBundleTest : public rpgtest::EngineTest {
protected:
    // A bundle of two texts, a prefab, a scene and a manifest, behind kOffset filler bytes.
    std::string WriteSampleBundle(const std::string& relative) {
        BundleWriter writer;
        EXPECT_TRUE(writer.Add("Assets/Content/Text/Hello.txt", AssetKind::Text, "hello"));
        // The length is given because a plain literal would end at its zero byte.
        EXPECT_TRUE(writer.Add("Assets/Content/Text/Bytes.bytes", AssetKind::Text, std::string("a\0b", 3)));
        EXPECT_TRUE(writer.Add("Assets/Content/Prefabs/Crate.prefab", AssetKind::Prefab,
                               R"({"name": "Crate", "children": [{"name": "Lid"}]})"));
        EXPECT_TRUE(writer.Add("Assets/Scenes/Dock.scene", AssetKind::Scene, R"({"objects": [{"name": "Pier"}]})"));
        // The dependencies hold a cycle, a to b and back to a, and a diamond, with d needed by
        // both b and c.
        EXPECT_TRUE(writer.Add("AssetBundleManifest", AssetKind::Manifest,
                               R"({"bundles": [{"name": "a", "dependencies": ["b", "c"]},
                                               {"name": "b", "dependencies": ["d", "a"]},
                                               {"name": "c", "dependencies": ["d"]}]})"));
        std::string error;
        const auto path = temp.path() / relative;
        EXPECT_TRUE(writer.WriteFile(path, kOffset, &error)) << error;
        return path.string();
    }
};

TEST_F(AssetBundleTest, WriterAndReaderAgreeAndNamesMatchPathFileOrStemAnyCase) {
    const std::string path = WriteSampleBundle("sample.qbx3d");
    // The second argument is the checksum; 0 asks for no check. The offset has to match the one
    // the writer used.
    AssetBundle* bundle = AssetBundle::LoadFromFile(path, 0, kOffset);
    ASSERT_NE(bundle, nullptr);
    EXPECT_THAT(bundle->GetAllScenePaths(), ElementsAre("Assets/Scenes/Dock.scene"));
    // Five entries were written; the scene is listed under scene paths instead.
    EXPECT_EQ(bundle->GetAllAssetNames().size(), 4u);
    EXPECT_FALSE(bundle->isStreamedSceneAssetBundle());

    auto* hello = bundle->LoadAsset<TextAsset>("hello");
    ASSERT_NE(hello, nullptr);
    EXPECT_EQ(hello->text(), "hello");
    // The comparison is of pointers: each way of naming the asset gives the object loaded first,
    // not another copy.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("HELLO.TXT"), hello);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("assets/content/text/hello.txt"), hello);
    EXPECT_EQ(bundle->LoadAsset<GameObject>("hello"), nullptr); // a text is not a prefab
    // A name matches as a whole path, a file name or a stem; a tail of the path is none of these.
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Text/Hello"), nullptr);
    EXPECT_EQ(bundle->LoadAsset<TextAsset>("Bytes")->bytes().size(), 3u); // zero byte kept

    auto* crate = bundle->LoadAsset<GameObject>("Crate");
    ASSERT_NE(crate, nullptr);
    EXPECT_TRUE(crate->isPrefabAsset());
    EXPECT_EQ(crate->transform()->childCount(), 1);
    EXPECT_EQ(bundle->LoadAllAssets<TextAsset>().size(), 2u);
    EXPECT_EQ(bundle->LoadAllAssets().size(), 4u); // the scene is not an asset

    auto* manifest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(manifest, nullptr);
    // d is reached through both b and c but listed once, and a does not list itself although b
    // leads back to it.
    EXPECT_THAT(manifest->GetAllDependencies("a"), ElementsAre("b", "c", "d")); // the cycle back to a ends
    EXPECT_THAT(manifest->GetAllDependencies("c"), ElementsAre("d"));
    EXPECT_TRUE(manifest->GetAllDependencies("unknown").empty());

    // What is in an open bundle is found by asset path and by scene name.
    EXPECT_EQ(engine::AssetDatabase::LoadAssetAtPath("Assets/Content/Prefabs/Crate.prefab"), crate);
    ASSERT_TRUE(engine::SceneManager::LoadScene("Dock"));
    EXPECT_EQ(engine::SceneManager::GetActiveScene().path(), "Assets/Scenes/Dock.scene");
    // A scene that comes from a bundle has no place in the build list, hence -1.
    EXPECT_EQ(engine::SceneManager::GetActiveScene().buildIndex(), -1);
    EXPECT_NE(GameObject::Find("Pier"), nullptr);
}

TEST_F(AssetBundleTest, AsynchronousOpenAndLoadsCompleteAtTheEndOfTheFrame) {
    engine::Application::set_dataPath((temp.path() / "package").string());
    // The "!/assets/" part of the URL stands for the assets folder under the data path, so the
    // file is put there on disk.
    WriteSampleBundle("package/assets/AssetsAndroid/sample.qbx3d");
    const std::string url = "jar:file://" + engine::Application::dataPath() + "!/assets/AssetsAndroid/sample.qbx3d";

    auto open = AssetBundle::LoadFromFileAsync(url, 0, kOffset);
    EXPECT_FALSE(open->isDone());
    EXPECT_EQ(open->assetBundle(), nullptr);
    // One frame end completes the open; until then the request gives null for its bundle, so
    // callers must test isDone first.
    RunFrames(1);
    ASSERT_TRUE(open->isDone());
    AssetBundle* bundle = open->assetBundle();
    ASSERT_NE(bundle, nullptr);

    auto one = bundle->LoadAssetAsync<TextAsset>("Hello");
    auto all = bundle->LoadAllAssetsAsync<TextAsset>();
    // A name that is not in the bundle still completes, with a null asset, so a caller waiting on
    // it is not left hanging.
    auto missing = bundle->LoadAssetAsync<TextAsset>("Nothing");
    EXPECT_EQ(one->asset(), nullptr);
    RunFrames(1);
    ASSERT_TRUE(one->isDone() && all->isDone() && missing->isDone());
    ASSERT_NE(dynamic_cast<TextAsset*>(one->asset()), nullptr);
    EXPECT_EQ(all->allAssets().size(), 2u);
    EXPECT_EQ(missing->asset(), nullptr);
}

// Waiting for an open request completes it at once; the end of the frame leaves it as it is.
TEST_F(AssetBundleTest, WaitingForAnOpenRequestCompletesItNow) {
    const std::string path = WriteSampleBundle("sample.qbx3d");
    auto open = AssetBundle::LoadFromFileAsync(path, 0, kOffset);
    int completions = 0;
    // Counts completions to show that the handler runs once, at the wait, and not again at the end
    // of the frame.
    open->AddCompletedHandler([&](engine::AsyncOperation&) { ++completions; });
    AssetBundle* bundle = open->WaitForCompletion();
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(open->isDone());
    EXPECT_EQ(completions, 1);
    // Waiting a second time hands back the same bundle.
    EXPECT_EQ(open->WaitForCompletion(), bundle);
    // If the frame end opened the file again, the bundle would be refused as already open; the log
    // check below looks for that message.
    RunFrames(1);
    EXPECT_EQ(open->assetBundle(), bundle);
    EXPECT_EQ(completions, 1);
    EXPECT_EQ(AssetBundle::GetAllLoadedAssetBundles().size(), 1u);
    EXPECT_FALSE(log.Has(engine::LogType::Error, "already open"));

    auto missing = AssetBundle::LoadFromFileAsync(path + ".gone");
    EXPECT_EQ(missing->WaitForCompletion(), nullptr);
    EXPECT_TRUE(missing->isDone());
}

TEST_F(AssetBundleTest, UnloadKeepsOrDestroysLoadedAssetsAndABundleOpensOnceAtATime) {
    const std::string path = WriteSampleBundle("sample.qbx3d");
    AssetBundle* bundle = AssetBundle::LoadFromFile(path, 0, kOffset);
    ASSERT_NE(bundle, nullptr);
    // The path is held by the open bundle, so a second open gives null; callers have to keep the
    // first pointer.
    EXPECT_EQ(AssetBundle::LoadFromFile(path, 0, kOffset), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "already open"));

    // The checks after unloading go through Ref, which compares equal to null once its object is
    // destroyed; the raw pointers must not be used by then.
    const Ref<TextAsset> kept(bundle->LoadAsset<TextAsset>("Hello"));
    const Ref<AssetBundle> bundleRef(bundle);
    // false closes the bundle and leaves its loaded assets alive.
    bundle->Unload(false);
    EXPECT_TRUE(bundleRef == nullptr);
    EXPECT_TRUE(kept);
    EXPECT_TRUE(AssetBundle::GetAllLoadedAssetBundles().empty());

    // Unloading released the path, so the same file can be opened again.
    bundle = AssetBundle::LoadFromFile(path, 0, kOffset);
    ASSERT_NE(bundle, nullptr);
    const Ref<TextAsset> reloaded(bundle->LoadAsset<TextAsset>("Hello"));
    EXPECT_FALSE(reloaded == kept); // a new bundle loads its own copy
    const Ref<GameObject> crate(bundle->LoadAsset<GameObject>("Crate"));
    // true destroys what the open bundles loaded. The text in kept came from the bundle closed
    // earlier, so it is not among them and survives.
    AssetBundle::UnloadAllAssetBundles(true);
    EXPECT_TRUE(reloaded == nullptr);
    EXPECT_TRUE(crate == nullptr);
    EXPECT_TRUE(kept);
}

TEST_F(AssetBundleTest, ChecksumWhenGiven) {
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("a.txt", AssetKind::Text, "a"));
    const auto bytes = writer.Build(0);
    const std::string path = temp.Write("crc.qbx3d", std::string(bytes.begin(), bytes.end())).string();
    // The checksum covers the whole file, header included.
    const std::uint32_t crc = engine::BundleCrc32(bytes);
    // Flipping one bit guarantees a value that differs from the true checksum.
    EXPECT_EQ(AssetBundle::LoadFromFile(path, crc ^ 1u), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "checksum"));
    // The refused attempt left nothing open, otherwise this one would fail as already open.
    EXPECT_NE(AssetBundle::LoadFromFile(path, crc), nullptr);
    // 0xCBF43926 is the well-known check value of standard CRC-32 for the text "123456789".
    EXPECT_EQ(engine::BundleCrc32(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>("123456789"), 9)),
              0xCBF43926u);
}

TEST_F(AssetBundleTest, MalformedBundlesAreRefusedWithTheReason) {
    BundleWriter writer;
    ASSERT_TRUE(writer.Add("a.txt", AssetKind::Text, "payload"));
    // Paths that differ just in case count as the same, because lookups ignore case and could not
    // tell the two apart.
    EXPECT_FALSE(writer.Add("A.TXT", AssetKind::Text, "again"));
    // The payload's 7 bytes follow the table at 36..42, so the whole bundle is 43 bytes long. The
    // cases below damage single bytes of this layout.
    const std::vector<std::uint8_t> good = writer.Build(0);
    // Header: magic 0..3, version 4..7, count 8..11; entry: length 12..13, "a.txt" 14..18,
    // kind 19, offset 20..27, length 28..35.
    struct Case {
        // damage changes a copy of the good bytes, offset is where the reader is told to start,
        // and reason is a part of the message expected.
        const char* what;
        std::function<void(std::vector<std::uint8_t>&)> damage;
        std::uint64_t offset;
        const char* reason;
    };
    // Numbers are stored low byte first. Setting byte 11 to 0x7F therefore turns the count of 1
    // into 0x7F000001, and byte 35 adds 2^56 to the payload's length. Cutting at 33 ends inside
    // the length field. Byte 20 moves the payload from 36 to 12, into the table. A length of 3 in
    // byte 28 leaves 4 of the 7 payload bytes over.
    const Case cases[] = {
        {"wrong offset", [](auto&) {}, 3, "no bundle header at offset 3"},
        {"offset past the end", [](auto&) {}, 1000, "beyond the end of the file"},
        {"other version", [](auto& b) { b[4] = 9; }, 0, "version 9 is not supported"},
        {"count too big", [](auto& b) { b[11] = 0x7F; }, 0, "does not fit the file"},
        {"table cut short", [](auto& b) { b.resize(33); }, 0, "cut short"},
        {"unknown kind", [](auto& b) { b[19] = 200; }, 0, "unknown kind 200"},
        {"payload outside", [](auto& b) { b[35] = 1; }, 0, "lies outside the file"},
        {"payload inside the header", [](auto& b) { b[20] = 12; }, 0,
         "entry 0 ('a.txt') lies inside the bundle's header"},
        {"bytes after the last entry", [](auto& b) { b.push_back(0); }, 0, "1 byte follows the last entry"},
        {"a shorter last entry", [](auto& b) { b[28] = 3; }, 0, "4 bytes follow the last entry"},
        {"empty path",
         [](auto& b) {
             // Both bytes of the path length are cleared, giving a path of no characters.
             b[12] = 0;
             b[13] = 0;
         },
         0, "has an empty path"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::uint8_t> bytes = good;
        c.damage(bytes);
        std::string error;
        // The index reader is tested on the bytes first, then the same bytes go through a file to
        // show that LoadFromFile passes the reason on to the log.
        EXPECT_FALSE(engine::ReadBundleIndex(bytes, c.offset, &error).has_value());
        EXPECT_THAT(error, HasSubstr(c.reason));
        const std::string path = temp.Write("bad.qbx3d", std::string(bytes.begin(), bytes.end())).string();
        // Without clearing, a message from an earlier case could satisfy the check.
        log.Clear();
        EXPECT_EQ(AssetBundle::LoadFromFile(path, 0, c.offset), nullptr);
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.reason));
    }
    EXPECT_EQ(AssetBundle::LoadFromFile((temp.path() / "missing.qbx3d").string()), nullptr);
}

// What stands in place of a bundle file is named for what it is, not as a missing file.
TEST_F(AssetBundleTest, AFolderAPipeOrALinkLoopInPlaceOfABundleIsNamed) {
    std::filesystem::create_directory(temp.path() / "folder.qbx3d");
    // Opening a pipe for reading normally waits for a writer, and none comes here, so the loader
    // has to recognise the pipe instead of blocking on it.
    ASSERT_EQ(::mkfifo((temp.path() / "pipe.qbx3d").c_str(), 0600), 0);
    // The two links point at each other, so resolving either one does not end and the system
    // reports a loop.
    std::filesystem::create_symlink(temp.path() / "loop2.qbx3d", temp.path() / "loop1.qbx3d");
    std::filesystem::create_symlink(temp.path() / "loop1.qbx3d", temp.path() / "loop2.qbx3d");
    const std::pair<const char*, const char*> cases[] = {
        {"folder.qbx3d", "is a folder, not a file"},
        {"pipe.qbx3d", "is not a regular file"},
        {"loop1.qbx3d", "Too many levels of symbolic links"},
        {"missing.qbx3d", "no such file"},
    };
    for (const auto& [name, reason] : cases) {
        SCOPED_TRACE(name);
        log.Clear();
        EXPECT_EQ(AssetBundle::LoadFromFile((temp.path() / name).string()), nullptr);
        EXPECT_TRUE(log.Has(engine::LogType::Error, reason));
        // The last case is the one that may say "no such file"; the other three exist and must not
        // be reported as missing.
        if (std::string(name) != "missing.qbx3d") {
            EXPECT_FALSE(log.Has(engine::LogType::Error, "no such file"));
        }
    }
}

TEST_F(AssetBundleTest, APrefabOrRecordThatCannotBeReadLoadsAsNothing) {
    BundleWriter writer;
    // 1e999 is beyond the range of a double. The message must lead to the number itself: column 44
    // is where its first digit stands.
    ASSERT_TRUE(writer.Add("Assets/Content/Prefabs/Big.prefab", AssetKind::Prefab,
                           R"({"name": "Big", "transform": {"position": [1e999, 0, 0]}})"));
    // The 3000 brackets go far past the limit of 256 levels, so reading stops at the limit and
    // does not recurse through them all.
    ASSERT_TRUE(writer.Add("Assets/Content/Prefabs/Deep.prefab", AssetKind::Prefab,
                           R"({"name": "Deep", "children": )" + std::string(3000, '[')));
    // 1e300 is a valid double but far too large for the frequency field, so this record is
    // readable, unlike the two prefabs.
    ASSERT_TRUE(
        writer.Add("Assets/Content/Audio/Hit.ogg", AssetKind::AudioClip, R"({"frequency": 1e300, "length": 2})"));
    const std::string path = (temp.path() / "broken.qbx3d").string();
    ASSERT_TRUE(writer.WriteFile(path));
    AssetBundle* bundle = AssetBundle::LoadFromFile(path);
    // The bundle itself opens, since its index is sound; the bad content is met when each asset is
    // loaded.
    ASSERT_NE(bundle, nullptr);
    EXPECT_EQ(bundle->LoadAsset<GameObject>("Big"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Big.prefab: line 1, column 44, at \"transform.position[0]\""));
    EXPECT_EQ(bundle->LoadAsset<GameObject>("Deep"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Deep.prefab: nested deeper than 256 levels"));
    // A number that does not fit its field leaves the field as it was.
    auto* clip = bundle->LoadAsset<engine::AudioClip>("Hit");
    ASSERT_NE(clip, nullptr);
    // The default of 44100 stays, while the length beside it is still taken from the record.
    EXPECT_EQ(clip->frequency, 44100);
    EXPECT_EQ(clip->length, 2.0f);
}

TEST_F(AssetBundleTest, AManifestOfTheWrongShapeIsRefusedNamingTheEntry) {
    struct Case {
        const char* what;
        const char* text;
        const char* reason;
    };
    // One bad entry refuses the whole manifest, even when the entries around it are good. Messages
    // count entries from 0 and add the bundle's name once it is known, as in bundles[0] ('a').
    const Case cases[] = {
        {"bundles null", R"({"bundles": null})", "\"bundles\" must be a list"},
        {"bundles an object", R"({"bundles": {}})", "\"bundles\" must be a list"},
        {"no bundles", R"({})", "missing \"bundles\""},
        {"not an object", R"([1])", "expected an object"},
        {"entry not an object", R"({"bundles": [{"name": "a"}, 3]})", "bundles[1]: expected an object"},
        {"name missing", R"({"bundles": [{"dependencies": []}]})", "bundles[0]: \"name\" must be a non-empty text"},
        {"name a number", R"({"bundles": [{"name": 7}]})", "bundles[0]: \"name\""},
        {"dependencies as text", R"({"bundles": [{"name": "a", "dependencies": "b"}]})",
         "bundles[0] ('a'): \"dependencies\" must be a list"},
        {"a dependency not a text", R"({"bundles": [{"name": "a", "dependencies": ["b", null]}]})",
         "bundles[0] ('a'): dependencies[1] must be a non-empty text"},
        {"a name twice", R"({"bundles": [{"name": "a"}, {"name": "b"}, {"name": "a"}]})",
         "bundles[2]: bundle 'a' is listed twice"},
        {"a number too large", R"({"bundles": [{"name": "a", "size": 1e999}]})", "number out of range"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        EXPECT_EQ(engine::AssetBundleManifest::Parse("m.json", c.text), nullptr);
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.reason));
        // The name given to Parse must be in the log too, so that the manifest at fault can be
        // told from others.
        EXPECT_TRUE(log.Has(engine::LogType::Error, "m.json"));
    }
    // An entry may leave out its dependencies, and a key the reader does not know is passed over,
    // so neither counts as a wrong shape.
    auto* fine = engine::AssetBundleManifest::Parse("m.json", R"({"bundles": [{"name": "a"}, {"name": "b",
        "dependencies": ["a"], "extra": true}]})");
    ASSERT_NE(fine, nullptr);
    EXPECT_THAT(fine->GetAllDependencies("b"), ElementsAre("a"));
}

} // namespace
