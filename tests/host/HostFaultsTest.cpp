// The host under faults, as a user meets them: a start-up that cannot finish fails the run, a
// stop signal still ends it properly, and stored state that cannot be written is reported.
#include "tests/host/HostFixture.h"

#include "tools/pack/ContentPacker.h"

#include "platform/engine/BundleFormat.h"
#include "platform/engine/Files.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

namespace {

namespace fs = std::filesystem;
using ::testing::HasSubstr;
using ::testing::Not;

using rpgtest::kSampleContent;

class HostFaultsTest : public rpgtest::HostFixture {
protected:
    // The sample's content packed into temp/package, so that a test may damage it. Packing
    // writes each file durably, which is slow: the content is packed once and copied for each use.
    rpg::tools::PackResult PackSample() {
        const fs::path package = temp.path() / "package";
        static const rpgtest::TempDir once;
        static const rpg::tools::PackResult sample = rpg::tools::ContentPacker::PackFile(
            kSampleContent, kSampleContent + "/bundles.json", once.path() / "package");
        EXPECT_TRUE(sample.ok) << sample.error;
        fs::copy(once.path() / "package", package, fs::copy_options::recursive);
        rpg::tools::PackResult copy = sample;
        copy.outputFolder = package / rpg::tools::ContentPacker::c_OutputSubfolder;
        return copy;
    }

    static const rpg::tools::PackedBundle* Bundle(const rpg::tools::PackResult& packed, const std::string& logical) {
        for (const auto& bundle : packed.bundles)
            if (bundle.logicalName == logical) return &bundle;
        ADD_FAILURE() << "no bundle " << logical;
        return nullptr;
    }

    // A scene of its own that only ticks, for runs that need no content.
    std::string IdleConfig(const std::string& extra) {
        WriteIdleScene();
        return Config(extra);
    }
};

// A failed launch step ends the run at once with exit code 3, and the summary says which step
// failed and why.
TEST_F(HostFaultsTest, AStartUpThatCannotFinishFailsTheRun) {
    struct Case {
        const char* what;
        std::function<std::string(const rpgtest::TempDir&, const rpg::tools::PackResult&)> damage; // gives the package
        std::vector<std::string> summary;
    };
    const Case cases[] = {
        {"no package folder",
         [](const rpgtest::TempDir&, const auto&) { return std::string("nowhere"); },
         {"(start-up failed at bundle dependencies: ", "Load AssetBundleManifest Fail"}},
        {"manifest damaged",
         [](const rpgtest::TempDir& t, const rpg::tools::PackResult& p) {
             t.Write("package/assets/AssetsAndroid/" + p.manifestFileName, "not a bundle");
             return std::string("package");
         },
         {"(start-up failed at bundle dependencies: ", "Cannot open the bundle", "Load AssetBundleManifest Fail"}},
        {"empty mapping file in the persistent root",
         [](const rpgtest::TempDir& t, const auto&) {
             t.Write("persistent/AssetsAndroid/assetsmapping.bytes", "");
             return std::string("package");
         },
         {"(start-up failed at bundle dependencies: ", "assetsmapping.bytes is empty"}},
        {"garbled mapping file in the persistent root",
         [](const rpgtest::TempDir& t, const auto&) {
             t.Write("persistent/AssetsAndroid/assetsmapping.bytes", std::string(5000, '\x7f'));
             return std::string("package");
         },
         {"(start-up failed at bundle dependencies: ", "assetsmapping.bytes holds no mapping line (1 malformed)"}},
        {"configuration bundle missing",
         [](const rpgtest::TempDir&, const rpg::tools::PackResult& p) {
             fs::remove(p.outputFolder / Bundle(p, "config.qbx3d")->fileName);
             return std::string("package");
         },
         {"(start-up failed at configuration: "}},
        {"scene bundle missing",
         [](const rpgtest::TempDir&, const rpg::tools::PackResult& p) {
             fs::remove(p.outputFolder / Bundle(p, "battle_forest.qbx3d")->fileName);
             return std::string("package");
         },
         {"(start-up failed at scene Battle_Forest: ", "could not be opened"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(temp.path() / "package");
        fs::remove_all(temp.path() / "persistent");
        const rpg::tools::PackResult packed = PackSample();
        const std::string package = c.damage(temp, packed);
        const rpgtest::HostOutcome run = RunHost(SampleConfig(package));
        EXPECT_EQ(run.exitCode, 3) << run.err;
        for (const std::string& part : c.summary) EXPECT_THAT(run.out, HasSubstr(part));
        EXPECT_THAT(run.out, Not(HasSubstr("(time limit)")));
    }
}

// The mapping file names itself and what is wrong with it, not only the manifest it spoils.
TEST_F(HostFaultsTest, ABadMappingFileIsNamedWithWhatIsWrong) {
    PackSample();
    temp.Write("persistent/AssetsAndroid/assetsmapping.bytes", "");
    const rpgtest::HostOutcome run = RunHost(SampleConfig("package"));
    const std::string mapping = (temp.path() / "persistent" / "AssetsAndroid" / "assetsmapping.bytes").string();
    EXPECT_THAT(run.err, HasSubstr("[Error] The mapping file " + mapping + " is empty"));
    EXPECT_THAT(run.err,
                HasSubstr("Load AssetBundleManifest Fail: assetbundle (the mapping file " + mapping + " is empty)"));
}

TEST_F(HostFaultsTest, LightmapsWhoseTextureCouldNotBeReadAreNotReportedInPlace) {
    // A copy of the content, since a texture the bundle does not give is read from there.
    const fs::path content = temp.path() / "content";
    fs::copy(kSampleContent, content, fs::copy_options::recursive);
    const rpg::tools::PackResult packed = PackSample();
    temp.Write("content/Assets/Content/Lightmaps/Runway_1_color.png", "x");
    const rpg::tools::PackedBundle* runway = Bundle(packed, "runway.qbx3d");
    ASSERT_NE(runway, nullptr);
    // Damage one texture's record inside the bundle: it no longer reads.
    const fs::path file = packed.outputFolder / runway->fileName;
    auto bytes = engine::Files::ReadAllBytes(file.string());
    ASSERT_TRUE(bytes);
    const auto entries = engine::ReadBundleIndex(*bytes, runway->headerOffset, nullptr);
    ASSERT_TRUE(entries);
    bool damaged = false;
    for (const engine::BundleEntry& entry : *entries) {
        if (entry.path == "Assets/Content/Lightmaps/Runway_1_color.png") {
            (*bytes)[runway->headerOffset + entry.offset] = 'x';
            damaged = true;
        }
    }
    ASSERT_TRUE(damaged);
    ASSERT_TRUE(engine::Files::WriteAllBytesAtomic(file, *bytes));

    const rpgtest::HostOutcome run = RunHost(SampleConfig("package", content.string()));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr("runway tile lightmaps not in place: 1 of 3 textures could not be read"));
    EXPECT_THAT(run.out, Not(HasSubstr("lightmaps in place")));
}

// A stop signal ends the run after the frame: quit handlers, preferences saved, summary, and
// the usual exit code of that signal.
TEST_F(HostFaultsTest, SigtermOrSigintEndsTheRunWithItsEndOfRunSteps) {
    const std::pair<int, const char*> signals[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}};
    for (const auto& [signal, name] : signals) {
        SCOPED_TRACE(name);
        fs::remove_all(temp.path() / "persistent");
        // Simulated time far beyond what the test waits for: only the signal ends the run.
        rpgtest::HostProgram host(temp.Write("host.json", IdleConfig(R"(, "frameTime": 0.1, "limits": {"seconds": 1e9},
                                                   "preferences": {"musicVolume": 42})")),
                                  temp.path());
        host.Start();
        ASSERT_TRUE(host.WaitForOutput(
            [](const std::string&, const std::string& err) { return err.find("idle ticking: 2.00 s") != err.npos; }));
        host.Signal(signal);
        const rpgtest::HostOutcome run = host.Wait();
        EXPECT_EQ(run.signal, 0);
        EXPECT_EQ(run.exitCode, 128 + signal);
        EXPECT_THAT(run.out, HasSubstr(std::string("(stopped by ") + name + ")"));
        EXPECT_THAT(run.err, HasSubstr("idle ticking: application quit after")); // the quit handlers ran
        const auto saved = engine::Files::ReadAllText((temp.path() / "persistent" / "playerprefs.json").string());
        ASSERT_TRUE(saved);
        EXPECT_THAT(*saved, HasSubstr("\"musicVolume\""));
    }
}

TEST_F(HostFaultsTest, PreferencesThatCannotBeSavedFailTheRunAndStayAsTheyAre) {
    fs::create_directories(temp.path() / "persistent" / "playerprefs.json");
    const rpgtest::HostOutcome run =
        RunHost(IdleConfig(R"(, "limits": {"frames": 3}, "preferences": {"userToken": "abc"})"));
    EXPECT_EQ(run.exitCode, 4);
    EXPECT_THAT(run.out, HasSubstr("(frame limit; preferences not saved: PlayerPrefs: not saved: cannot read "));
    EXPECT_TRUE(fs::is_directory(temp.path() / "persistent" / "playerprefs.json"));
}

TEST_F(HostFaultsTest, ALogFolderThatCannotBeMadeIsNamedInTheSummary) {
    temp.Write("content/Assets/Scenes/Main.scene", R"({"objects": [{"name": "GameMgr", "components": [
        {"type": "GameMgr"}, {"type": "SampleTicker", "properties": {"message": "main ticking"}}]}]})");
    temp.Write("persistent/Log", "a file where the log folder goes");
    const rpgtest::HostOutcome run = RunHost(Config(R"(, "limits": {"frames": 40}, "logLevel": 2)"));
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_THAT(run.out, HasSubstr(", no log file: cannot make the log folder "));
    EXPECT_THAT(run.out, Not(HasSubstr("no log lines")));
}

TEST_F(HostFaultsTest, TheLogFolderCapIsASetting) {
    const rpgtest::HostOutcome bad = RunHost(IdleConfig(R"(, "limits": {"frames": 1}, "logFolderMiB": 0)"));
    EXPECT_EQ(bad.exitCode, 1);
    EXPECT_THAT(bad.err, HasSubstr("\"logFolderMiB\": must lie in 1 .. 1048576"));
    EXPECT_EQ(RunHost(IdleConfig(R"(, "limits": {"frames": 1}, "logFolderMiB": 8)")).exitCode, 0);
}

} // namespace
