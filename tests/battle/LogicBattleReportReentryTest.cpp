// Every report map 1's normal battle makes to Lua, each answered by Lua shutting the battle down,
// shutting it down and disposing it, or starting a new battle. Afterwards the old battle sends no
// field, drop, load or scene event, causes no call on the new battle's table, keeps no listener,
// and a new battle reaches its Battle state. Under the asan preset this is also the memory check
// of every such re-entry.
#include "app/GameMgr.h"
#include "app/LuaMgr.h"
#include "battle/BattleField.h"
#include "battle/BattleMgr.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "battle/LuaBattleBridge.h"
#include "fighter/BattleActorMgr.h"
#include "fighter/Fighter.h"
#include "foundation/ECoreEventType.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/LuaState.h"
#include "tests/fixtures/SampleBattleTest.h"

#include "platform/engine/Vector3.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace rpg {
namespace {

// The normal-battle table `rec`: every call counted by name, its one-shot hook run, and, once
// Lua has acted (`after`), noted in `late`. `rec2` is the table a new battle gets; what reaches it
// while `after` holds is noted too. The story function reports as "PlayStory". As the sample's
// Lua does, the first won wave calls the boss out.
constexpr const char* kTables = R"(
calls = {} hooks = {} late = {} after = false acted = false challenged = false
function record(name, ...)
    calls[name] = (calls[name] or 0) + 1
    if after then late[#late + 1] = name end
    if name == 'OnBattleWin' and not challenged then
        challenged = true
        LuaBattleBridge.ClickChallegeBoss({})
    end
    local hook = hooks[name]
    if hook then hooks[name] = nil hook(...) end
end
rec = setmetatable({}, {__index = function(t, name) return function(self, ...) record(name, ...) end end})
rec2 = setmetatable({}, {__index = function(t, name)
    return function(self, ...) if after then late[#late + 1] = 'new:' .. name end end
end})
actions = {
    shutdown = function() GameMgr.Instance:ShutDownBattle(false) end,
    dispose = function() GameMgr.Instance:ShutDownBattle(true) end,
    restart = function()
        GameMgr.Instance:PreloadBattle(team)
        LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, rec2)
    end,
}
function act(action) actions[action]() acted = true after = true end
onStory = nil
GameMgr.Instance:SetLuaPlayStoryFunc(function()
    record('PlayStory')
    if onStory then local f = onStory onStory = nil f() end
end)
)";

struct Report {
    const char* name;  // the report whose hook acts
    const char* setup; // Lua run before the battle starts, making the report come
    bool killTeam;     // the team dies as the first fight starts, so that the field is lost
};

const Report kReports[] = {
    {"OnLoadBegin", "", false},
    {"OnLoadProgress", "", false},
    {"CreateRoleView", "", false},
    {"OnLoadComplete", "", false},
    {"PlayStory", "", false},
    // The fellow comes back transferred from the story, so a new fighter loads for it: the
    // battle's own 325 (false) asks Lua for the status.
    {"NotifyLoadingStatus",
     "moved = {team[1], {uid = '3001', id = '301', lv = '4', isTransferred = 'true', "
     "skills = {{skillId = 1003, lv = 1, rate = 100}}}} "
     "onStory = function() GameMgr.Instance:SetTeamData(moved, {false}) end",
     false},
    {"NotifyLoadingStatusEnd", "", false},
    {"OnFightingStart", "", false},
    {"RefreshStatistics", "", false},
    {"OnRefreshBattleOutput", "", false},
    {"OnBattleWin", "", false},
    {"OnBattleFailed", "", true},
    {"OnForceBattleFailed", "hooks.OnFightingStart = function() GameMgr.Instance:ForceStopBattle() end", false},
    {"OnBattleEnd", "", false},
    {"OnContinueBattle", "", false},
    {"OnBossSpawned", "", false},
    {"OnShowBossRage", "", false},
    {"OnShowBossRageLeftTime", "", false},
    {"OnFighterLifeChanged", "", false},
    {"OnFighterCastSkill", "", false},
    {"OnShowBossBuff", "", false},
    {"OnBossInRage", "", false},
};

const char* const kActions[] = {"shutdown", "dispose", "restart"};

struct Case {
    Report report;
    const char* action;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.report.name << " answered by " << c.action;
}

std::vector<Case> Cases() {
    std::vector<Case> cases;
    for (const Report& report : kReports) {
        for (const char* action : kActions) {
            cases.push_back({report, action});
        }
    }
    return cases;
}

class LogicBattleReportReentryTest : public rpgtest::SampleLuaBattleTest, public ::testing::WithParamInterface<Case> {
protected:
    void SetUp() override {
        SampleLuaBattleTest::SetUp();
        lua.Run(kTables);
        // Field, drop, load and scene events dispatched once Lua has acted.
        const auto whenAfter = [this] { return lua.Run<bool>("return after") ? std::string("after") : std::string(); };
        events.Listen<std::string>(ECoreEventType::EID_BATTLE_NEW_NEXT_WAVE, whenAfter);
        events.ListenAll<bool>({ECoreEventType::EID_BATTLE_CONTINUE_WAVE, ECoreEventType::EID_FIGHTERS_LOAD_OK,
                                ECoreEventType::EID_RESTORE_SCENE},
                               whenAfter);
        events.Listen<std::vector<engine::Vector3>>(ECoreEventType::EID_DROP_ITEMS, whenAfter);
    }

    void TearDown() override {
        events.StopListening();
        SampleLuaBattleTest::TearDown();
    }

    [[nodiscard]] int EventsAfter() const {
        int count = 0;
        for (const rpgtest::EventRecorder::Entry& entry : events.Entries()) {
            count += entry.note == "after" ? 1 : 0;
        }
        return count;
    }

    // Frames until Lua has acted; the story told over as soon as a field waits for it and, for a
    // lost field, the team killed as its fight starts.
    bool PlayUntilActed(const std::shared_ptr<LogicBattle>& battle, bool killTeam) {
        bool killed = false;
        return FramesUntil(
            [&] {
                if (lua.Run<bool>("return acted")) {
                    return true;
                }
                const std::shared_ptr<LogicBattleField> field = battle->CurrentBattleField();
                if (field == nullptr) {
                    return false;
                }
                if (field->CurrentState() == LogicBattleFieldStateType::DialogBeforeSearch &&
                    field->BattleInfo() != nullptr) {
                    LuaBattleBridge::CurStoryOver(field->BattleInfo()->DlgId());
                }
                if (killTeam && !killed && field->CurrentState() == LogicBattleFieldStateType::Fighting) {
                    killed = true;
                    for (const std::shared_ptr<Fighter>& fighter : BattleField::FighterList(field->TeamFighters())) {
                        fighter->ProcessSelfKill();
                    }
                }
                return false;
            },
            30 * 150);
    }

    rpgtest::EventRecorder events;
};

TEST_P(LogicBattleReportReentryTest, LuaEndingTheBattleFromTheReportStopsIt) {
    const Case c = GetParam();
    lua.Run(std::string(c.report.setup));
    lua.Run(std::string("hooks['") + c.report.name + "'] = function() act('" + c.action + "') end");
    Preload();
    const std::shared_ptr<LogicBattle> old = Battle();
    ASSERT_NE(old, nullptr);
    lua.Run("LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, rec)");

    ASSERT_TRUE(PlayUntilActed(old, c.report.killTeam)) << c.report.name << " never came";
    const bool restarted = std::string(c.action) == "restart";
    if (!restarted) {
        // Nothing runs any more: whatever still came from the old battle would show.
        RunFrames(60);
    }
    EXPECT_EQ(EventsAfter(), 0) << "event 305, 313, 315, 325 or 1012 after Lua acted";
    EXPECT_EQ(lua.Run<std::string>("return table.concat(late, ',')"), "") << "calls the old battle caused";
    lua.Run("after = false");

    EXPECT_TRUE(old->IsShutDown());
    EXPECT_FALSE(old->IsLive());
    EXPECT_EQ(old->CurrentState(), LogicBattleStateType::None);
    EXPECT_EQ(old->CombatListenerCount(), 0u);
    EXPECT_EQ(old->LoadListenerCount(), 0u);
    EXPECT_FALSE(old->mIsLoadingActor);
    if (const std::shared_ptr<LogicBattleField> field = old->CurrentBattleField()) {
        EXPECT_EQ(field->State(), nullptr) << "the field's state and its listeners went with the battle";
    }
    EXPECT_FALSE(BattleMgr::Instance()->InFighting());
    if (std::string(c.action) == "shutdown") {
        EXPECT_EQ(BattleMgr::Instance()->Battle(), old);
    }

    // A new battle: the one Lua started, or one started now.
    if (!restarted) {
        Preload();
        lua.Run("LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, rec2)");
    }
    const std::shared_ptr<LogicBattle> next = Battle();
    ASSERT_NE(next, nullptr);
    EXPECT_NE(next, old);
    EXPECT_TRUE(FramesUntil([&] { return next->CurrentState() == LogicBattleStateType::Battle; }, 900));
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.report.name) + "_" + info.param.action;
}

INSTANTIATE_TEST_SUITE_P(EveryReport, LogicBattleReportReentryTest, ::testing::ValuesIn(Cases()), CaseName);

} // namespace
} // namespace rpg
