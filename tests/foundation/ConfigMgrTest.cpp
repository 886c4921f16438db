/*
 * Drives the configuration manager with texts supplied by a content fixture instead of a package.
 * The first Config() call creates the manager, which asks for the XML folder and the table folder;
 * once both have arrived and the tables are parsed, one event carries 1, or 0 when a part is
 * missing or fails to parse. Tables are parsed on the launch worker if LaunchThread was created
 * beforehand and is free, otherwise on the main thread. Deferred requests wait in a queue, XML
 * first, so a test can pick the order and moment of each delivery.
 */
#include "foundation/ConfigMgr.h"

#include "app/GameMgr.h"
#include "app/LaunchThread.h"
#include "foundation/BattleFormulaParamMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/GlobalConfig.h"
#include "foundation/I18N.h"
#include "tests/fixtures/ConfigContent.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>

namespace rpg {
namespace {

using engine::LogType;

class ConfigMgrTest : public rpgtest::ConfigTest {
protected:
    // Content is prepared but not loaded here, so each test can still change or defer it before
    // its first Config() call.
    void SetUp() override {
        ConfigTest::SetUp();
        engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
        DebugHelper::set_LogLevel(LogLevel::Info); // the root object starts at errors only
        content.Xml("BattleFormulaParamCfg", "<Params><p id=\"1\" value=\"2\"/></Params>");
        content.Table("SkillCfg", "skills\nid,name,cd\n101,Slash,3\n102,Guard\n");
        content.Table("LanguagePackage_cn", "texts\nid,Language\nHello,你好\n");
        content.Table("LanguagePackage_en", "texts\nid,Language\nHello,Hello\n");
        content.Table("NoRowsCfg", "only a description\n");
        content.Table("EmptyCfg", "");
    }

    // Without a launch worker and with content not deferred, the load has already finished when
    // the first call returns.
    static ConfigMgr& Config() { return ConfigMgr::Instance(); }

    // The table folder's texts, as the resource cache would hand them over.
    std::vector<ConfigText> Tables() { return content.folders[Constants::CsvConfig]; }
    std::vector<ConfigText> Xmls() { return content.folders[Constants::XmlConfig]; }

    rpgtest::ConfigEvents events;
};

TEST_F(ConfigMgrTest, BeforeLoadingLookupsAnswerNothingAndOnlyGetLineComplains) {
    content.deferred = true;
    (void)Config();
    EXPECT_EQ(content.requests[Constants::XmlConfig + "/"], 1);
    EXPECT_EQ(content.requests[Constants::CsvConfig + "/"], 1);
    log.Clear();

    EXPECT_EQ(Config().getValue(101, "name", "SkillCfg"), std::nullopt);
    EXPECT_EQ(Config().getTable("SkillCfg"), nullptr);
    // -1 means not loaded yet; once loading is done an unknown table answers 0 instead.
    EXPECT_EQ(Config().getTableLength("SkillCfg"), -1);
    EXPECT_TRUE(log.entries().empty());
    EXPECT_EQ(Config().getLine(101, "SkillCfg"), std::nullopt);
    EXPECT_TRUE(log.Has(LogType::Error, "配置未加载!!!"));

    // The XML texts answer as soon as they are stored, before the tables.
    ASSERT_TRUE(content.Deliver());
    ASSERT_NE(Config().GetXmlCfg("BattleFormulaParamCfg"), nullptr);
    EXPECT_EQ(Config().GetXmlCfg("Missing"), nullptr);
    EXPECT_FALSE(ConfigMgr::InitFinished());
    EXPECT_TRUE(events.results.empty());
}

TEST_F(ConfigMgrTest, LoadedOnTheMainThreadInEitherOrderReportsOneOnce) {
    for (const bool xmlFirst : {true, false}) {
        SCOPED_TRACE(xmlFirst ? "xml first" : "tables first");
        events.results.clear();
        content.deferred = true;
        (void)Config();
        if (!xmlFirst) {
            // Both requests are queued, so swapping the ends puts the tables in front of the XML
            // texts.
            std::swap(content.pending.front(), content.pending.back());
        }
        ASSERT_TRUE(content.Deliver());
        EXPECT_TRUE(events.results.empty());
        ASSERT_TRUE(content.Deliver());
        EXPECT_EQ(events.results, std::vector<int>{1});
        Config().CheckCfgOk();
        EXPECT_EQ(events.results, std::vector<int>{1});
        EXPECT_EQ(Config().getValue("101", "name", "SkillCfg"), std::optional<std::string>("Slash"));
        ConfigMgr::DestroyInstance();
    }
}

TEST_F(ConfigMgrTest, LookupsAfterLoading) {
    (void)Config();
    ASSERT_EQ(events.results, std::vector<int>{1});
    log.Clear();

    EXPECT_EQ(Config().getValue(101, "cd", "SkillCfg"), std::optional<std::string>("3"));
    // The row 102,Guard has no third field, so cd is absent instead of an empty string; neither
    // this nor an unknown row logs anything.
    EXPECT_EQ(Config().getValue(102, "cd", "SkillCfg"), std::nullopt);
    EXPECT_EQ(Config().getValue(103, "cd", "SkillCfg"), std::nullopt);
    // The key line is stored as a row under its own first field, so each column name maps to
    // itself and the length is 3 for two data rows.
    const std::optional<ConfigRow> key = Config().getLine("id", "SkillCfg");
    ASSERT_TRUE(key);
    EXPECT_EQ(key->TryGetValue("cd"), std::optional<std::string_view>("cd"));
    EXPECT_EQ(Config().getTableLength("SkillCfg"), 3);
    EXPECT_TRUE(log.entries().empty());

    EXPECT_EQ(Config().getTableLength("GhostCfg"), 0);
    EXPECT_EQ(Config().getTable("GhostCfg"), nullptr);
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr] GhostCfg cant find"));
    EXPECT_EQ(Config().getTable("NoRowsCfg"), nullptr);
    EXPECT_TRUE(log.Has(LogType::Warning, "[ConfigMgr] NoRowsCfg cant find"));

    // Only the current language's table is loaded, and no empty text.
    EXPECT_NE(Config().getTable("LanguagePackage_cn"), nullptr);
    EXPECT_EQ(Config().getTableLength("LanguagePackage_en"), 0);
    EXPECT_EQ(Config().getTableLength("EmptyCfg"), 0);
    // These are SkillCfg, the Chinese texts and NoRowsCfg: a table with only a description is
    // stored and counted although getTable answers null for it.
    EXPECT_EQ(Config().TableCount(), 3u);
}

TEST_F(ConfigMgrTest, AMissingPartReportsZeroOnceAndLookupsStayEmpty) {
    for (const char* missing : {"tables", "xml"}) {
        SCOPED_TRACE(missing);
        events.results.clear();
        log.Clear();
        // Deferral keeps the queued deliveries back, so the callbacks can be called by hand with
        // an empty list for the missing part.
        content.deferred = true;
        (void)Config();
        std::vector<ConfigText> none;
        if (std::string(missing) == "tables") {
            Config().OnCallBack(none);
            // The intact part still arrives afterwards and must neither add a second event nor
            // open the lookups.
            Config().OnLoadXmlCallback(Xmls());
        } else {
            Config().OnLoadXmlCallback(none);
            Config().OnCallBack(Tables());
        }
        EXPECT_EQ(events.results, std::vector<int>{0});
        EXPECT_TRUE(log.Has(LogType::Error, "delivered"));
        EXPECT_FALSE(ConfigMgr::InitFinished());
        EXPECT_EQ(Config().getTable("SkillCfg"), nullptr);
        content.pending.clear();
        ConfigMgr::DestroyInstance();
    }
}

TEST_F(ConfigMgrTest, ADuplicateXmlNameKeepsTheFirstWithAWarningAndStillLoads) {
    content.Xml("BattleFormulaParamCfg", "<Params/>");
    (void)Config();
    EXPECT_TRUE(log.Has(LogType::Warning, "BattleFormulaParamCfg"));
    EXPECT_EQ(*Config().GetXmlCfg("BattleFormulaParamCfg"), "<Params><p id=\"1\" value=\"2\"/></Params>");
    EXPECT_EQ(events.results, std::vector<int>{1});
}

TEST_F(ConfigMgrTest, WithTheLaunchWorkerTheTablesParseOffTheMainThreadAndEventThreeComesOnce) {
    (void)LaunchThread::Instance();
    content.deferred = true;
    (void)Config();
    content.DeliverAll();
    // The state must still be ConfigInit even if the worker is already done, since no frame has
    // polled it yet.
    EXPECT_EQ(LaunchThread::Instance().m_AsyncLaunchState(), LaunchThread::AsyncLaunchState::ConfigInit);
    EXPECT_TRUE(events.results.empty()); // the completion runs from a later frame's poll

    ASSERT_TRUE(FramesUntilDone([&] { return !events.results.empty(); }));
    RunFrames(3);
    EXPECT_EQ(events.results, std::vector<int>{1});
    EXPECT_EQ(Config().getValue(101, "name", "SkillCfg"), std::optional<std::string>("Slash"));
    EXPECT_EQ(LaunchThread::Instance().m_AsyncLaunchState(), LaunchThread::AsyncLaunchState::None);
}

TEST_F(ConfigMgrTest, XmlArrivingAfterTheWorkerEndedButBeforeItsPollStillReportsOnce) {
    (void)LaunchThread::Instance();
    content.deferred = true;
    (void)Config();
    std::swap(content.pending.front(), content.pending.back());
    ASSERT_TRUE(content.Deliver()); // the tables
    // Waits on the parse flag without running frames, so the worker has ended its parse while its
    // completion is still pending.
    ASSERT_TRUE(rpgtest::WaitUntil([] { return ConfigMgr::m_bInitCSVFinished(); }));
    ASSERT_TRUE(content.Deliver()); // the XML texts
    // The XML delivery itself finds both parts ready and reports; the completion polled later must
    // not report again.
    EXPECT_EQ(events.results, std::vector<int>{1});
    ASSERT_TRUE(FramesUntilDone([] { return !LaunchThread::Instance().IsAlive(); }));
    RunFrames(3);
    EXPECT_EQ(events.results, std::vector<int>{1});
}

TEST_F(ConfigMgrTest, AParseFailureOnTheWorkerIsLoggedAndEndsInEventZero) {
    (void)LaunchThread::Instance();
    content.deferred = true;
    (void)Config();
    // The separator belongs to the manager, so it can be changed only after creation, and deferral
    // keeps the tables from being parsed before that. A line break as separator makes the parse
    // fail.
    Config().splitword = "\n";
    content.DeliverAll();
    ASSERT_TRUE(FramesUntilDone([&] { return !events.results.empty(); }));
    EXPECT_EQ(events.results, std::vector<int>{0});
    EXPECT_TRUE(log.Has(LogType::Error, "line break"));
    EXPECT_FALSE(ConfigMgr::InitFinished());
}

TEST_F(ConfigMgrTest, ALanguageTableLoadedBeforeTheTablesArriveIsNotTakenForTheWholeLoad) {
    // The worker stops at a table's empty-key warning until the main thread has looked.
    content.Table("GateCfg", "gate\nid,,x\n1,a,b\n");
    std::promise<void> entered;
    std::promise<void> gate;
    const std::shared_future<void> open = gate.get_future().share();
    const std::thread::id mainThread = std::this_thread::get_id();
    std::atomic<bool> stopped{false};
    // The empty second key of GateCfg makes the parser log a warning on the worker, and the hook
    // holds it there. The exchange lets only the first warning stop the worker: the key line and
    // the row each cause one, and a second set_value would throw. The wait is bounded so that a
    // failing test cannot hang.
    const int hook = engine::Debug::AddLogHook([&, open](LogType, std::string_view message, std::string_view) {
        if (std::this_thread::get_id() != mainThread && message.find("Empty key") != std::string_view::npos &&
            !stopped.exchange(true)) {
            entered.set_value();
            (void)open.wait_for(std::chrono::seconds(10));
        }
    });

    (void)LaunchThread::Instance();
    content.deferred = true;
    (void)Config();
    ASSERT_TRUE(content.Deliver());       // the XML texts
    // No table is stored yet, so the key itself comes back; the request for the language table
    // joins the queue behind the table folder.
    EXPECT_EQ(I18N::T("Hello"), "Hello"); // asks for the language table on its own
    std::swap(content.pending.front(), content.pending.back());
    ASSERT_TRUE(content.Deliver()); // the language table
    ASSERT_TRUE(content.Deliver()); // the table folder: the worker starts
    const bool blocked = entered.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    const bool published = ConfigMgr::InitFinished();
    // The gate opens and the hook goes before any assertion can leave the test, as the hook refers
    // to locals and the worker is waiting in it.
    gate.set_value();
    engine::Debug::RemoveLogHook(hook);
    ASSERT_TRUE(blocked);
    EXPECT_FALSE(published) << "lookups would read the tables while the worker writes them";

    ASSERT_TRUE(FramesUntilDone([&] { return !events.results.empty(); }));
    EXPECT_EQ(events.results, std::vector<int>{1});
    EXPECT_EQ(Config().getValue(101, "name", "SkillCfg"), std::optional<std::string>("Slash"));
    EXPECT_EQ(I18N::T("Hello"), "你好");
}

// The job holds the worker until the gate opens. Content is not deferred, so the tables arrive
// inside Config(), the parse job is refused and the manager parses them itself before the call
// returns.
TEST_F(ConfigMgrTest, ABusyWorkerLeavesTheTablesToTheMainThread) {
    std::promise<void> gate;
    ASSERT_TRUE(LaunchThread::Instance().Start(LaunchThread::AsyncLaunchState::LuaInit,
                                               [ready = gate.get_future().share()] { ready.wait(); }));
    (void)Config();
    EXPECT_TRUE(log.Has(LogType::Error, "The async thread is busy"));
    EXPECT_EQ(events.results, std::vector<int>{1});
    EXPECT_EQ(Config().getValue(101, "name", "SkillCfg"), std::optional<std::string>("Slash"));
    // The checks above are expectations, not assertions, so this line is reached even if one fails
    // and the worker's job can end.
    gate.set_value();
}

TEST_F(ConfigMgrTest, DestroyingTheManagerDuringTheParseStopsTheJobWithoutAnEvent) {
    // 200 tables of 2000 rows make 400,000 rows, meant to keep the parse running when the manager
    // is destroyed.
    for (int i = 0; i < 200; ++i) {
        std::string text = "big\nid,a,b,c\n";
        for (int row = 0; row < 2000; ++row) {
            text += std::to_string(row) + ",x,y,z\n";
        }
        content.Table("Big" + std::to_string(i), std::move(text));
    }
    (void)LaunchThread::Instance();
    (void)Config();
    ConfigMgr::DestroyInstance();
    // No frame has run since, so destroying the manager must itself have ended the job and cleared
    // the state; the frames after it show that no completion was left over.
    EXPECT_EQ(LaunchThread::Instance().m_AsyncLaunchState(), LaunchThread::AsyncLaunchState::None);
    RunFrames(3);
    EXPECT_TRUE(events.results.empty());
}

// The sample content's tables and formula parameters, read from the source folders.
TEST_F(ConfigMgrTest, TheSampleContentLoads) {
    // Drops the small tables from SetUp, which would otherwise be counted below.
    content.folders.clear();
    content.SampleContent();
    (void)Config();
    ASSERT_EQ(events.results, std::vector<int>{1});
    // GlobalCfg, ResidentResCfg, the Chinese texts, the skill, skill level, buff, function and
    // mark tables, the ten tables of the actor records, the map and level tables, the effects,
    // the bullets and the natures
    EXPECT_EQ(Config().TableCount(), 23u);
    EXPECT_EQ(GlobalConfig::Instance().GetConfigIntValue(12), 5);
    EXPECT_EQ(GlobalConfig::Instance().GetConfigStrValue(181), std::optional<std::string>("1;0.8;0.6"));
    EXPECT_EQ(Constants::gravity, 19.6f);
    EXPECT_EQ(Constants::s_starkStopTime, 0.12f);
    EXPECT_EQ(BattleFormulaParamMgr::Instance().GetParam(15), 0.05f);
    EXPECT_EQ(BattleFormulaParamMgr::Instance().FunPointBuffs().size(), 6u);
    EXPECT_EQ(I18N::T("TwoLines"), "第一行\n第二行");
    // The lookup after the change is there to trigger the load of the English table; its result is
    // ignored, and the call after it relies on that table.
    ConfigMgr::set_CurLangKey("_en");
    (void)I18N::T("TwoLines");
    EXPECT_EQ(I18N::SetLanguageValue("LevelTip", std::vector<std::string>{"Ann", "7"}), "Ann reached level 7");
    EXPECT_FALSE(log.Has(engine::LogType::Error, ""));
}

} // namespace
} // namespace rpg
