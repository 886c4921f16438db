// The battle manager's listeners and result calls, as a recording Lua table sees them through
// real LuaJIT.
#include "actors/CastSkillData.h"
#include "actors/ServerFighterParam.h"
#include "app/LuaMgr.h"
#include "battle/BattleMgr.h"
#include "battle/BattleStatistics.h"
#include "battle/FighterStatistics.h"
#include "battle/LuaBattleBridge.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/UIEventParamFighterHurt.h"
#include "fighter/stBuffParam.h"
#include "foundation/DateTimeUtil.h"
#include "foundation/ECoreEventType.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/LuaState.h"

#include "platform/engine/Log.h"
#include "platform/lua/Class.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <iterator>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using rpgtest::FixtureBattle;

// Sends events and result calls to the battle manager and reads back which Lua functions it
// called, with which arguments. The manager listens for core events, picks the table of the
// battle's mode and calls into it; here one recorder table fills the slots and notes each call as
// text. SetUp must install the recorder and run one frame before Begin, which starts a battle,
// hands out the table and empties the call list. Tests then dispatch an event or call the manager
// directly and compare that list, some of them ending the battle or the manager midway.
class SubBattle : public FixtureBattle {
public:
    // nullopt means no end condition list, so no condition can settle the battle while a test
    // runs.
    SubBattle(BattleMode mode, BattleSubMode sub) : FixtureBattle(mode, std::nullopt), m_sub(sub) {}
    [[nodiscard]] BattleSubMode SubBattleMode() const override { return m_sub; }

private:
    BattleSubMode m_sub;
};

class BattleMgrLuaTest : public rpgtest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        log.Silence();
        lua.RegisterSystem();
        // Lets a Lua hook end the battle from inside a call the manager is making.
        luabind::Function(lua, "TestShutDown", [] { BattleMgr::Instance()->ShutDownCurrentBattle(true); });
        // Defines the globals used below: rec, the table handed to the manager; calls, the list of
        // what was called; and hooks, functions run in the middle of a call.
        lua.Run(rpgtest::kLuaCallRecorder);
        (void)LuaMgr::Instance();
        (void)BattleMgr::Instance();
        RunFrames(1); // the manager's start: its listeners
    }

    // Starts a battle by hand: the fighter manager and the field are in place before StartWith, so
    // the battle is whole when the manager takes it over. The tables go in after the start and the
    // call list is emptied last, so a test sees nothing but its own calls.
    std::shared_ptr<SubBattle> Begin(BattleMode mode, BattleSubMode sub = BattleSubMode::None) {
        auto battle = std::make_shared<SubBattle>(mode, sub);
        battle->FighterMgr = std::make_shared<FighterManager>(battle);
        battle->SetBattleField(std::make_shared<rpgtest::FixtureField>(
            battle, engine::Vector3(0, 0, 0), engine::Vector3(40, 10, 40), engine::Vector3(0, 0, 1)));
        EXPECT_TRUE(BattleMgr::Instance()->StartWith(battle, std::nullopt));
        const auto table = lua.Run<luabind::LuaTable>("return rec");
        for (int m = 1; m <= 3; ++m) {
            LuaBattleBridge::SetLuaBattleMgr(m, table);
        }
        // The setter takes modes 1 to 3; for mode 4 it sets nothing, so the time table is written
        // straight into the manager.
        BattleMgr::Instance()->mLuaTimeBattleMgr = table;
        lua.Run("calls = {}");
        return battle;
    }

    // One string per call, the function name followed by its arguments with blanks between, and
    // the calls joined with a bar; an empty string means that no call was made.
    std::string Calls() { return lua.Run<std::string>("return table.concat(calls, '|')"); }

    rpgtest::LuaState lua;
};

std::shared_ptr<FixtureActor> Actor(FixtureActor::Kind kind, std::int64_t id, bool boss = false) {
    auto actor = std::make_shared<FixtureActor>(kind, id, 0, "F" + std::to_string(id));
    actor->set_IsBoss(boss);
    return actor;
}

// All slots hold the same recorder, so a row shows whether Lua was called and with what, and the
// kinds are told apart by their argument lists. The life event, for example, ends in 9 1000 1000
// in a normal boss fight, while versus adds the side and a time battle adds two numbers.
TEST_F(BattleMgrLuaTest, EventsReachTheTableOfTheBattlesKindWithTheirArguments) {
    using K = FixtureActor::Kind;
    using E = ECoreEventType;
    struct Case {
        const char* what;
        BattleMode mode;
        BattleSubMode sub;
        // Marks the field as a boss fight; in a normal battle the cast, life, buff and cool-down
        // events reach Lua only with it.
        bool killBoss;
        K kind;
        bool boss;
        int side;
        std::function<void(const std::shared_ptr<Fighter>&)> send;
        const char* expected;
    };
    const auto fighterEvent = [](int id) {
        return [id](const std::shared_ptr<Fighter>& f) {
            EventMgr::DispatchEvent(CoreEvent<std::shared_ptr<Fighter>>(id, f));
        };
    };
    // The fighter is the one hit, by nobody, for 42. Whether Lua hears of it depends on the
    // target: a boss in a boss battle, an enemy in the two guild sub-modes.
    const auto hurt = [](const std::shared_ptr<Fighter>& f) {
        EventMgr::DispatchEvent(CoreEvent<UIEventParamFighterHurt>(
            E::EID_FIGHTER_HURT, UIEventParamFighterHurt(nullptr, f, 42, false, 0, 0, 0, 0, 0, 0, 0)));
    };
    const auto cast = [](const std::shared_ptr<Fighter>&) {
        EventMgr::DispatchEvent(
            CoreEvent<std::shared_ptr<CastSkillData>>(E::EID_Refresh_Skill, std::make_shared<CastSkillData>()));
    };
    // The leading 1 reaches Lua in versus and time battles; the normal and boss calls begin with
    // the 9.
    const auto buff = [](int id) {
        return [id](const std::shared_ptr<Fighter>&) {
            EventMgr::DispatchEvent(CoreEvent<stBuffParam>(id, stBuffParam(1, 9, true, "icon", 2)));
        };
    };
    // The parameter carries its own actor id, 3, so the expected call shows 3 and not the
    // fighter's 9. Lua gets the boss flag first, then the id, the time left and the total.
    const auto cd = [](const std::shared_ptr<Fighter>&) {
        SkillCDParam p;
        p.actorId = 3;
        p.isBoss = true;
        p.leftCD = 1.5f;
        p.totalCD = 6.0f;
        EventMgr::DispatchEvent(CoreEvent<SkillCDParam>(E::EID_REFRESH_SKILL_CD, p));
    };
    const auto flag = [](int id, bool v) {
        return [id, v](const std::shared_ptr<Fighter>&) { EventMgr::DispatchEvent(CoreEvent<bool>(id, v)); };
    };
    const auto number = [](int id, int v) {
        return [id, v](const std::shared_ptr<Fighter>&) { EventMgr::DispatchEvent(CoreEvent<int>(id, v)); };
    };
    const auto M = BattleMode::Normal;
    const auto B = BattleMode::Boss;
    const auto V = BattleMode::Versus;
    const auto T = BattleMode::Time;
    const auto none = BattleSubMode::None;
    const Case cases[] = {
        {"boss spawned, normal", M, none, false, K::Npc, true, 1, fighterEvent(E::EID_BOSS_SPAWNED),
         "OnBossSpawned obj F9 1000 1000 nil false"},
        {"boss spawned, boss", B, none, false, K::Npc, true, 1, fighterEvent(E::EID_BOSS_SPAWNED),
         "OnBossSpawned F9 1000 1000 nil"},
        {"boss spawned, versus", V, none, false, K::Npc, true, 1, fighterEvent(E::EID_BOSS_SPAWNED), ""},
        {"clone boss, normal", M, none, false, K::Npc, true, 1, fighterEvent(E::EID_CLONE_NEW_BOSS),
         "OnCloneNewBoss F9 1000 1000 nil"},
        {"new wave", M, none, false, K::Npc, false, 1,
         [](const std::shared_ptr<Fighter>&) {
             EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_BATTLE_NEW_NEXT_WAVE, "w2"));
         },
         "OnBattleNewWave w2"},
        {"continue", M, none, false, K::Npc, false, 1, flag(E::EID_BATTLE_CONTINUE_WAVE, true), "OnContinueBattle"},
        {"boss rage time", M, none, false, K::Npc, false, 1, flag(E::EID_BEGIN_BOSS_RAGE_TIME, true),
         "OnShowBossRage true false"},
        {"rage left, normal", M, none, false, K::Npc, false, 1, number(E::EID_SHOW_BOSS_RAGE_LEFTTIME, 7),
         "OnShowBossRageLeftTime 7 false"},
        {"rage left, boss", B, none, false, K::Npc, false, 1, number(E::EID_SHOW_BOSS_RAGE_LEFTTIME, 7),
         "OnShowBossRageLeftTime 7"},
        {"in rage, normal", M, none, false, K::Npc, false, 1, flag(E::EID_BOSS_IN_RAGE, true), "OnBossInRage false"},
        {"in rage, boss", B, none, false, K::Npc, false, 1, flag(E::EID_BOSS_IN_RAGE, true), "OnBossInRage"},
        {"team loaded", M, none, false, K::Npc, false, 1, flag(E::EID_FIGHTERS_LOAD_OK, true),
         "NotifyLoadingStatusEnd -1"},
        {"prepare loaded", M, none, false, K::Npc, false, 1, flag(E::EID_PREPARE_LOAD_OK, true),
         "NotifyLoadingStatusEnd -1"},
        {"prepare loaded, boss", B, none, false, K::Npc, false, 1, flag(E::EID_PREPARE_LOAD_OK, true), ""},
        {"load begin, time", T, none, false, K::Npc, false, 1, flag(E::EID_LOAD_BEGIN, true), "OnLoadBegin"},
        {"load complete, versus", V, none, false, K::Npc, false, 1, flag(E::EID_LOAD_COMPLETE, true), "OnLoadComplete"},
        {"load progress, boss", B, none, false, K::Npc, false, 1,
         [](const std::shared_ptr<Fighter>&) {
             EventMgr::DispatchEvent(CoreEvent<float>(ECoreEventType::EID_LOAD_PROGRESS, 0.5f));
         },
         "OnLoadProgress 0.5"},
        {"replay loaded", M, none, false, K::Npc, false, 1, flag(E::EID_REPLAY_BATTLE_LOADOK, true), "OnLoadComplete"},
        {"hurt, boss target", B, none, false, K::Npc, true, 1, hurt, "OnSyncBossDamage 42 false"},
        {"hurt, boss battle, other", B, none, false, K::Npc, false, 1, hurt, ""},
        {"hurt, guild enemy", T, BattleSubMode::Guild, false, K::Npc, false, 1, hurt, "OnFighterHurt 42"},
        {"hurt, guildex enemy", T, BattleSubMode::GuildEx, false, K::Npc, false, 1, hurt, "OnFighterHurt 42"},
        {"hurt, guild ally", T, BattleSubMode::Guild, false, K::Hero, false, 0, hurt, ""},
        {"hurt, tower enemy", T, BattleSubMode::ClimbingTower, false, K::Npc, false, 1, hurt, ""},
        {"cast, normal", M, none, false, K::Hero, false, 0, cast, ""},
        {"cast, normal boss fight", M, none, true, K::Hero, false, 0, cast, "OnFighterCastSkill obj false"},
        {"cast, versus", V, none, false, K::Hero, false, 0, cast, "OnFighterCastSkill obj"},
        {"life, normal", M, none, false, K::Hero, false, 0, fighterEvent(E::EID_FIGHTER_LIFE_CHANGED), ""},
        {"life, normal boss fight", M, none, true, K::Hero, false, 0, fighterEvent(E::EID_FIGHTER_LIFE_CHANGED),
         "OnFighterLifeChanged false 9 1000 1000"},
        {"life, normal boss fight, monster", M, none, true, K::Npc, false, 1, fighterEvent(E::EID_FIGHTER_LIFE_CHANGED),
         ""},
        {"life, versus", V, none, false, K::Fellow, false, 1, fighterEvent(E::EID_FIGHTER_LIFE_CHANGED),
         "OnFighterLifeChanged false 9 1000 1000 1"},
        {"life, versus boss", V, none, false, K::Npc, true, 1, fighterEvent(E::EID_FIGHTER_LIFE_CHANGED), ""},
        {"life, time", T, none, false, K::Hero, false, 0, fighterEvent(E::EID_FIGHTER_LIFE_CHANGED),
         "OnFighterLifeChanged false 9 1000 1000 0 0"},
        {"energy, normal boss fight", M, none, true, K::Hero, false, 0, fighterEvent(E::EID_FIGHTER_ENERGY_CHAGNED),
         "OnFighterEnergyChanged 9 0 0 false"},
        {"energy, time boss", T, none, false, K::Npc, true, 1, fighterEvent(E::EID_FIGHTER_ENERGY_CHAGNED),
         "OnFighterEnergyChanged true 9 1000 1000 0 0"},
        {"energy, boss battle boss", B, none, false, K::Npc, true, 1, fighterEvent(E::EID_FIGHTER_ENERGY_CHAGNED), ""},
        {"buff, normal", M, none, false, K::Hero, false, 0, buff(E::EID_SHOW_BUFF_ICON), ""},
        {"buff, normal boss fight", M, none, true, K::Hero, false, 0, buff(E::EID_SHOW_BUFF_ICON),
         "OnShowBossBuff 9 true icon 2 false"},
        {"buff, versus", V, none, false, K::Hero, false, 0, buff(E::EID_SHOW_BUFF_ICON),
         "OnShowBossBuff 1 9 true icon 2"},
        {"buff gone, boss", B, none, false, K::Hero, false, 0, buff(E::EID_REMOVE_BUFF_ICON),
         "OnRemoveBossBuff 9 true icon"},
        {"buff gone, time", T, none, false, K::Hero, false, 0, buff(E::EID_REMOVE_BUFF_ICON),
         "OnRemoveBossBuff 1 9 true icon"},
        {"cool-down", M, none, false, K::Hero, false, 0, cd, ""},
        {"cool-down, boss fight", M, none, true, K::Hero, false, 0, cd, "OnRefreshSkillCD true 3 1.5 6 false"},
        {"show fighter, normal", M, none, false, K::Hero, false, 0, fighterEvent(E::EID_SHOW_FIGHTER),
         "OnShowFighter 9 false"},
        {"show fighter, boss", B, none, false, K::Hero, false, 0, fighterEvent(E::EID_SHOW_FIGHTER), "OnShowFighter 9"},
        {"ui visible, normal", M, none, false, K::Hero, false, 0, flag(E::EID_BattleUI_Visible, false),
         "OnBattleUIVis false"},
        {"ui visible, boss", B, none, false, K::Hero, false, 0, flag(E::EID_BattleUI_Visible, false), ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Begin(c.mode, c.sub);
        // The field must be marked before the event goes out, since the mark decides whether the
        // handler calls Lua.
        battle->Field()->set_killBoss(c.killBoss);
        const auto fighter = battle->AddFighter(Actor(c.kind, 9, c.boss), c.side);
        c.send(fighter);
        EXPECT_EQ(Calls(), c.expected);
        // The battle is ended after the calls were compared, so calls made while shutting down do
        // not count for this row; Begin empties the list for the next.
        BattleMgr::Instance()->ShutDownCurrentBattle(true);
    }
    // A failed Lua call logs a line with CallLua, and the log is not cleared between rows, so this
    // one count covers the whole table.
    EXPECT_EQ(log.Count(engine::LogType::Error, "CallLua"), 0);
}

TEST_F(BattleMgrLuaTest, TheManagerHoldsItsListenersUntilDisposed) {
    BattleMgr* mgr = BattleMgr::Instance();
    EXPECT_EQ(mgr->ListenerCount(), BattleMgr::kListenerCount);
    const auto battle = Begin(BattleMode::Normal);
    // Events that touch no Lua table.
    EventMgr::DispatchEvent(
        CoreEvent<std::vector<ValType>>(ECoreEventType::EID_Click_Challenge, std::vector<ValType>{{9, 20}}));
    EXPECT_TRUE(battle->ChallengeBoss);
    EXPECT_EQ(battle->FindBattleFactor(9), 20);
    EventMgr::DispatchEvent(CoreEvent<engine::Vector2>(ECoreEventType::EID_START_MOVE_MOUSE, engine::Vector2()));
    EXPECT_TRUE(mgr->IsRotatingCam);
    EventMgr::DispatchEvent(CoreEvent<engine::Vector2>(ECoreEventType::EID_END_MOVE_MOUSE, engine::Vector2()));
    EXPECT_FALSE(mgr->IsRotatingCam);
    mgr->Dispose();
    EXPECT_EQ(mgr->ListenerCount(), 0u);
    // This event makes a call while the listeners are in place, as the table above shows, so an
    // empty list means they are gone.
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, true));
    EXPECT_EQ(Calls(), "");
}

TEST_F(BattleMgrLuaTest, AListenerThatDisposesTheManagerOrTheBattleMidDispatchIsSafe) {
    BattleMgr* mgr = BattleMgr::Instance();
    auto battle = Begin(BattleMode::Normal);
    // A listener ahead of the manager's disposes it: the manager's own is skipped.
    const EventMgr::CoreEventDelegate<bool> disposer([](const CoreEvent<bool>&) { BattleMgr::Instance()->Dispose(); });
    EventMgr::AddEventListener(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, disposer);
    mgr->Start(); // its listeners again, now after the disposer
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, true));
    // The dispatch was already under way when the disposer ran; the manager's listener, next in
    // line, must not be called on the disposed manager.
    EXPECT_EQ(Calls(), "");
    EXPECT_EQ(mgr->ListenerCount(), 0u);
    EventMgr::RemoveEventListener(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, disposer);
}

TEST_F(BattleMgrLuaTest, LuaThatEndsTheBattleMidCallLeavesTheHandlerSafe) {
    BattleMgr* mgr = BattleMgr::Instance();
    auto battle = Begin(BattleMode::Normal);
    // Lua ends the battle inside the call; the handler goes on without it.
    battle->mIsLoadingActor = true;
    battle->AddFighter(Actor(FixtureActor::Kind::Hero, 1), 0);
    lua.Run("hooks.NotifyLoadingStatus = function() TestShutDown() end");
    std::weak_ptr<SubBattle> watched = battle;
    // With the test's own pointer gone, the manager and the running handler are what can still
    // hold the battle; its expiry below shows that both have let go.
    battle.reset();
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_FIGHTERS_LOAD_OK, true));
    // A battle that is loading actors reports a status, where the table's team-loaded row, without
    // that flag, reports the end. No second call follows once Lua has ended the battle.
    EXPECT_EQ(Calls(), "NotifyLoadingStatus 1");
    EXPECT_EQ(mgr->mBattle, nullptr);
    EXPECT_TRUE(watched.expired());
}

TEST_F(BattleMgrLuaTest, AMissingFunctionOrALuaErrorLogsOneLineAndTheCallerGoesOn) {
    const auto battle = Begin(BattleMode::Normal);
    // One function throws, one is there and harmless, and OnBossInRage is missing, so both ways of
    // failing can be set off.
    BattleMgr::Instance()->mLuaBattleMgr = lua.Run<luabind::LuaTable>(
        "return {OnContinueBattle = function() error('boom') end, OnBattleUIVis = function() end}");
    log.Clear();
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, true));
    EXPECT_EQ(log.Count(engine::LogType::Error, "CallLua"), 1);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "OnContinueBattle failed"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "boom"));
    log.Clear();
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BOSS_IN_RAGE, true));
    // A missing function is reported in the same way as one that throws: one line, with the
    // function's name.
    EXPECT_EQ(log.Count(engine::LogType::Error, "CallLua"), 1);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "OnBossInRage failed"));
    // No table: nothing, and nothing logged.
    BattleMgr::Instance()->mLuaBattleMgr = {};
    log.Clear();
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_BOSS_IN_RAGE, true));
    // Counted without a text filter: an empty slot must log no error of any kind.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    EXPECT_EQ(BattleMgr::Instance()->mBattle, battle);
}

TEST_F(BattleMgrLuaTest, ResultCallsPerKind) {
    // The stamp handed to Lua comes from this clock, so it is held at one second to make the
    // expected text exact.
    DateTimeUtil::set_Clock(
        []() noexcept { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); });
    BattleMgr* mgr = BattleMgr::Instance();
    struct Case {
        const char* what;
        BattleMode mode;
        std::function<void()> call;
        const char* expected;
    };
    const Case cases[] = {
        {"win, normal", BattleMode::Normal, [mgr] { mgr->OnBattleWin(true); },
         "OnBattleWin true 2.5 0 0 false 1700000000"},
        {"win, boss", BattleMode::Boss, [mgr] { mgr->OnBattleWin(false); }, "OnBattleWin"},
        {"win, time", BattleMode::Time, [mgr] { mgr->OnBattleWin(false); }, "OnBattleWin 2 false 1700000000 list#1"},
        {"failed, normal", BattleMode::Normal, [mgr] { mgr->OnBattleFailed(true, 0, 0, true); },
         "OnBattleFailed true false"},
        {"failed, versus", BattleMode::Versus, [mgr] { mgr->OnBattleFailed(false, 0, 0, true); }, "OnBattleFailed"},
        {"failed, time", BattleMode::Time, [mgr] { mgr->OnBattleFailed(false, 300, 40, false); },
         "OnBattleFailed 2 list#1 300 40"},
        {"forced, normal", BattleMode::Normal, [mgr] { mgr->OnBattleForceStop(false); },
         "OnForceBattleFailed false false"},
        {"forced, time", BattleMode::Time, [mgr] { mgr->OnBattleForceStop(false); }, "OnForceBattleFailed"},
        {"forced, boss", BattleMode::Boss, [mgr] { mgr->OnBattleForceStop(false); }, ""},
        {"end, normal with an end info", BattleMode::Normal, [mgr] { mgr->OnBattleEnd(0, true); },
         "OnBattleEnd false 2.5 false true"},
        {"end, normal without one", BattleMode::Normal, [mgr] { mgr->OnBattleEnd(0, std::nullopt); },
         "OnBattleEnd false 2.5 false false"},
        {"end, boss", BattleMode::Boss, [mgr] { mgr->OnBattleEnd(2, std::nullopt); }, "OnBattleEnd 2"},
        {"end, time", BattleMode::Time, [mgr] { mgr->OnBattleEnd(0, std::nullopt); }, "OnBattleEnd false"},
        {"replay end, versus", BattleMode::Versus, [mgr] { mgr->OnReplayEnd(); }, "OnReplayEnd"},
        {"fighting start, normal", BattleMode::Normal, [mgr] { mgr->OnFightingStart(); }, "OnFightingStart false"},
        {"fighting start, boss", BattleMode::Boss, [mgr] { mgr->OnFightingStart(); }, ""},
        {"statistics, versus", BattleMode::Versus, [mgr] { mgr->RefreshStatistics(); }, "RefreshStatistics"},
        {"statistics, boss", BattleMode::Boss, [mgr] { mgr->RefreshStatistics(); }, ""},
        {"log cleared, normal", BattleMode::Normal, [mgr] { mgr->ClearBattleLog(); }, "ClearBattleLog"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Begin(c.mode);
        // Where a normal call passes the fighting time it is 2.5, while the time battle's win and
        // failure pass a whole 2. The one hero added below makes their list#1.
        battle->Field()->FightingTime = 2.5f;
        battle->Field()->mBattleFrame = 60;
        battle->AddFighter(Actor(FixtureActor::Kind::Hero, 1), 0);
        c.call();
        EXPECT_EQ(Calls(), c.expected);
        mgr->ShutDownCurrentBattle(true);
    }
    // A time win files the battle's record under the stamp Lua gets; a second in the same second the next.
    for (int i = 0; i < 2; ++i) {
        const auto battle = Begin(BattleMode::Time);
        battle->RecorderStr = "record" + std::to_string(i);
        mgr->OnBattleWin(false);
        mgr->ShutDownCurrentBattle(true);
    }
    // Begin emptied the list for the second battle, so just its call is left. The stamp 1700000000
    // was taken by the first, hence 1700000001, and it is list#0 because no fighter joined.
    EXPECT_EQ(Calls(), "OnBattleWin 0 false 1700000001 list#0");
    EXPECT_EQ(lua.Run<std::string>("return LuaBattleBridge.GetBattleRecord(1700000000)"), "record0");
    EXPECT_EQ(lua.Run<std::string>("return LuaBattleBridge.GetBattleRecord(1700000001)"), "record1");
    // Reading takes the record out, so a script can fetch each one once.
    EXPECT_TRUE(lua.Check("return LuaBattleBridge.GetBattleRecord(1700000001) == nil"));
    // Takes the fixed clock away again, as it is static and would outlast this test.
    DateTimeUtil::set_Clock(nullptr);
}

// Players of the team get an entry, in joining order: the pet, the monster and the hero on side 1
// are left out, while a hero whose life share is 0 stays in.
TEST_F(BattleMgrLuaTest, TheTimeListHoldsPlayersOnlyWithSharesCappedAndZeroForAZeroMaximum) {
    const auto battle = Begin(BattleMode::Time);
    const auto full = battle->AddFighter(Actor(FixtureActor::Kind::Hero, 1), 0);
    full->MaxSp = 100;
    // 100 / 100 is already 1, and the restore share of 0.5 comes on top, so this fighter needs the
    // cap.
    full->set_Sp(100.0f);
    const auto half = battle->AddFighter(Actor(FixtureActor::Kind::Fellow, 2), 0, 1000);
    half->set_Life(333);
    half->MaxSp = 0;
    const auto dead = battle->AddFighter(Actor(FixtureActor::Kind::Hero, 3), 0);
    // A maximum of 0 must not be divided by: the share is given as 0, where a float division would
    // yield infinity or no number.
    dead->MaxLife = 0;
    battle->AddFighter(Actor(FixtureActor::Kind::Pet, 4), 0);
    battle->AddFighter(Actor(FixtureActor::Kind::Npc, 5), 0);
    battle->AddFighter(Actor(FixtureActor::Kind::Hero, 6), 1);
    const auto list = BattleMgr::Instance()->TimeBattleFighterParams(0.5f);
    ASSERT_EQ(list.size(), 3u);
    EXPECT_EQ(list[0]->uid, 1);
    EXPECT_EQ(list[0]->hpPercent, 1.0f);
    EXPECT_EQ(list[0]->spPercent, 1.0f); // the restore share cannot lift it above 1
    // 333 / 1000 = 0.333 comes out as 0.34, so life shares are rounded up to the next hundredth;
    // rounding to the nearest would give 0.33.
    EXPECT_EQ(list[1]->hpPercent, 0.34f);
    EXPECT_EQ(list[1]->spPercent, 0.5f); // a maximum of 0 gives 0, plus the share
    EXPECT_EQ(list[2]->hpPercent, 0.0f);
    EXPECT_EQ(BattleMgr::Instance()->TimeBattleFighterParams(0.0f)[1]->spPercent, 0.0f);
}

TEST_F(BattleMgrLuaTest, StatisticsAndTheLogReachLua) {
    const auto battle = Begin(BattleMode::Normal);
    const auto f = battle->AddFighter(Actor(FixtureActor::Kind::Hero, 1), 0);
    battle->StartStatistics();
    const auto s = battle->BattleStatistics->GetFighterStatistics(f);
    // 30 and 10 make a damage of 40. The parts are measured against the largest part, not the
    // total: 30 / 30 = 1 and 10 / 30 = 1/3, where the total would give 0.75 and 0.25.
    s->basedamage = 30;
    s->naturedamage = 10;
    s->mDirty = true;
    battle->BattleStatistics->AnalyzeData();
    EXPECT_EQ(Calls(), "RefreshStatistics");
    // FailedChecks gives the names of the expect lines that failed, so an empty string means that
    // all of them passed. Lists count from 1 in Lua, and entry 3 is the one with skill type 2. A
    // side without fighters has no list at all: EnemyStatistics is nil.
    EXPECT_EQ(lua.FailedChecks(R"(
        local s = LuaBattleBridge.GetBattleStatistics(1, 0)
        expect("has", LuaBattleBridge.HasStatistics(1, 0) and s.Exist)
        expect("none", LuaBattleBridge.GetBattleStatistics(3, 0) == nil and not LuaBattleBridge.HasStatistics(4, 5))
        local f = s.FriendStatistics[1]
        expect("one", #s.FriendStatistics == 1 and s.EnemyStatistics == nil)
        expect("damage", f.damage == 40 and f.damagePercent == 1 and f.basedamagePercent == 1)
        expect("nature", math.abs(f.naturedamagePercent - 1 / 3) < 1e-6)
        expect("dirty", f.Dirty == false)
        f.heal = 7
        f.Dirty = true
        expect("skills", #f.skillStatistics == 5 and f.skillStatistics[3].skillType == 2)
        local info = OutputInfo.New(OutputType.Damage)
        expect("info", info.type == 4 and #info.timeStr == 8 and info.val == nil and info.casterName == "")
        info.val = "12"
        expect("val", info.val == "12")
        local sk = SkillStatistics.New()
        sk:Casting(1.5) sk:AddCreateCnt() sk:AddCreateCnt()
        expect("skill", sk.cnt == 1 and sk.castingTimeList[1] == 1.5 and sk.createdCnt == 2)
        sk:ResetCreateCnt()
        expect("reset", sk.createdCnt == 0)
        expect("log", #LuaBattleBridge.GetBattleLog() == 0)
    )"),
              "");
    // Lua wrote the 7 and the mark into this very object, not into a copy of it.
    EXPECT_EQ(s->heal, 7);
    EXPECT_TRUE(s->Dirty());
    BattleMgr::Instance()->ShutDownCurrentBattle(true);
    // Before the shutdown the log was there with no lines; afterwards it is nil, so a script has
    // to test for it before taking its length.
    EXPECT_TRUE(lua.Check("return LuaBattleBridge.GetBattleLog() == nil"));
    // Mode 4 and 0 set nothing.
    lua.Run("LuaBattleBridge.SetLuaBattleMgr(4, rec) LuaBattleBridge.SetLuaBattleMgr(0, rec)");
    // The shutdown has emptied the slots that Begin filled, and modes 4 and 0 are no way to fill
    // them again.
    EXPECT_FALSE(BattleMgr::Instance()->mLuaTimeBattleMgr.IsValid());
    EXPECT_FALSE(BattleMgr::Instance()->mLuaBattleMgr.IsValid());
}

TEST_F(BattleMgrLuaTest, EachLogLineOfANormalBattleRefreshesItsTable) {
    const auto battle = Begin(BattleMode::Normal);
    const auto hero = battle->AddFighter(Actor(FixtureActor::Kind::Hero, 1), 0);
    const auto wolf = battle->AddFighter(Actor(FixtureActor::Kind::Npc, 2), 1);
    battle->StartOutput();
    // Cleared after StartOutput, so lines written while starting are not counted with the two
    // below.
    lua.Run("calls = {}");
    battle->Output(OutputType::Damage, hero, wolf, std::string("Slash"), 120);
    battle->Output(OutputType::Heal, hero, hero, std::string("Mend"), 30);
    EXPECT_EQ(Calls(), "OnRefreshBattleOutput|OnRefreshBattleOutput");
    EXPECT_TRUE(lua.Check("return #LuaBattleBridge.GetBattleLog() >= 2")); // long lines wrap

    // Another kind's lines reach no table.
    const auto boss = Begin(BattleMode::Boss);
    const auto other = boss->AddFighter(Actor(FixtureActor::Kind::Hero, 3), 0);
    boss->StartOutput();
    lua.Run("calls = {}");
    boss->Output(OutputType::Damage, other, other, std::string("Slash"), 1);
    // The boss slot does hold the recorder, so the silence comes from the battle's kind and not
    // from an empty slot.
    EXPECT_EQ(Calls(), "");
}

TEST_F(BattleMgrLuaTest, TheSampleTableRegistersItselfAndLogsEveryCall) {
    std::ifstream in(std::string(RPG_SOURCE_DIR) + "/content/sample/Assets/Content/Lua/SampleBattleMgr.lua");
    const std::string script((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // A file that cannot be opened reads as empty text, and the test stops here rather than run an
    // empty script.
    ASSERT_FALSE(script.empty());
    const auto battle = Begin(BattleMode::Normal);
    // Begin put the recorder here; with the slot emptied, a table found after the script has run
    // was put there by the script.
    BattleMgr::Instance()->mLuaBattleMgr = {};
    // Wrapped in a function, the script's return value ends up in sample. The line break before
    // end matters: a comment on the script's last line would otherwise swallow it.
    lua.Run("sample = (function() " + script + "\nend)()");
    const auto table = lua.Run<luabind::LuaTable>("return sample");
    EXPECT_TRUE(BattleMgr::Instance()->mLuaBattleMgr == table);
    log.Clear();
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME, 7));
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME, 6));
    // calls is here the sample's own tally by function name, not the recorder's list; two events
    // make 2.
    EXPECT_TRUE(lua.Check("return sample.calls.OnShowBossRageLeftTime == 2"));
    EXPECT_EQ(log.Count(engine::LogType::Error, "CallLua"), 0);
}

} // namespace
} // namespace rpg
