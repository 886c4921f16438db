/*
 * Drives the asset loader against content packages packed into a temporary folder. A test packs
 * sources by a plan, runs the reading step that loads the mapping and the manifest, files typed
 * requests and then runs frames until the recorded answers have come. Requests pass from a start
 * queue through a limited number of started tasks, whose dependencies open first, to answers on
 * later frames. The static download lists hold that path still, so that tests can look at the
 * loader's queues and counters midway. The loader and the naming settings are global, so tests
 * that start over reset them before reading again.
 */
#include "resources/AssetsMgr.h"

#include "app/StepDownloadHelper.h"
#include "resources/AssetsMappingFile.h"
#include "resources/AssetsObscureUtil.h"

#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/FoundationTest.h"

#include "foundation/FileSystem.h"

#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetRecords.h"
#include "platform/engine/BundleFormat.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <optional>

namespace fs = std::filesystem;
using nlohmann::json;

namespace rpg {
namespace {

using Prefabs = std::vector<engine::Ref<engine::GameObject>>;
using Texts = std::vector<engine::Ref<engine::TextAsset>>;

// One report of the loader, with the names of what it delivered ("null" for nothing).
struct Answer {
    // The fixture's frame counter at the moment the report came. Frames run through RunUntil or
    // Init do not advance that counter.
    int frame = 0;
    std::int64_t seqId = 0;
    std::string path;
    // The names this report covers, which are only a part of the requested ones when those lie in
    // several bundles.
    std::vector<std::string> names;
    // One entry per delivered place, so a list with a hole in it differs from an empty list.
    std::vector<std::string> assets;
};

template <class K> std::string NameOf(const engine::Ref<K>& asset) {
    return asset ? asset->name() : "null";
}

// Holds one set of sources, the request helpers and the record of answers. SetUp only registers
// the sources; each test packs them itself, because the plan and any change to the shipped files
// must be settled before Init reads them.
class AssetsMgrTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        package = std::make_unique<rpgtest::ContentPackage>(temp.path() / "content");
        package->Source("Assets/Content/Texts/a.bytes", "A");
        package->Source("Assets/Content/Texts/b.bytes", "B");
        package->Source("Assets/Content/Prefabs/Crate.prefab", R"({"name": "Crate"})");
        package->Source("Assets/Content/Prefabs/Barrel.prefab", R"({"name": "Barrel"})");
        package->Source("Assets/Content/Prefabs/Lamp.prefab", R"({"name": "Lamp"})");
        package->Source("Assets/Content/Audio/click.ogg", R"({"length": 0.25})");
        package->Source("Assets/Content/UI/icon.png", R"({"kind": "sprite", "width": 4})");
        package->Source("Assets/Content/UI/back.png", R"({"width": 8})");
        package->Source("Assets/Content/UI/glow.mat", R"({"shader": "Unlit"})");
        package->Source("Assets/Content/Shaders/Unlit.shader", R"({"name": "Unlit"})");
    }

    // props (Crate, Barrel) needs shared (click); more (Lamp), ui, the texts and the shaders
    // stand alone.
    static json Plan(bool obscure) {
        // The first entry has no name of its own: its bundle is called after the last part of the
        // directory, lower-cased, which gives texts.qbx3d.
        json plan = {{"bundles",
                      {{{"directory", "Assets/Content/Texts"}},
                       {{"name", "props.qbx3d"},
                        {"assets", {"Assets/Content/Prefabs/Crate.prefab", "Assets/Content/Prefabs/Barrel.prefab"}},
                        {"dependencies", {"shared.qbx3d"}}},
                       {{"name", "more.qbx3d"}, {"assets", {"Assets/Content/Prefabs/Lamp.prefab"}}},
                       {{"name", "shared.qbx3d"}, {"assets", {"Assets/Content/Audio"}}},
                       {{"name", "ui.qbx3d"}, {"assets", {"Assets/Content/UI"}}},
                       {{"name", "shader.qbx3d"}, {"assets", {"Assets/Content/Shaders"}}}}}};
        // With these settings the files on disk get obscured names, so tests using this variant
        // must ask FileOf for a name instead of writing the logical one.
        if (obscure) plan["obscure"] = {{"key", "Secret"}, {"offsetMin", 100}, {"offsetValues", {5, 11, 2}}};
        return plan;
    }

    // Looked up on each call and not stored, so the helpers reach the current loader even after a
    // test has reset the foundation.
    static AssetsMgr& Mgr() { return *AssetsMgr::Instance(); }

    // Runs the reading step to its end; nothing when the callback did not come.
    static std::optional<bool> Init() {
        // Three outcomes must stay apart: no call within ten frames, a reported failure and a
        // reported success. Tests therefore compare with an optional and not with a plain bool.
        std::optional<bool> result;
        Mgr().InitDependenciesAsync([&](bool ok) { result = ok; });
        for (int i = 0; i < 10 && !result; ++i) RunFrames(1);
        return result;
    }

    // The condition is tested before each frame, so one that already holds runs no frame. Reaching
    // the limit is not reported here, so callers check the condition again afterwards.
    template <class F> static void RunUntil(F done, int limit = 30) {
        for (int i = 0; i < limit && !done(); ++i) RunFrames(1);
    }

    // A typed callback that records what arrives.
    template <class T> AssetCallbackWithParams<T> Record() {
        return [this](const T& result, std::int64_t seqId, const std::string& path,
                      const std::vector<std::string>& names) {
            // The frame is read when the answer arrives, not when the request is filed.
            Answer answer{frame, seqId, path, names, {}};
            // A list gives one name per place and possibly none at all; a single result gives
            // exactly one, even when it is empty.
            if constexpr (AssetRequestTraits<T>::isList) {
                for (const auto& asset : result) answer.assets.push_back(NameOf(asset));
            } else {
                answer.assets.push_back(NameOf(result));
            }
            answers.push_back(std::move(answer));
        };
    }

    template <class T> int Request(std::int64_t seqId, const std::string& path, std::vector<std::string> names) {
        // The result is the number of bundles the names were spread over, and so the number of
        // answers to wait for. Zero means that no name was found in the mapping and no callback
        // will come.
        return Mgr().GetAsset<T>(Record<T>(), ELoadType::OTHER, seqId, path, names);
    }

    void Frames(int count) {
        for (int i = 0; i < count; ++i) {
            // Counted before the frame runs, so an answer given during the first counted frame
            // carries 1.
            ++frame;
            RunFrames(1);
        }
    }

    // The result depends on the naming settings that the reading step takes from the mapping, so a
    // name needed after a reset must be fetched before it or after the next Init.
    std::string FileOf(std::string_view logical) const { return AssetsObscureUtil::GetABFileName(logical); }

    // Counts the engine's own handles and does not ask the loader, so a file opened twice shows up
    // even if the loader knows of one handle only.
    static int OpenCount(const std::string& fileName) {
        int count = 0;
        for (engine::AssetBundle* bundle : engine::AssetBundle::GetAllLoadedAssetBundles()) {
            // Only the last part of the path is compared, so it does not matter which folder the
            // bundle came from.
            if (fs::path(bundle->path()).filename() == fileName) ++count;
        }
        return count;
    }

    // Replaced by tests that start over. A new object on the same folder still finds the files
    // packed there before.
    std::unique_ptr<rpgtest::ContentPackage> package;
    std::vector<Answer> answers;
    int frame = 0;
};

TEST_F(AssetsMgrTest, ReadingStepPlainAndObscured) {
    for (const bool obscure : {false, true}) {
        SCOPED_TRACE(obscure ? "obscured" : "plain");
        // Without a fresh start the second round would find the manifest of the first. The reading
        // step then ends without a call, and Init would return nothing.
        engine::Engine::Reset();
        rpgtest::ResetFoundation();
        rpgtest::ContentPackage own(temp.path() / (obscure ? "obscured" : "plain"));
        own.Source("Assets/Content/Texts/a.bytes", "A");
        own.Source("Assets/Content/Prefabs/Crate.prefab", R"({"name": "Crate"})");
        own.Source("Assets/Content/Audio/click.ogg", "{}");
        json plan = Plan(obscure);
        // Only the directory bundle is taken over from the common plan, since this package has no
        // UI or shader sources for the other entries. The obscure settings in the plan stay as
        // they are.
        plan["bundles"] = {
            plan["bundles"][0],
            {{"name", "props.qbx3d"}, {"assets", {"Assets/Content/Prefabs"}}, {"dependencies", {"shared.qbx3d"}}},
            {{"name", "shared.qbx3d"}, {"assets", {"Assets/Content/Audio"}}}};
        own.Pack(plan);

        ASSERT_EQ(Init(), std::optional<bool>(true));
        EXPECT_EQ(AssetsObscureUtil::IsObscure(), obscure);
        const AssetsMgr& mgr = Mgr();
        // One entry per packed asset: a.bytes, Crate.prefab and click.ogg.
        EXPECT_EQ(mgr.mAssetsMappingDict.size(), 3u) << "the setting lines are taken out";
        const std::string props = FileOf("props.qbx3d");
        // Obscured names are 32 characters long, while the plain one keeps its 11.
        EXPECT_EQ(props.size(), obscure ? 32u : std::string("props.qbx3d").size());
        // The lookup completes a game object path with its extension and ignores case, so the bare
        // path and the upper-cased one with .prefab reach the same entry.
        EXPECT_EQ(mgr.GetABName("Assets/Content/Prefabs/Crate", AssetType::Single<engine::GameObject>()), props);
        EXPECT_EQ(mgr.GetABName("ASSETS/CONTENT/prefabs/crate.prefab", AssetType::Single<engine::GameObject>()), props);
        // The list form completes the path with an extension and finds the entry; the single form
        // below looks for the bare path and misses it.
        EXPECT_EQ(mgr.GetABName("Assets/Content/Texts/a", AssetType::List<engine::TextAsset>()), FileOf("texts.qbx3d"));
        EXPECT_EQ(mgr.GetABName("Assets/Content/Texts/a", AssetType::Single<engine::TextAsset>()), "")
            << "a single text asset gets no extension";
        EXPECT_EQ(mgr.GetDependenciesAssetBundle(props), std::vector<std::string>{FileOf("shared.qbx3d")});
        EXPECT_EQ(mgr.mBundlesLoaded.size(), 0u) << "the manifest bundle is not among the open bundles";

        bool calledAgain = false;
        // A caller cannot wait for this callback: with the manifest present it is dropped, not
        // called with true.
        Mgr().InitDependenciesAsync([&](bool) { calledAgain = true; });
        RunFrames(3);
        EXPECT_FALSE(calledAgain) << "a second reading step ends at once";
    }
}

// The text and the key are changed only after the shipped package has been packed, so each of the
// two tells which copy was read.
TEST_F(AssetsMgrTest, DownloadedCopyWinsOverTheShippedOne) {
    package->Pack(Plan(true));
    package->Source("Assets/Content/Texts/a.bytes", "downloaded A");
    json downloaded = Plan(true);
    downloaded["obscure"]["key"] = "Other"; // the downloaded mapping brings its own settings
    package->PackDownloaded(downloaded);

    ASSERT_EQ(Init(), std::optional<bool>(true));
    // Both marks are logged at error level. The first shows that the mapping was read; the second
    // appears when no mapping is found at all, so it must be absent here.
    EXPECT_TRUE(log.Has(engine::LogType::Error, "==assetsmapping 111=="));
    EXPECT_FALSE(log.Has(engine::LogType::Error, "==assetsmapping 222=="));
    EXPECT_EQ(AssetsObscureUtil::GetObscureKey(), "Other");
    // The extension is written out because the lookup of a single text asset adds none.
    const engine::Ref<engine::TextAsset> a = Mgr().LoadAssetSync<engine::TextAsset>("Assets/Content/Texts", "a.bytes");
    ASSERT_TRUE(a);
    EXPECT_EQ(a->text(), "downloaded A");
}

// A second reading step filed while the first runs joins it: one read, both told its result.
TEST_F(AssetsMgrTest, ASecondReadingStepJoinsTheOneUnderWay) {
    // The round without files must come first: packing writes to the folder both rounds share, and
    // the check after the loop needs the manifest that the second round leaves loaded.
    for (const bool shipped : {false, true}) {
        SCOPED_TRACE(shipped ? "package shipped" : "nothing shipped");
        engine::Engine::Reset();
        rpgtest::ResetFoundation();
        log.Clear();
        package = std::make_unique<rpgtest::ContentPackage>(temp.path() / "content");
        if (shipped) package->Pack(Plan(false));
        std::vector<bool> results;
        Mgr().InitDependenciesAsync([&](bool ok) { results.push_back(ok); });
        Mgr().InitDependenciesAsync([&](bool ok) { results.push_back(ok); });
        // A caller without a callback may join too. It adds no result, so the number to wait for
        // stays two.
        Mgr().InitDependenciesAsync({});
        RunUntil([&] { return results.size() == 2; });
        // Two further frames give a callback that is called twice the chance to show up in the
        // results.
        RunFrames(2);
        // Both callers are told the same outcome, failure included.
        EXPECT_EQ(results, std::vector<bool>(2, shipped));
        EXPECT_FALSE(log.Has(engine::LogType::Error, "duplicate"));
        EXPECT_FALSE(log.Has(engine::LogType::Error, "already open"));
        EXPECT_EQ(log.Count(engine::LogType::Error, "==assetsmapping 111=="), 1) << "the mapping is read once";
    }
    // Once the manifest is there a reading step ends at once without a call, as before.
    bool called = false;
    Mgr().InitDependenciesAsync([&](bool) { called = true; });
    RunFrames(3);
    EXPECT_FALSE(called);
}

TEST_F(AssetsMgrTest, ReadingStepFailures) {
    // Nothing shipped at all: the mapping fails (logged), then the manifest: false.
    EXPECT_EQ(Init(), std::optional<bool>(false));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "==assetsmapping 222=="));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Load AssetsMapping Fail:"));

    // A manifest bundle without its manifest asset: false.
    rpgtest::ResetFoundation();
    // This file opens as a proper bundle but holds only a text, which separates a missing manifest
    // asset from a missing manifest file.
    engine::BundleWriter writer;
    writer.Add("Assets/Content/Texts/a.bytes", engine::AssetKind::Text, "A");
    ASSERT_TRUE(writer.WriteFile(package->shippedFolder() / "assetbundle"));
    EXPECT_EQ(Init(), std::optional<bool>(false));

    // A missing mapping file alone: the manifest still loads and lookups find nothing.
    engine::Engine::Reset();
    rpgtest::ResetFoundation();
    package = std::make_unique<rpgtest::ContentPackage>(temp.path() / "content");
    package->Pack(Plan(false));
    fs::remove(package->shippedFolder() / "assetsmapping.bytes");
    // A true result speaks for the manifest only and says nothing about the mapping.
    EXPECT_EQ(Init(), std::optional<bool>(true));
    // The request is turned down in the call itself, so the returned 0 is the only sign the caller
    // gets besides the log.
    EXPECT_EQ(Request<Prefabs>(1, "Assets/Content/Prefabs", {"Crate"}), 0);
    Frames(5);
    EXPECT_TRUE(answers.empty());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Assets/Content/Prefabs/Crate 没有打入ab包中"));
}

TEST_F(AssetsMgrTest, NamesAreGroupedPerBundleAndAnsweredOnLaterFrames) {
    package->Pack(Plan(true));
    ASSERT_EQ(Init(), std::optional<bool>(true));

    // Lamp lies in one bundle, Crate and Barrel in another and Ghost in none. That makes two
    // groups, and Ghost is dropped without holding up the other names.
    EXPECT_EQ(Request<Prefabs>(7, "Assets/Content/Prefabs", {"Lamp", "Ghost", "Crate", "Barrel"}), 2);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Assets/Content/Prefabs/Ghost 没有打入ab包中"));
    EXPECT_TRUE(answers.empty()) << "never answered inside the call";
    RunUntil([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].seqId, 7);
    EXPECT_EQ(answers[0].names, std::vector<std::string>{"Lamp"}) << "the bundle of the first name comes first";
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"Lamp"});
    EXPECT_EQ(answers[1].seqId, 7);
    EXPECT_EQ(answers[1].names, (std::vector<std::string>{"Crate", "Barrel"}));
    EXPECT_EQ(answers[1].assets, (std::vector<std::string>{"Crate", "Barrel"}));

    // On an open bundle: filed straight as finished, still answered on a later frame.
    answers.clear();
    EXPECT_EQ(Request<Prefabs>(8, "Assets/Content/Prefabs", {"Lamp"}), 1);
    EXPECT_TRUE(answers.empty());
    // No file has to be opened, so two frames are enough and no waiting loop is needed.
    Frames(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"Lamp"});

    // No names: the whole directory bundle, always one report.
    answers.clear();
    // Without names the path alone selects the bundle, and all its assets of the requested type
    // come in one list.
    EXPECT_EQ(Request<Texts>(9, "Assets/Content/Texts", {}), 1);
    RunUntil([&] { return !answers.empty(); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].assets, (std::vector<std::string>{"a", "b"}));
    // An unknown name is not the same as no names: once Ghost is dropped nothing is filed, and the
    // request does not fall back to the whole directory.
    EXPECT_EQ(Request<Prefabs>(10, "Assets/Content/Prefabs", {"Ghost"}), 0);
}

TEST_F(AssetsMgrTest, DependenciesOpenFirstAndEveryFileOnce) {
    package->Pack(Plan(true));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    ASSERT_EQ(Request<Prefabs>(1, "Assets/Content/Prefabs", {"Crate"}), 1);
    ASSERT_EQ(Request<std::vector<engine::Ref<engine::AudioClip>>>(2, "Assets/Content/Audio", {"click"}), 1);
    RunUntil([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    // The audio request joined shared's opening, which props asked for as its dependency.
    EXPECT_EQ(answers[0].seqId, 2);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"click"});
    EXPECT_EQ(answers[1].assets, std::vector<std::string>{"Crate"});
    EXPECT_EQ(OpenCount(FileOf("shared.qbx3d")), 1);
    EXPECT_EQ(OpenCount(FileOf("props.qbx3d")), 1);
    // All bookkeeping must be back at rest. A count left above zero would keep one of the limited
    // places occupied and slow down later loads.
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, 0);
    EXPECT_TRUE(Mgr().mBundlesLoading.empty());
    EXPECT_TRUE(Mgr().mCurLoadingBundleDic.empty());
}

TEST_F(AssetsMgrTest, RequestOnABundleOpenedOnlyAsADependencyIsAnswered) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    // A file named here counts as still downloading, and the loader holds its opening back until
    // the name appears in downloadedList. The plain name fits because this plan does not obscure.
    StepDownloadHelper::downloadingList = {"shared.qbx3d"}; // holds shared's opening
    ASSERT_EQ(Request<Prefabs>(1, "Assets/Content/Prefabs", {"Crate"}), 1);
    // Enough for props to start and for shared to be entered as an opening from which nobody has
    // asked an asset yet.
    Frames(2);
    ASSERT_TRUE(Mgr().mCurLoadingBundleDic.contains("shared.qbx3d"));
    ASSERT_TRUE(Mgr().mCurLoadingBundleDic.at("shared.qbx3d")->IsDependencyOnly());
    // The request has to attach to the entry already in the table, and that entry must then
    // deliver an asset although it began without any request.
    ASSERT_EQ(Request<std::vector<engine::Ref<engine::AudioClip>>>(2, "Assets/Content/Audio", {"click"}), 1);
    Frames(3);
    EXPECT_TRUE(answers.empty()) << "waits while the file is downloading";
    StepDownloadHelper::downloadedList = {"shared.qbx3d"};
    RunUntil([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    // props waits for shared, so the request filed second is answered first.
    EXPECT_EQ(answers[0].seqId, 2);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"click"});
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, 0);
}

TEST_F(AssetsMgrTest, AtMostTenStartedTasksAndACancelledWaitingTaskGivesItsPlaceBack) {
    // The eleven bundles added below all depend on slow, whose opening is held back, so started
    // tasks pile up instead of finishing.
    json plan = {{"bundles", {{{"name", "slow"}, {"assets", {"Assets/Content/Audio"}}}}}};
    for (int i = 0; i < 11; ++i) {
        const std::string folder = "Assets/Content/Cap/b" + std::to_string(i);
        package->Source(folder + "/t.bytes", std::to_string(i));
        plan["bundles"].push_back(
            {{"name", "b" + std::to_string(i)}, {"assets", {folder}}, {"dependencies", {"slow"}}});
    }
    package->Pack(plan);
    ASSERT_EQ(Init(), std::optional<bool>(true));
    StepDownloadHelper::downloadingList = {"slow"};

    for (int i = 0; i < 11; ++i) {
        // The ids run from 100 to 110 in filing order, so 100 belongs to a task that has started
        // and 110 to the one left waiting.
        ASSERT_EQ(Request<Texts>(100 + i, "Assets/Content/Cap/b" + std::to_string(i), {"t"}), 1);
    }
    Frames(3);
    // b0 to b9 hold the ten places while they wait for slow. The opening of slow itself takes no
    // place, or fewer than ten of them could have started.
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, AssetsMgr::MaxLoadingCoroutineCount);
    ASSERT_EQ(Mgr().mLoadTasks.size(), 1u);
    EXPECT_EQ(Mgr().mLoadTasks.front()->mBundleName, "b10") << "the eleventh waits in the start queue";

    // Cancelling a started task lowers the count inside the call, whereas the waiting task is only
    // picked up by the next frame. That is why the count reads 9 here and 10 one frame later.
    Mgr().CancelLoadAsset(100);
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, 9);
    Frames(1);
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, 10) << "the eleventh starts in the freed place";
    EXPECT_TRUE(Mgr().mLoadTasks.empty());

    StepDownloadHelper::downloadedList = {"slow"};
    // Eleven requests less the cancelled one.
    RunUntil([&] { return answers.size() == 10; });
    ASSERT_EQ(answers.size(), 10u);
    for (const Answer& answer : answers) EXPECT_NE(answer.seqId, 100) << "a cancelled request is not answered";
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, 0);
}

TEST_F(AssetsMgrTest, CancelWithdrawsTheFirstPartOnly) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    // One id covers two tasks here, since Crate and Lamp lie in different bundles. The cancel
    // below takes back the part for Crate, which was filed first.
    ASSERT_EQ(Request<Prefabs>(5, "Assets/Content/Prefabs", {"Crate", "Lamp"}), 2);
    Mgr().CancelLoadAsset(5);
    RunUntil([&] { return !answers.empty(); });
    // Further frames after the first answer, so that a late answer for Crate would be noticed.
    Frames(3);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].names, std::vector<std::string>{"Lamp"});
    Mgr().CancelLoadAsset(5); // nothing left to withdraw
}

TEST_F(AssetsMgrTest, AssetRoutines) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    using Audio = std::vector<engine::Ref<engine::AudioClip>>;
    // One request with the names its single answer must deliver.
    struct Case {
        const char* what;
        // Kept as a function so that the request is filed only after the answers of the previous
        // case have been cleared.
        std::function<int()> request;
        std::vector<std::string> expected;
    };
    // All cases share one loader, so later ones meet bundles that earlier ones have already
    // opened.
    const std::vector<Case> cases = {
        {"a name twice, trimmed and with its extension loads once",
         [&] {
             // Four names make two places: trimming and dropping the extension turn the first
             // three into the same asset, and the places follow the order of first use.
             return Request<Prefabs>(1, "Assets/Content/Prefabs", {"Crate", " Crate ", "Crate.prefab", "Barrel"});
         },
         {"Crate", "Barrel"}},
        {"an asset of another class is nothing in its place",
         [&] {
             // Both spellings name the same clip, so the list has one place.
             return Request<Audio>(2, "Assets/Content/Audio", {"click", "click.ogg"});
         },
         {"click"}},
        {"single texture by name",
         [&] { return Request<engine::Ref<engine::Texture2D>>(3, "Assets/Content/UI", {"back"}); },
         {"back"}},
        {"single sprite by name",
         [&] { return Request<engine::Ref<engine::Sprite>>(4, "Assets/Content/UI", {"icon"}); },
         {"icon"}},
        {"single: the extension is always appended",
         [&] { return Request<engine::Ref<engine::Texture2D>>(5, "Assets/Content/UI", {"back.png"}); },
         {"null"}},
        {"a type without a routine is answered with nothing",
         [&] { return Request<std::vector<engine::Ref<engine::Material>>>(7, "Assets/Content/UI", {"glow"}); },
         {"null"}},
        {"single: names after the first are ignored",
         [&] {
             return Request<engine::Ref<engine::Texture2D>>(6, "Assets/Content/UI", {"back", "icon"});
         },
         {"back"}},
    };
    for (const Case& c : cases) {
        answers.clear();
        EXPECT_EQ(c.request(), 1) << c.what;
        RunUntil([&] { return !answers.empty(); });
        ASSERT_EQ(answers.size(), 1u) << c.what;
        EXPECT_EQ(answers[0].assets, c.expected) << c.what;
    }
    // A list treats Crate and Crate.prefab as one asset, whereas a single request appends the
    // extension without looking, so back.png became back.png.png.
    EXPECT_TRUE(
        log.Has(engine::LogType::Error, "AsyncMultiAssetFromAB has null object: Assets/Content/UI/back.png.png"));
    // It is the list form of Material that has no routine; a single Material can be requested.
    EXPECT_TRUE(log.Has(engine::LogType::Error, "[DoCallBack].cant support  type list of Material"));
    // Each number is the place in the result that the name shares. The three spellings of Crate
    // map to 0, Barrel to 1, and the empty name to -1 because it has no place.
    EXPECT_EQ(AssetsMgr::ListResultSlots({"Crate", " Crate ", "", "Crate.prefab", "Barrel"},
                                         AssetType::List<engine::GameObject>()),
              (std::vector<int>{0, 0, -1, 0, 1}));
}

TEST_F(AssetsMgrTest, ATaskKeepsOneRequestedType) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    using Texture = engine::Ref<engine::Texture2D>;
    using Sprite = engine::Ref<engine::Sprite>;

    // Joined to a task still waiting to start: the first request's type for both.
    Request<Texture>(1, "Assets/Content/UI", {"back"});
    // No frame has run since the first request, so its task is still in the start queue and this
    // one joins it there.
    Request<Sprite>(2, "Assets/Content/UI", {"icon"});
    RunUntil([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"back"});
    EXPECT_EQ(answers[1].assets, std::vector<std::string>{"null"}) << "icon loaded as a texture";

    // Joined while the bundle is being opened for the first: the later type for both.
    engine::Engine::Reset();
    rpgtest::ResetFoundation();
    // The two old answers would otherwise satisfy the wait below at once.
    answers.clear();
    package = std::make_unique<rpgtest::ContentPackage>(temp.path() / "content");
    // Nothing is packed again: the files of the first half are still in the folder.
    ASSERT_EQ(Init(), std::optional<bool>(true));
    // Holding the file keeps the first task in the table of openings, so the second request joins
    // it there and not in the start queue.
    StepDownloadHelper::downloadingList = {"ui.qbx3d"};
    Request<Texture>(3, "Assets/Content/UI", {"back"});
    Frames(2);
    ASSERT_TRUE(Mgr().mCurLoadingBundleDic.contains("ui.qbx3d"));
    Request<Sprite>(4, "Assets/Content/UI", {"icon"});
    StepDownloadHelper::downloadedList = {"ui.qbx3d"};
    RunUntil([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"null"}) << "back loaded as a sprite";
    EXPECT_EQ(answers[1].assets, std::vector<std::string>{"icon"});
}

// A single and a list request for one bundle not yet open share one task of one type: the
// answer stays as it is, and a warning names both requests, whichever came first and however
// the later one joined.
TEST_F(AssetsMgrTest, RequestsOfOneBundleAskingForOtherTypesAreWarnedOf) {
    using Prefab = engine::Ref<engine::GameObject>;
    const std::string path = "Assets/Content/Prefabs";
    struct Case {
        const char* name;
        // Which form is filed first; the other request takes the opposite form.
        bool listFirst;
        // Whether the second request comes while the bundle is being opened, or while the task
        // still waits to start.
        bool whileOpening;
    };
    for (const Case c :
         {Case{"single, then list, waiting", false, false}, Case{"list, then single, waiting", true, false},
          Case{"single, then list, opening", false, true}, Case{"list, then single, opening", true, true}}) {
        SCOPED_TRACE(c.name);
        engine::Engine::Reset();
        rpgtest::ResetFoundation();
        answers.clear();
        package = std::make_unique<rpgtest::ContentPackage>(temp.path() / "content");
        package->Pack(Plan(false));
        ASSERT_EQ(Init(), std::optional<bool>(true));
        // The warnings are counted exactly below, so those of the earlier rounds must be gone.
        log.Clear();
        const auto request = [&](bool list, std::int64_t seq) {
            if (list) {
                Request<Prefabs>(seq, path, {"Lamp"});
            } else {
                Request<Prefab>(seq, path, {"Lamp"});
            }
        };
        // The ids follow the filing order, not the form: 11 is the first request and 12 the second
        // in every case.
        request(c.listFirst, 11);
        if (c.whileOpening) {
            // Set before the first frame runs, so the task starts but its file cannot open until
            // the second request has come.
            StepDownloadHelper::downloadingList = {"more.qbx3d"};
            Frames(2);
            ASSERT_TRUE(Mgr().mCurLoadingBundleDic.contains("more.qbx3d"));
        }
        request(!c.listFirst, 12);
        StepDownloadHelper::downloadedList = {"more.qbx3d"};
        RunUntil([&] { return answers.size() == 2; });
        ASSERT_EQ(answers.size(), 2u);
        // The type of the first request when the later one joined a waiting task, of the later one
        // when it joined an opening.
        const std::int64_t loser = c.whileOpening ? 11 : 12;
        // Request 11 has the form listFirst tells and request 12 the opposite one. For "list, then
        // single, opening" the loser is 11 and listFirst is true, so it is the list. For "single,
        // then list, waiting" the loser is 12 and listFirst is false, so both sides are false and
        // it is the list again.
        const bool loserIsList = (loser == 11) == c.listFirst;
        for (const Answer& a : answers) {
            // A list that gets nothing arrives empty, while a single request gets one empty
            // reference, recorded as "null".
            const std::vector<std::string> nothing =
                loserIsList ? std::vector<std::string>{} : std::vector<std::string>{"null"};
            EXPECT_EQ(a.assets, a.seqId == loser ? nothing : std::vector<std::string>{"Lamp"}) << "request " << a.seqId;
        }
        EXPECT_EQ(log.Count(engine::LogType::Warning, "requests 11 and 12"), 1);
        EXPECT_TRUE(log.Has(engine::LogType::Warning, "request " + std::to_string(loser) + " gets nothing"));
    }
}

TEST_F(AssetsMgrTest, EveryRequestIsAnsweredWhenItsBundleFailsToOpen) {
    package->Pack(Plan(false));
    // Overwritten after packing, so the mapping and the manifest still name the bundle and the
    // failure comes only when its file is opened.
    rpgtest::WriteFile(package->shippedFolder() / "props.qbx3d", "not a bundle");
    ASSERT_EQ(Init(), std::optional<bool>(true));

    // The second Crate shares the place of the first, so three names give two places.
    Request<Prefabs>(1, "Assets/Content/Prefabs", {"Crate", "Barrel", "Crate"});
    Request<engine::Ref<engine::GameObject>>(2, "Assets/Content/Prefabs", {"Crate"});
    RunUntil([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].assets, (std::vector<std::string>{"null", "null"})) << "one place per name loaded";
    EXPECT_EQ(answers[1].assets, std::vector<std::string>{"null"});
    EXPECT_TRUE(Mgr().IsBundleLoaded("props.qbx3d")) << "entered as open, without a handle";

    answers.clear();
    // The failed bundle already counts as open, so this request has no opening to wait for and is
    // answered within two frames.
    Request<Prefabs>(3, "Assets/Content/Prefabs", {"Barrel"});
    Frames(2);
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"null"});

    // A single request without a name is answered too.
    answers.clear();
    // Added directly, with the bundle given by hand, because GetAsset would first look the name up
    // in the mapping. MakeAssetReport wraps the typed callback into the form a task takes.
    Mgr().AddLoadTask(AssetType::Single<engine::GameObject>(), 4, "more.qbx3d", "Assets/Content/Prefabs",
                      MakeAssetReport<engine::Ref<engine::GameObject>>(Record<engine::Ref<engine::GameObject>>()),
                      ELoadType::OTHER, {""});
    RunUntil([&] { return !answers.empty(); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"null"});
}

// Answers on a bundle without a handle come inside the frame's dispatch; a request filed from
// such an answer waits for the next frame, so a caller that asks again on nothing cannot keep
// one frame busy.
TEST_F(AssetsMgrTest, ARequestFiledFromAnAnswerWaitsForTheNextFrame) {
    package->Pack(Plan(false));
    rpgtest::WriteFile(package->shippedFolder() / "props.qbx3d", "not a bundle");
    ASSERT_EQ(Init(), std::optional<bool>(true));

    std::vector<int> frames;
    // The function is captured by reference so that an answer can file the next request through
    // it.
    std::function<void()> ask = [&] {
        Mgr().GetAsset<Prefabs>(
            [&](const Prefabs&, std::int64_t, const std::string&, const std::vector<std::string>&) {
                frames.push_back(frame);
                // The bound ends the chain even if answers came within one frame, so that a
                // failure shows as a wrong count and not as an endless loop.
                if (frames.size() < 50) ask(); // asks again on nothing
            },
            ELoadType::OTHER, 1, "Assets/Content/Prefabs", {"Crate"});
    };
    ask();
    // The counter stands still in RunUntil, so the first answer carries 0. The two counted frames
    // that follow then give 1 and 2.
    RunUntil([&] { return !frames.empty(); });
    Frames(2);
    ASSERT_EQ(frames.size(), 3u) << "one answer per frame";
    EXPECT_EQ(frames[1], frames[0] + 1);
    EXPECT_EQ(frames[2], frames[0] + 2);
}

TEST_F(AssetsMgrTest, BundleNamesFromTheMappingGoThroughTheSafeJoin) {
    package->Source("Assets/Content/Evil/x.bytes", "X");
    package->Pack(Plan(false));
    // The mapping file as an attacker would write it.
    const fs::path mappingFile = package->shippedFolder() / "assetsmapping.bytes";
    // One bundle name climbs out of the folder and the other is an absolute path. y.bytes needs no
    // source, because lookups go by the mapping alone.
    std::string text = "Assets/Content/Evil/x.bytes,../../../outside\r\nAssets/Content/Evil/y.bytes,/etc/passwd\r\n";
    // Reordering is its own inverse, so one call on plain text gives the stored form that the
    // reading step turns back.
    rpg::AssetsMappingFile::Reorder(text);
    rpgtest::WriteFile(mappingFile, text);
    ASSERT_EQ(Init(), std::optional<bool>(true));

    // Both names are found in the mapping, so two tasks are filed. The refusal comes later, at the
    // opening, and each request still gets an answer with an empty place.
    ASSERT_EQ(Request<Texts>(1, "Assets/Content/Evil", {"x", "y"}), 2);
    RunUntil([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"null"});
    EXPECT_EQ(answers[1].assets, std::vector<std::string>{"null"});
    EXPECT_TRUE(log.Has(engine::LogType::Error, "refused bundle file name ../../../outside"));
    // The synchronous path gives nothing for such a bundle name either.
    EXPECT_EQ(Mgr().LoadAssetSync<engine::TextAsset>("Assets/Content/Evil", "x.bytes"), nullptr);
}

TEST_F(AssetsMgrTest, SynchronousLoads) {
    package->Pack(Plan(true));
    ASSERT_EQ(Init(), std::optional<bool>(true));

    EXPECT_EQ(Mgr().LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", ""), nullptr);
    EXPECT_EQ(Mgr().LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", "Ghost"), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Ghost 资源没有放入ab包"));

    // A baseline, since other bundles may be open already and only the growth matters.
    const std::size_t before = engine::AssetBundle::GetAllLoadedAssetBundles().size();
    // No frame runs in between: the call itself opens shared and props before it returns.
    const engine::Ref<engine::GameObject> crate =
        Mgr().LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", "Crate");
    ASSERT_TRUE(crate);
    EXPECT_EQ(crate->name(), "Crate");
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), before + 2) << "props and its dependency";
    EXPECT_TRUE(Mgr().IsBundleLoaded(FileOf("shared.qbx3d")));
    EXPECT_TRUE(Mgr().LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", "Barrel"));
    EXPECT_EQ(engine::AssetBundle::GetAllLoadedAssetBundles().size(), before + 2) << "already open";

    const auto all = Mgr().LoadABSync("Assets/Content/Texts", {});
    ASSERT_EQ(all.size(), 2u);
    // The result keeps one place per name, so the unknown second name leaves an empty reference
    // and the positions still match the request.
    const auto named = Mgr().LoadABSync("Assets/Content/Texts", {"b", "nope"});
    ASSERT_EQ(named.size(), 2u);
    ASSERT_TRUE(named[0]);
    EXPECT_EQ(named[0]->name(), "b");
    EXPECT_FALSE(named[1]);
}

TEST_F(AssetsMgrTest, ASynchronousLoadDuringAnAsynchronousOpeningOpensTheFileOnce) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    // props has to wait for shared, so neither file is open when the synchronous call comes.
    StepDownloadHelper::downloadingList = {"shared.qbx3d"};
    Request<Prefabs>(1, "Assets/Content/Prefabs", {"Crate"});
    Frames(2);
    ASSERT_TRUE(Mgr().mCurLoadingBundleDic.contains("shared.qbx3d"));

    // The call does not wait for the download and opens both files itself. It asks for Barrel,
    // another asset of the same bundle, so the pending request must still load Crate on its own.
    EXPECT_TRUE(Mgr().LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", "Barrel"));
    EXPECT_TRUE(Mgr().mCurLoadingBundleDic.empty()) << "the waiting opening ended with the synchronous handle";
    // The pending request is answered although downloadedList was not filled: the handle from the
    // synchronous call was enough to end its wait.
    RunUntil([&] { return !answers.empty(); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"Crate"});
    EXPECT_EQ(OpenCount("shared.qbx3d"), 1);
    EXPECT_EQ(OpenCount("props.qbx3d"), 1);
    EXPECT_FALSE(log.Has(engine::LogType::Error, "already open"));
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, 0);
}

TEST_F(AssetsMgrTest, ShaderBundle) {
    package->Pack(Plan(true));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    // The finished reading step is not enough; until the resident routine has run, the shader
    // bundle is not there to be searched.
    EXPECT_FALSE(Mgr().FindShader("Unlit", "Assets/Content/Shaders/Unlit"));
    std::optional<bool> done;
    Mgr().InitResidentAssetBundleList([&](bool ok) { done = ok; });
    RunUntil([&] { return done.has_value(); });
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_EQ(Mgr().mResidentAssetBundleList, std::vector<std::string>{FileOf("shader.qbx3d")});
    // The path alone picks the shader, since a first argument that matches nothing does not
    // prevent the find.
    const engine::Ref<engine::Shader> shader = Mgr().FindShader("ignored", "Assets/Content/Shaders/Unlit");
    ASSERT_TRUE(shader);
    EXPECT_EQ(shader->shaderName, "Unlit");

    // Without the file the routine still reports true, and there is no shader. (The file's name
    // comes from the package's naming settings, which the reset forgets until Init reads them.)
    const std::string shaderFile = FileOf("shader.qbx3d");
    engine::Engine::Reset();
    rpgtest::ResetFoundation();
    package = std::make_unique<rpgtest::ContentPackage>(temp.path() / "content");
    // The result is checked because removing a file that does not exist returns false; a wrong
    // name would otherwise leave the bundle in place.
    ASSERT_TRUE(fs::remove(package->shippedFolder() / shaderFile));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    // Cleared, or the wait below would end at once on the result of the first half.
    done.reset();
    Mgr().InitResidentAssetBundleList([&](bool ok) { done = ok; });
    RunUntil([&] { return done.has_value(); });
    EXPECT_EQ(done, std::optional<bool>(true));
    EXPECT_FALSE(Mgr().FindShader("Unlit", "Assets/Content/Shaders/Unlit"));
}

// A request that needs the shader bundle while its resident routine is opening it: the file is
// opened once and the shader bundle keeps its handle; when the routine fails to open it, the
// request asks for the file itself and is still answered.
TEST_F(AssetsMgrTest, ARequestNeedingTheShaderBundleWhileItsRoutineOpensItWaitsForIt) {
    // Each round packs into a folder of its own, so the removed file of one cannot affect the
    // other.
    for (const bool shipped : {true, false}) {
        SCOPED_TRACE(shipped ? "shader bundle shipped" : "shader bundle missing");
        engine::Engine::Reset();
        rpgtest::ResetFoundation();
        answers.clear();
        package = std::make_unique<rpgtest::ContentPackage>(temp.path() / (shipped ? "shipped" : "missing"));
        package->Source("Assets/Content/Shaders/Unlit.shader", R"({"name": "Unlit"})");
        package->Source("Assets/Content/Glow/soft.mat", R"({"shader": "Unlit"})");
        package->Pack(
            {{"bundles",
              {{{"name", "glows.qbx3d"}, {"assets", {"Assets/Content/Glow"}}, {"dependencies", {"shader.qbx3d"}}},
               {{"name", "shader.qbx3d"}, {"assets", {"Assets/Content/Shaders"}}}}}});
        if (!shipped) fs::remove(package->shippedFolder() / "shader.qbx3d");
        ASSERT_EQ(Init(), std::optional<bool>(true));

        std::optional<bool> done;
        Mgr().InitResidentAssetBundleList([&](bool ok) { done = ok; });
        // Filed before any frame has run, so the glow bundle meets its dependency while the
        // resident routine is still at work on it.
        Request<engine::Ref<engine::Material>>(1, "Assets/Content/Glow", {"soft"});
        // Either of the two may finish first, so the wait needs both.
        RunUntil([&] { return done.has_value() && !answers.empty(); });
        EXPECT_EQ(done, std::optional<bool>(true));
        ASSERT_EQ(answers.size(), 1u);
        // The material arrives in both rounds: a dependency that cannot be opened does not fail
        // the bundle that needs it.
        EXPECT_EQ(answers[0].assets, std::vector<std::string>{"soft"});
        EXPECT_EQ(static_cast<bool>(Mgr().FindShader("Unlit", "Assets/Content/Shaders/Unlit")), shipped);
        EXPECT_EQ(OpenCount("shader.qbx3d"), shipped ? 1 : 0);
        EXPECT_FALSE(log.Has(engine::LogType::Error, "already open"));
        EXPECT_EQ(Mgr().mLoadingCoroutineCount, 0);
        EXPECT_TRUE(Mgr().mCurLoadingBundleDic.empty());
    }
}

} // namespace
} // namespace rpg

namespace rpg {
namespace {

// The sample package that the build packs reads back: obscured names, offsets and all.
TEST_F(AssetsMgrTest, TheBuiltSamplePackageLoads) {
    engine::Application::set_dataPath(std::string(RPG_BINARY_DIR) + "/sample-package");
    // Must follow the change of the data path, so that nothing remembered for the former folder is
    // used.
    FileSystem::ResetCache();
    ASSERT_EQ(Init(), std::optional<bool>(true));
    ASSERT_TRUE(AssetsObscureUtil::IsObscure());
    // Two steps lead to the file name: GetSceneABName forms the logical name of the scene's
    // bundle, and FileOf turns that into the obscured one the manifest knows.
    EXPECT_EQ(Mgr().GetDependenciesAssetBundle(FileOf(AssetsObscureUtil::GetSceneABName("Town"))),
              std::vector<std::string>{FileOf("shared.qbx3d")});
    ASSERT_EQ(Request<Texts>(1, "Assets/Content/Texts", {"hello.bytes"}), 1);
    ASSERT_EQ(Request<engine::Ref<engine::GameObject>>(2, "Assets/Content/Prefabs", {"Crate"}), 1);
    RunUntil([&] { return answers.size() == 2; });
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"hello"});
    EXPECT_EQ(answers[1].assets, std::vector<std::string>{"Crate"});
}

} // namespace
} // namespace rpg

namespace rpg {
namespace {

// Loads an asset synchronously in its late frame, after the loader made its open requests.
class LateLoader : public engine::Component {
public:
    std::string path;
    std::string name;
    engine::Ref<engine::GameObject> loaded;
    void LateUpdate() override {
        // Idle until the test has set a name, since the component exists before its fields are
        // filled. Once an asset is loaded it does not load again, but after a failure it tries
        // again in the next frame.
        if (!name.empty() && !loaded) loaded = AssetsMgr::Instance()->LoadAssetSync<engine::GameObject>(path, name);
    }
};

TEST_F(AssetsMgrTest, ASynchronousLoadWhileTheOpenRequestIsUnderWayOpensTheFileOnce) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    Request<Prefabs>(1, "Assets/Content/Prefabs", {"Lamp"});
    auto* late = engine::GameObject::Create("late")->AddComponent<LateLoader>();
    late->path = "Assets/Content/Prefabs";
    late->name = "Lamp";
    Frames(1); // the start and the open request, then the synchronous load in the late frame
    EXPECT_TRUE(late->loaded);
    // The synchronous load finished the opening, yet the asynchronous request must still get its
    // own answer.
    RunUntil([&] { return !answers.empty(); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"Lamp"});
    EXPECT_EQ(OpenCount("more.qbx3d"), 1);
    EXPECT_FALSE(log.Has(engine::LogType::Error, "already open")) << "the open request was completed, not repeated";
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, 0);
}

// A synchronous load of the shader bundle while its resident routine opens it takes that
// opening; the routine still reports true and the shader bundle keeps one handle.
TEST_F(AssetsMgrTest, ASynchronousLoadOfTheShaderBundleWhileItsRoutineOpensIt) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    std::optional<bool> done;
    Mgr().InitResidentAssetBundleList([&](bool ok) { done = ok; });
    // No frame runs after the routine was started, so its opening cannot have been completed yet
    // when this call needs the bundle.
    const engine::Ref<engine::Shader> shader =
        Mgr().LoadAssetSync<engine::Shader>("Assets/Content/Shaders", "Unlit.shader");
    ASSERT_TRUE(shader);
    RunUntil([&] { return done.has_value(); });
    EXPECT_EQ(done, std::optional<bool>(true));
    // The lookup gives the same shader that the synchronous load returned, so the handle taken
    // over there is the one the routine kept.
    EXPECT_EQ(Mgr().FindShader("Unlit", "Assets/Content/Shaders/Unlit"), shader);
    EXPECT_EQ(OpenCount("shader.qbx3d"), 1);
    EXPECT_FALSE(log.Has(engine::LogType::Error, "already open"));
    // Both tables must be empty again, as a leftover entry would stand for an opening that has
    // already ended.
    EXPECT_TRUE(Mgr().mCurLoadingBundleDic.empty());
    EXPECT_TRUE(Mgr().syncReqDict.empty());
}

// The open request completed at the end of the last frame and the loader has not looked at it
// yet: the synchronous load takes the bundle it opened.
TEST_F(AssetsMgrTest, ASynchronousLoadAfterTheOpenRequestEndedTakesItsBundle) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    Request<Prefabs>(1, "Assets/Content/Prefabs", {"Lamp"});
    Frames(1); // the start and the open request; the file opens at the end of the frame
    // The entry is still in the table while the engine already has the file open. This is the
    // narrow moment the test needs, so both halves are asserted before the synchronous call.
    ASSERT_TRUE(Mgr().mCurLoadingBundleDic.contains("more.qbx3d"));
    ASSERT_EQ(OpenCount("more.qbx3d"), 1);

    const engine::Ref<engine::GameObject> lamp =
        Mgr().LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", "Lamp");
    ASSERT_TRUE(lamp);
    EXPECT_EQ(lamp->name(), "Lamp");
    EXPECT_FALSE(log.Has(engine::LogType::Error, "already open"));
    RunUntil([&] { return !answers.empty(); });
    ASSERT_EQ(answers.size(), 1u);
    EXPECT_EQ(answers[0].assets, std::vector<std::string>{"Lamp"});
    EXPECT_EQ(OpenCount("more.qbx3d"), 1);
    EXPECT_EQ(Mgr().mLoadingCoroutineCount, 0);
}

} // namespace
} // namespace rpg

namespace rpg {
namespace {

TEST_F(AssetsMgrTest, DisposeUnloadsEveryBundleAndKeepsLoadedAssets) {
    package->Pack(Plan(false));
    ASSERT_EQ(Init(), std::optional<bool>(true));
    // Opens props and its dependency, so Dispose has several bundles to unload while an asset from
    // one of them is still referenced.
    const engine::Ref<engine::GameObject> crate =
        Mgr().LoadAssetSync<engine::GameObject>("Assets/Content/Prefabs", "Crate");
    ASSERT_TRUE(crate);
    // Left unfinished, so that Dispose meets a request which has not been answered yet.
    Request<Prefabs>(1, "Assets/Content/Prefabs", {"Lamp"});
    Mgr().Dispose();
    EXPECT_TRUE(engine::AssetBundle::GetAllLoadedAssetBundles().empty());
    EXPECT_TRUE(crate) << "assets loaded before stay";
    EXPECT_FALSE(AssetsMgr::instance());
    // The pending request ends with the loader: later frames run without it and its callback does
    // not come.
    Frames(3);
    EXPECT_TRUE(answers.empty());
}

} // namespace
} // namespace rpg
