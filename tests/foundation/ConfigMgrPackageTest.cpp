// The configuration tables over their default source: a package packed by the content packer,
// opened by the bundle loader and handed over by the resource cache.
#include "foundation/ConfigMgr.h"

#include "app/GameMgr.h"
#include "app/LaunchThread.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/I18N.h"
#include "resources/AssetsMgr.h"
#include "resources/AssetsObscureUtil.h"
#include "tests/fixtures/ContentPackage.h"
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/FoundationTest.h"
#include "tests/fixtures/ConfigContent.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

namespace rpg {
namespace {

using engine::LogType;

const std::string kSkills = "skills\r\nid,name,cd\r\n101,Slash,3\r\n102,Guard\r\n";
const std::string kFormula = "<Params><p id=\"1\" value=\"2\"/></Params>";

// For each event 3: the thread it came on and whether the lookups answered by then.
class EventProbe {
public:
    EventProbe() { EventMgr::AddEventListener<int>(ECoreEventType::EID_ConfigMgrInit, Listener()); }
    ~EventProbe() { EventMgr::RemoveEventListener<int>(ECoreEventType::EID_ConfigMgrInit, Listener()); }
    EventProbe(const EventProbe&) = delete;
    EventProbe& operator=(const EventProbe&) = delete;

    std::vector<std::thread::id> threads;
    std::vector<bool> lookupsReady;

private:
    void OnEvent(const CoreEvent<int>&) {
        threads.push_back(std::this_thread::get_id());
        lookupsReady.push_back(ConfigMgr::Instance().getValue(101, "name", "SkillCfg") ==
                               std::optional<std::string>("Slash"));
    }
    EventMgr::CoreEventDelegate<int> Listener() {
        return EventMgr::CoreEventDelegate<int>::Bind<&EventProbe::OnEvent>(this);
    }
};

class ConfigMgrPackageTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        package.Source(Constants::CsvConfig + "/SkillCfg.csv", kSkills);
        // Shipped tables are ".bytes" files; a language change asks for one by name.
        package.Source(Constants::CsvConfig + "/LanguagePackage_cn.bytes", "texts\nid,Language\nHello,你好\n");
        package.Source(Constants::CsvConfig + "/LanguagePackage_en.bytes", "texts\nid,Language\nHello,Hello\n");
        package.Source(Constants::CsvConfig + "/NoRowsCfg.csv", "only a description\n");
        // Its empty second key warns once per row, from whichever thread parses it.
        package.Source(Constants::CsvConfig + "/GapCfg.csv", "gap\nid,,kind\n1,lost,a\n");
        package.Source(Constants::XmlConfig + "/BattleFormulaParamCfg.xml", kFormula);
    }

    // The package folder is the one the base points the data path at.
    rpgtest::ContentPackage package{temp.path()};

    // Packs the folders obscured, as a shipped package is.
    [[nodiscard]] tools::PackResult Pack(bool withTables = true, bool withXml = true) const {
        nlohmann::json bundles = nlohmann::json::array();
        if (withTables) {
            bundles.push_back({{"directory", Constants::CsvConfig}});
        }
        if (withXml) {
            bundles.push_back({{"directory", Constants::XmlConfig}});
        }
        return package.Pack(
            {{"obscure", {{"key", "cfg"}, {"offsetMin", 64}, {"offsetValues", {3, 17, 9}}}}, {"bundles", bundles}});
    }

    // The launch sequence's order: loader ready, root object, worker, then the manager.
    static bool Launch() {
        bool ready = false;
        AssetsMgr::Instance()->InitDependenciesAsync([&](bool ok) { ready = ok; });
        if (!FramesUntilDone([&] { return ready; })) {
            return false;
        }
        engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
        DebugHelper::set_LogLevel(LogLevel::Info); // the root object starts at errors only
        (void)LaunchThread::Instance();
        ConfigMgr::CreateInstance();
        return true;
    }

    static ConfigMgr& Config() { return ConfigMgr::Instance(); }

    rpgtest::ConfigEvents events;
};

TEST_F(ConfigMgrPackageTest, PackedTablesParseOnTheWorkerAndEventOneComesOnTheMainThreadWithLookupsReady) {
    ASSERT_TRUE(Pack().ok);
    const std::thread::id mainThread = std::this_thread::get_id();
    const EventProbe probe;

    ASSERT_TRUE(Launch());
    ASSERT_TRUE(FramesUntilDone([&] { return !events.results.empty(); }));
    RunFrames(3);

    EXPECT_EQ(events.results, std::vector<int>{1});
    EXPECT_EQ(probe.threads, std::vector<std::thread::id>{mainThread});
    EXPECT_EQ(probe.lookupsReady, std::vector<bool>{true});
    const std::vector<std::thread::id> parsedOn = log.Threads("[ConfigMgr. getData] Empty key GapCfg");
    ASSERT_EQ(parsedOn.size(), 2u) << "the key line and the one row of GapCfg";
    for (const std::thread::id parser : parsedOn) {
        EXPECT_NE(parser, mainThread) << "the tables are parsed on the launch worker";
    }
    EXPECT_EQ(LaunchThread::Instance().m_AsyncLaunchState(), LaunchThread::AsyncLaunchState::None);

    // The texts arrive whole, line ends and UTF-8 included.
    log.Clear();
    const std::optional<ConfigRow> slash = Config().getLine(101, "SkillCfg");
    ASSERT_TRUE(slash);
    EXPECT_EQ(slash->TryGetValue("cd"), std::optional<std::string_view>("3"));
    EXPECT_EQ(Config().getValue("102", "cd", "SkillCfg"), std::nullopt) << "a short row";
    EXPECT_EQ(Config().getLine(103, "SkillCfg"), std::nullopt);
    EXPECT_EQ(Config().getTableLength("SkillCfg"), 3);
    EXPECT_EQ(Config().getValue("Hello", "Language", ConfigMgr::LanguageTableName()),
              std::optional<std::string>("你好"));
    EXPECT_EQ(Config().getValue(1, "kind", "GapCfg"), std::optional<std::string>("a"));
    ASSERT_NE(Config().GetXmlCfg("BattleFormulaParamCfg"), nullptr);
    EXPECT_EQ(*Config().GetXmlCfg("BattleFormulaParamCfg"), kFormula);
    EXPECT_TRUE(log.entries().empty());

    // Only the current language's table is stored; a table without rows answers nothing.
    EXPECT_EQ(Config().TableCount(), 4u);
    EXPECT_EQ(Config().getTableLength("LanguagePackage_en"), 0);
    EXPECT_EQ(Config().getTable("NoRowsCfg"), nullptr);
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr] NoRowsCfg cant find"));
    EXPECT_EQ(Config().getLine(1, "GhostCfg"), std::nullopt);
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr] GhostCfg cant find"));
}

TEST_F(ConfigMgrPackageTest, ALanguageChangeLoadsThatLanguagesTableFromItsBundle) {
    ASSERT_TRUE(Pack().ok);
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(FramesUntilDone([&] { return !events.results.empty(); }));
    ASSERT_EQ(events.results, std::vector<int>{1});

    ConfigMgr::set_CurLangKey("_en");
    EXPECT_FALSE(ConfigMgr::InitFinished());
    Config().ResetKeywords();
    ASSERT_TRUE(FramesUntilDone([] { return ConfigMgr::InitFinished(); })) << "the table never came";
    EXPECT_EQ(Config().getValue("Hello", "Language", "LanguagePackage_en"), std::optional<std::string>("Hello"));
    EXPECT_EQ(Config().getValue("Hello", "Language", "LanguagePackage_cn"), std::optional<std::string>("你好"));
    EXPECT_EQ(events.results, std::vector<int>{1}) << "a reload sends no event";
    EXPECT_FALSE(log.Has(LogType::Error, "AsyncMultiAssetFromAB has null object"));
}

// The language changes while the launch worker parses the tables of the old one: the load is
// still reported, and the next localised lookup loads the new language's table.
TEST_F(ConfigMgrPackageTest, ALanguageChangeDuringTheParseLoadsTheNewLanguageAfterIt) {
    package.Source(Constants::CsvConfig + "/LanguagePackage_en.bytes", "texts\nid,Language\nHello,Hi there\n");
    ASSERT_TRUE(Pack().ok);
    ASSERT_TRUE(Launch());
    ASSERT_TRUE(FramesUntilDone(
        [] { return LaunchThread::Instance().m_AsyncLaunchState() == LaunchThread::AsyncLaunchState::ConfigInit; }));
    ConfigMgr::set_CurLangKey("_en");
    ASSERT_TRUE(FramesUntilDone([&] { return !events.results.empty(); })) << "the load is reported";
    EXPECT_EQ(events.results, std::vector<int>{1});
    EXPECT_EQ(Config().getValue(101, "name", "SkillCfg"), std::optional<std::string>("Slash"));
    ASSERT_TRUE(FramesUntilDone([] { return I18N::T("Hello") == "Hi there"; })) << "the new language never came";
    EXPECT_EQ(I18N::T("Hello"), "Hi there");
    EXPECT_EQ(events.results, std::vector<int>{1});
}

// A package whose tables or XML texts cannot be had: event 0 once, an error naming the part,
// and lookups that keep answering nothing.
struct BrokenCase {
    const char* name;
    bool packTables;
    bool packXml;
    // What becomes of the table bundle's file after packing.
    enum class File { Kept, Removed, Garbled, CutShort } tableFile;
    const char* error;
};

void PrintTo(const BrokenCase& c, std::ostream* out) {
    *out << c.name;
}

class ConfigMgrBrokenPackageTest : public ConfigMgrPackageTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(ConfigMgrBrokenPackageTest, ReportsZeroOnceAndLookupsStayEmpty) {
    const BrokenCase& c = GetParam();
    const tools::PackResult packed = Pack(c.packTables, c.packXml);
    ASSERT_TRUE(packed.ok);
    if (c.tableFile != BrokenCase::File::Kept) {
        const std::string logical = AssetsObscureUtil::GetDirectoryABName(Constants::CsvConfig);
        const auto bundle = std::find_if(packed.bundles.begin(), packed.bundles.end(),
                                         [&](const tools::PackedBundle& b) { return b.logicalName == logical; });
        ASSERT_NE(bundle, packed.bundles.end());
        const fs::path file = package.shippedFolder() / bundle->fileName;
        ASSERT_TRUE(fs::exists(file));
        if (c.tableFile == BrokenCase::File::Removed) {
            fs::remove(file);
        } else if (c.tableFile == BrokenCase::File::CutShort) {
            // The header survives; the contents it lists end early.
            fs::resize_file(file, fs::file_size(file) - 40);
        } else {
            // Same size, so the header offset still lies inside: only the contents are wrong.
            const std::string junk(static_cast<std::size_t>(fs::file_size(file)), 'x');
            rpgtest::WriteFile(file, junk);
        }
    }

    ASSERT_TRUE(Launch());
    ASSERT_TRUE(FramesUntilDone([&] { return !events.results.empty(); }));
    ASSERT_TRUE(FramesUntilDone(
        [] { return LaunchThread::Instance().m_AsyncLaunchState() == LaunchThread::AsyncLaunchState::None; }));
    RunFrames(5);

    EXPECT_EQ(events.results, std::vector<int>{0});
    EXPECT_TRUE(log.Has(LogType::Error, c.error));
    EXPECT_FALSE(ConfigMgr::InitFinished());
    EXPECT_EQ(Config().getValue(101, "name", "SkillCfg"), std::nullopt);
    EXPECT_EQ(Config().getTableLength("SkillCfg"), -1);
}

const BrokenCase kBrokenCases[] = {
    {"NoTableBundle", false, true, BrokenCase::File::Kept, "[ConfigMgr] no configuration tables delivered"},
    {"NoXmlBundle", true, false, BrokenCase::File::Kept, "[ConfigMgr] no XML configuration texts delivered"},
    {"TableBundleFileGone", true, true, BrokenCase::File::Removed, "[ConfigMgr] no configuration tables delivered"},
    {"TableBundleFileGarbled", true, true, BrokenCase::File::Garbled, "[ConfigMgr] no configuration tables delivered"},
    {"TableBundleFileCutShort", true, true, BrokenCase::File::CutShort,
     "[ConfigMgr] no configuration tables delivered"},
};

INSTANTIATE_TEST_SUITE_P(Packages, ConfigMgrBrokenPackageTest, ::testing::ValuesIn(kBrokenCases),
                         [](const ::testing::TestParamInfo<BrokenCase>& info) { return std::string(info.param.name); });

} // namespace
} // namespace rpg
