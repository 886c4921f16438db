/*
 * Packs a small source tree into asset bundles and checks the result by reading the written files
 * back through the engine's loader and the game's own naming settings. The fixture lays out fresh
 * sources in a temporary folder, and a test hands a JSON plan to the packer and compares the
 * returned record with what lies on disk. Other tests feed in plans that must be refused before
 * anything is written, or run the packer program through the shell to check its messages and exit
 * codes.
 */
#include "tools/pack/ContentPacker.h"

#include "resources/AssetsMappingFile.h"
#include "resources/AssetsObscureUtil.h"

#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/EngineTest.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetRecords.h"
#include "platform/engine/Files.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace fs = std::filesystem;
using nlohmann::json;
using rpg::AssetsObscureConfig;
using rpg::tools::ContentPacker;

namespace {

// The five sources cover a folder with a subfolder, a prefab, a sprite and a scene. Counts in the
// tests below depend on exactly this set, such as the mapping size and the two assets under Texts,
// so a source added here changes them.
class ContentPackerTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        package = std::make_unique<rpgtest::ContentPackage>(temp.path());
        package->Source("Assets/Content/Texts/a.bytes", "A");
        package->Source("Assets/Content/Texts/Sub/b.bytes", "B");
        package->Source("Assets/Content/Prefabs/Crate.prefab", R"({"name": "Crate"})");
        package->Source("Assets/Content/UI/icon.png", R"({"kind": "sprite", "width": 4})");
        package->Source("Assets/Content/Scenes/Town.scene", R"({"objects": []})");
    }

    std::unique_ptr<rpgtest::ContentPackage> package;
};

// The settings built as an AssetsObscureConfig in the next test must repeat these values. If the
// two drift apart, the expected file names and offsets no longer match the packed ones.
const json kObscure = {{"key", "Key"}, {"offsetMin", 40}, {"offsetValues", {3, 17, 9}}};

TEST_F(ContentPackerTest, NamesOffsetsMappingAndManifest) {
    // The three entries show the three ways a bundle gets its name. A directory gives its last
    // folder in lower case plus the extension, so Texts becomes texts.qbx3d; a scene does the same
    // with its own name; an explicit name is taken as written.
    const json plan = {
        {"obscure", kObscure},
        {"bundles",
         {{{"directory", "Assets/Content/Texts"}},
          {{"name", "shared.qbx3d"}, {"assets", {"Assets/Content/Prefabs", "Assets/Content/UI/icon.png"}}},
          {{"scene", "Town"}, {"assets", {"Assets/Content/Scenes/Town.scene"}}, {"dependencies", {"shared.qbx3d"}}}}}};
    const rpg::tools::PackResult result = package->Pack(plan);
    ASSERT_TRUE(result.ok);
    const AssetsObscureConfig config{"Key", 40, {3, 17, 9}};

    ASSERT_EQ(result.bundles.size(), 3u);
    EXPECT_EQ(result.bundles[0].logicalName, "texts.qbx3d");
    // Paths are ordered by character code, where the capital S of Sub comes before the small a, so
    // the file in the subfolder is first.
    EXPECT_EQ(result.bundles[0].assetPaths,
              (std::vector<std::string>{"Assets/Content/Texts/Sub/b.bytes", "Assets/Content/Texts/a.bytes"}));
    EXPECT_EQ(result.bundles[2].logicalName, "town.qbx3d");
    // The plan names dependencies by logical name, but the result lists them by shipped file name.
    EXPECT_EQ(result.bundles[2].dependencies, std::vector<std::string>{config.GetABFileName("shared.qbx3d")});
    EXPECT_EQ(result.manifestFileName, config.GetABFileName("assetbundle"));

    for (const auto& bundle : result.bundles) {
        EXPECT_EQ(bundle.fileName, config.GetABFileName(bundle.logicalName));
        // The offset is computed from the shipped name, not the logical one, so a reader that has
        // the settings and the file name can work it out again.
        EXPECT_EQ(bundle.headerOffset, config.GetABOffset(bundle.fileName));
        EXPECT_GE(bundle.headerOffset, 40u);
        // The bundle opens at its offset, and only there.
        const std::string path = (package->shippedFolder() / bundle.fileName).string();
        engine::AssetBundle* opened = engine::AssetBundle::LoadFromFile(path, 0, bundle.headerOffset);
        ASSERT_NE(opened, nullptr) << bundle.logicalName;
        EXPECT_EQ(opened->entries().size(), bundle.assetPaths.size());
        // Unloading first leaves this bundle closed when the next line tries offset 0, so the null
        // there is due to the offset.
        opened->Unload(true);
        EXPECT_EQ(engine::AssetBundle::LoadFromFile(path, 0, 0), nullptr);
    }
    engine::AssetBundle* shared = engine::AssetBundle::LoadFromFile(
        (package->shippedFolder() / result.bundles[1].fileName).string(), 0, result.bundles[1].headerOffset);
    ASSERT_NE(shared, nullptr);
    // The source icon.png holds JSON, not image data. Its kind field is what makes it load as a
    // sprite.
    EXPECT_NE(shared->LoadAsset<engine::Sprite>("icon.png"), nullptr) << "a record may name its kind";

    // The mapping file is stored reordered; undone, it maps every asset and ends with the settings.
    auto bytes = engine::Files::ReadAllBytes((package->shippedFolder() / "assetsmapping.bytes").string());
    ASSERT_TRUE(bytes);
    std::string text(bytes->begin(), bytes->end());
    EXPECT_FALSE(text.starts_with("Assets/Content/")) << "stored reordered";
    rpg::AssetsMappingFile::Reorder(text);
    std::string settings;
    config.WriteInfoData(&settings);
    EXPECT_TRUE(text.ends_with(settings));
    std::unordered_map<std::string, std::string> mapping;
    EXPECT_EQ(rpg::AssetsMappingFile::Parse(text, mapping), 0u);
    // Five entries are the source assets and three more match the number of bundles. The settings
    // at the end of the text add none.
    EXPECT_EQ(mapping.size(), 5u + 3u);
    // Mapping keys are lower case even though the source path has capitals, so a lookup must lower
    // its path first.
    EXPECT_EQ(mapping.at("assets/content/prefabs/crate.prefab"), result.bundles[1].fileName);

    // The manifest ships as a bundle of its own, with its name and offset derived by the same
    // rules as the others.
    engine::AssetBundle* manifestBundle = engine::AssetBundle::LoadFromFile(
        (package->shippedFolder() / result.manifestFileName).string(), 0, config.GetABOffset(result.manifestFileName));
    ASSERT_NE(manifestBundle, nullptr);
    auto* manifest = manifestBundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    ASSERT_NE(manifest, nullptr);
    EXPECT_EQ(manifest->GetAllDependencies(result.bundles[2].fileName), result.bundles[2].dependencies);
}

TEST_F(ContentPackerTest, FullDependencyListsFollowChains) {
    // Bundle a names only b, yet needs c and d through it. d is reached through both b and c and
    // must be listed once. The assets of the four bundles do not overlap, since an asset claimed
    // twice would fail the plan.
    const json plan = {{"bundles",
                        {{{"name", "a"}, {"assets", {"Assets/Content/Texts/a.bytes"}}, {"dependencies", {"b"}}},
                         {{"name", "b"}, {"assets", {"Assets/Content/Texts/Sub"}}, {"dependencies", {"c", "d"}}},
                         {{"name", "c"}, {"assets", {"Assets/Content/Prefabs"}}, {"dependencies", {"d"}}},
                         {{"name", "d"}, {"assets", {"Assets/Content/UI"}}}}}};
    const auto result = package->Pack(plan);
    ASSERT_TRUE(result.ok);
    EXPECT_EQ(result.bundles[0].dependencies, (std::vector<std::string>{"b", "c", "d"}));
    EXPECT_EQ(result.bundles[1].dependencies, (std::vector<std::string>{"c", "d"}));
    EXPECT_TRUE(result.bundles[3].dependencies.empty());
    EXPECT_EQ(result.bundles[0].headerOffset, 0u) << "no obscuring: no offsets";
    // Without obscure settings the shipped names are the logical ones, and an explicit name gets
    // no extension added.
    EXPECT_TRUE(fs::exists(package->shippedFolder() / "a"));
    EXPECT_TRUE(fs::exists(package->shippedFolder() / "assetbundle"));
}

TEST_F(ContentPackerTest, BadPlansNameTheEntryAndWriteNothing) {
    package->Source("Assets/Content/Bad/broken.mat", "{ not json");
    struct Case {
        json bundles;
        const char* expected;
    };
    // Apart from the fault it is there for, each plan uses existing assets that do not overlap, so
    // no other error can come first. A claim conflict names the earlier bundle before the later
    // one, and a cycle message ends with the bundle it began with. Names that differ only in case
    // count as the same, and an entry without any name is reported by its position, counted from
    // 1.
    const std::vector<Case> cases = {
        {{{{"name", "x"}, {"assets", {"Assets/Content/Nope.bytes"}}}},
         "bundle \"x\": unknown asset path \"Assets/Content/Nope.bytes\""},
        {{{{"name", "x"}, {"assets", {"Assets/Content/../secret"}}}}, "bundle \"x\": asset path"},
        {{{{"name", "x"}, {"assets", {"Assets/Content/Texts/a.bytes"}}},
          {{"name", "y"}, {"assets", {"Assets/Content/Texts"}}}},
         "asset \"Assets/Content/Texts/a.bytes\" is claimed by bundle \"x\" and bundle \"y\""},
        {{{{"name", "x"}, {"assets", {"Assets/Content/Texts"}}, {"dependencies", {"y"}}},
          {{"name", "y"}, {"assets", {"Assets/Content/UI"}}, {"dependencies", {"z"}}},
          {{"name", "z"}, {"assets", {"Assets/Content/Prefabs"}}, {"dependencies", {"x"}}}},
         "dependency cycle: x -> y -> z -> x"},
        {{{{"name", "x"}, {"assets", {"Assets/Content/Texts"}}, {"dependencies", {"x"}}}}, "dependency cycle: x -> x"},
        {{{{"name", "x"}, {"assets", {"Assets/Content/Texts"}}, {"dependencies", {"ghost"}}}},
         "bundle \"x\": depends on unknown bundle \"ghost\""},
        {{{{"name", "x"}, {"assets", {"Assets/Content/Texts"}}}, {{"name", "X"}, {"assets", {"Assets/Content/UI"}}}},
         "bundle \"X\": planned twice"},
        {{{{"assets", {"Assets/Content/Texts"}}}}, "bundle #1: needs a \"name\", a \"scene\" or a \"directory\""},
        {{{{"name", "x"}, {"assets", {"Assets/Content/Bad"}}}}, "\"Assets/Content/Bad/broken.mat\" is not valid JSON"},
    };
    for (const Case& c : cases) {
        const auto result =
            ContentPacker::Pack(package->sourceFolder(), json{{"bundles", c.bundles}}, temp.path() / "out");
        EXPECT_FALSE(result.ok) << c.expected;
        EXPECT_NE(result.error.find(c.expected), std::string::npos) << result.error;
        // All cases share this output folder, so if one case leaves it behind, the cases after it
        // fail here as well.
        EXPECT_FALSE(fs::exists(temp.path() / "out")) << c.expected;
    }
}

// Runs the packer program through the shell and returns its standard output and error as one text.
// The status receives the exit code, or -1 when the pipe could not be opened or the program did
// not exit normally. The arguments are split by the shell, so paths in them must not contain
// spaces.
std::string RunPacker(const std::string& arguments, int* status) {
    const std::string command = std::string(RPG_BINARY_DIR) + "/rpg-pack " + arguments + " 2>&1";
    FILE* pipe = popen(command.c_str(), "r");
    std::string output;
    // A line longer than 255 characters arrives in several pieces, which the loop simply joins.
    char buffer[256];
    while (pipe != nullptr && fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    // pclose returns a wait status that still has to be decoded, not the exit code itself.
    const int raw = pipe != nullptr ? pclose(pipe) : -1;
    *status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    return output;
}

// The program exits with 2 for wrong usage, 1 for a plan that is refused and 0 when the bundles
// are packed.
TEST_F(ContentPackerTest, ProgramExitCodes) {
    int status = 0;
    EXPECT_NE(RunPacker("", &status).find("usage"), std::string::npos);
    EXPECT_EQ(status, 2);

    const fs::path plan =
        temp.Write("plan.json", R"({"bundles": [{"name": "x", "assets": ["Assets/Content/Missing"]}]})");
    const std::string src = package->sourceFolder().string();
    const std::string out = (temp.path() / "out").string();
    EXPECT_NE(RunPacker(src + " " + plan.string() + " " + out, &status).find("unknown asset path"), std::string::npos);
    EXPECT_EQ(status, 1);

    // This replaces the refused plan under the same file name, so the path held in plan stays
    // valid for the second run.
    temp.Write("plan.json", R"({"bundles": [{"directory": "Assets/Content/Texts"}]})");
    EXPECT_NE(RunPacker(src + " " + plan.string() + " " + out, &status).find("1 bundles, 2 assets"), std::string::npos);
    EXPECT_EQ(status, 0);
    // The program puts the bundles in a fixed subfolder of the output folder it is given, not
    // directly inside it.
    EXPECT_TRUE(fs::exists(fs::path(out) / ContentPacker::c_OutputSubfolder / "texts.qbx3d"));
}

} // namespace
