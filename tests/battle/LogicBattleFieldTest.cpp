// The normal battle's field and its states on a normal battle without a loaded scene: the
// state values and their queries, the dialogue, the boss rage timer, drops, the win and end
// phases, the forced end, the states no transition reaches, focus points and summon positions,
// as the battle manager and a recording Lua table see them.
#include "actors/ActorData.h"
#include "app/GameMgr.h"
#include "app/LuaMgr.h"
#include "battle/BattleMgr.h"
#include "battle/BattleStepHash.h"
#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleFieldStates.h"
#include "battle/LogicBattleStartInfo.h"
#include "battle/LuaBattleBridge.h"
#include "battle/SpawnPointCfg.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/GlobalConfig.h"
#include "skills/TriggerBuffData.h"
#include "tests/fixtures/ConfigContent.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/LuaState.h"
#include "ui/UIMgr.h"

#include "platform/engine/Random.h"
#include "platform/lua/Class.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::EventRecorder;
using rpgtest::FixtureActor;
using S = LogicBattleFieldStateType;
using K = FixtureActor::Kind;

// Drives a battle field one fixed step at a time and checks what it leaves behind: its state, the
// events it sends, the Lua calls it makes and the flags on battle, level and fighters. The usual
// order is Globals when configured values matter, Battle for the battle and roster, Field to
// attach a field, Add for fighters, then set_CurrentState and repeated Update calls. The battle
// manager, the configuration statics and the event listeners are shared state, so loops that build
// a battle per case detach it from the manager afterwards. Waits are asserted as counts of 1/30 s
// steps.
constexpr float kStep = 1.0f / 30.0f;

// A record with a position value (1 to 3 the front row, 4 on the back row).
class RowActor : public FixtureActor {
public:
    RowActor(K kind, std::int64_t id, int positionValue) : FixtureActor(kind, id), m_position(positionValue) {}
    [[nodiscard]] std::int32_t PositionValue() const override { return m_position; }

private:
    int m_position;
};

// The boss flag matters to the Fighting state, which picks the flagged enemy as its rage target. A
// boss field can still be won against an unflagged enemy, so tests set the flag only where the
// boss itself is looked up.
std::shared_ptr<FixtureActor> Actor(K kind, std::int64_t id, bool boss = false) {
    auto actor = std::make_shared<FixtureActor>(kind, id, 0, "F" + std::to_string(id));
    actor->set_IsBoss(boss);
    return actor;
}

// A level of no map (no table row), with what the test sets.
std::shared_ptr<LevelItem> Level() {
    auto level = std::make_shared<LevelItem>(0, 0);
    // The wait in Win for a boss fight. Fifteen steps make 0.500 s and sixteen make 0.533 s, so
    // the state ends on step 16, and the spare 0.01 s keeps float rounding from moving that count.
    level->bossDelayEndTime = 0.51f;
    // The same wait for a wave: six steps make 0.200 s, seven make 0.233 s, so it ends on step 7.
    // Changing either delay changes the step counts asserted in the win and end tests.
    level->monsterDelayEndTime = 0.21f;
    return level;
}

// Shared set-up for every test here. Battle, Field and Add depend on one another: Field needs a
// battle, and Add dereferences both the battle's roster and its current field, so calling Add
// before Field would follow a null field.
class LogicBattleFieldTest : public rpgtest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        log.Silence();
        lua.RegisterSystem();
        // Gives Lua a way to shut the battle down from inside a callback. The last handler test
        // hooks it to the end report, so the shutdown happens while the field is still in its own
        // call.
        luabind::Function(lua, "TestShutDown", [] { BattleMgr::Instance()->ShutDownCurrentBattle(true); });
        // The recorder script supplies the Lua globals used below: rec, the table given to the
        // battle as its manager; calls, the list of what was heard; and hooks, functions run when
        // a named call arrives.
        lua.Run(rpgtest::kLuaCallRecorder);
        (void)LuaMgr::Instance();
        (void)BattleMgr::Instance();
        // Both singletons are created before this frame, because the frame is what runs the
        // manager's start. Without it the manager would not be listening when the first battle is
        // set up.
        RunFrames(1); // the manager's start: its listeners
    }

    void TearDown() override {
        // Configuration lives in statics and would outlast the test. Dropping it here lets tests
        // that never call Globals run without a predecessor's values.
        ConfigMgr::ResetStatics();
        BattleTest::TearDown();
    }

    // The global values: 3 the rage time, 20 the money drops, 31 and 52 the end waits, 166
    // the replay's win delay.
    void Globals(int rage = 60, int moneyDrops = 3, float bossWait = 0.4f, float waveWait = 0.1f, int replayDelay = 0) {
        // Integer settings go in the IVal column and float settings in FVal, so the number of
        // commas before a value decides which column it lands in. With the defaults, row 31
        // becomes "31,,0.400000," and row 3 becomes "3,60,,".
        content.Table("GlobalCfg", "test table\nid,IVal,FVal,SVal\n3," + std::to_string(rage) + ",,\n20," +
                                       std::to_string(moneyDrops) + ",,\n31,," + std::to_string(bossWait) + ",\n52,," +
                                       std::to_string(waveWait) + ",\n166," + std::to_string(replayDelay) + ",,\n");
        content.Table("TestPlaceholderCfg", "test table\nid,v\n1,1\n");
        content.Xml("TestPlaceholderXml", "<Placeholder/>");
        content.Install();
        (void)ConfigMgr::Instance();
        // Installing the tables only supplies the content; the Instance call before this line is
        // what makes the manager load it. The check catches a malformed table here rather than as
        // a strange wait later.
        ASSERT_TRUE(ConfigMgr::InitFinished());
    }

    // A normal battle with a roster, seeded, as the manager's battle; its Lua table records.
    std::shared_ptr<LogicBattle> Battle(int seed = 7) {
        auto battle = std::make_shared<LogicBattle>(
            LogicBattleStartInfo(0, 0, false), true,
            std::vector<BattleEndCondition>{{Constants::EndBattle_By_UndeadCount, Constants::ResultType_Normal}});
        // The roster takes the shared pointer to its battle, so it can only be made once the
        // battle exists. Add files every fighter through it.
        battle->FighterMgr = std::make_shared<FighterManager>(battle);
        battle->SetRandSeed(seed);
        // Attached by hand in place of the manager's own start of a battle. The manager then holds
        // the battle too, which is why loops set mBattle back to null before the next case.
        BattleMgr::Instance()->mBattle = battle;
        LuaBattleBridge::SetLuaBattleMgr(1, lua.Run<luabind::LuaTable>("return rec"));
        return battle;
    }

    // A field of the level made as the scene makes one, as the battle's current field.
    static std::shared_ptr<LogicBattleField> Field(const std::shared_ptr<LogicBattle>& battle,
                                                   const std::shared_ptr<LevelItem>& level, bool boss) {
        // This must come before the constructor. The field reads the pending challenge while it is
        // being made and clears it, so setting the flag afterwards would give a wave field and
        // leave the challenge waiting for the next one.
        battle->ChallengeBoss = boss;
        auto field = std::make_shared<LogicBattleField>(battle, level);
        battle->SetBattleField(field);
        return field;
    }

    // A spawned, idle fighter on the field, filed in the roster as the roster files it.
    static std::shared_ptr<Fighter> Add(const std::shared_ptr<LogicBattle>& battle,
                                        const std::shared_ptr<ActorData>& actor, int side,
                                        engine::Vector3 pos = engine::Vector3::zero(), std::int64_t life = 1000) {
        // Skips the real spawn and fills in by hand the parts the field reads: side, spawned flag,
        // life, idle state and position. Side 0 is the team, and any other value is filed as an
        // enemy.
        auto fighter = std::make_shared<Fighter>(battle->FighterMgr);
        fighter->set_Actor(actor);
        fighter->set_TeamSide(side);
        fighter->IsSpawned = true;
        FighterManager& roster = *battle->FighterMgr;
        if (side == 0) {
            // A team member sits in three roster lists: the whole team, then heroes or pets, then
            // all fighters. An enemy sits in two. Missing one would hide the fighter from code
            // that walks that list.
            roster.mTeamFigters.push_back(fighter);
            (actor->IsPet() ? roster.mTeamPetFighters : roster.mTeamHeroFighters).push_back(fighter);
        } else {
            roster.mEnemyFighters.push_back(fighter);
        }
        roster.mAllFighters.push_back(fighter);
        // The roster and the field keep separate lists. The field's own list is the one that must
        // be empty once a finished field has gone idle.
        battle->CurBattleField()->AddFighter(fighter);
        fighter->MaxLife = life;
        fighter->set_Life(life);
        fighter->ForceIdle();
        // Placed last, after the forced idle, so the position the focus and drop tests rely on is
        // the final word of the set-up.
        fighter->set_Position(pos);
        return fighter;
    }

    // Joins the recorded calls in the order they were heard, so comparing find positions in the
    // text compares the order of the calls.
    std::string Calls() { return lua.Run<std::string>("return table.concat(calls, '|')"); }
    // Starts a fresh list. Tests call it after their set-up, because entering a state can itself
    // report to Lua and would otherwise be mistaken for the result of the action under test.
    void ClearCalls() { lua.Run("calls = {}"); }

    rpgtest::LuaState lua;
    rpgtest::ConfigContent content;
};

// Sets every state value on a fresh boss field and reads it back through the field's queries. A
// challenge can still turn the field into a boss fight only while it is without a state, in the
// dialogue or searching; from Start on it is refused.
TEST_F(LogicBattleFieldTest, TheThirteenValuesAnswerTheFieldsQueries) {
    struct Case {
        S value;
        // Equals the value set, except for Prepare: it has no creator, so the field ends up
        // without a state and reads back 0, the same as None.
        int current; // what the field reads back
        bool fighting;
        bool canKillBoss;
        bool idle;
    };
    const Case cases[] = {
        {S::None, 0, false, true, true},
        {S::DialogBeforeSearch, 1, false, true, false},
        {S::Search, 2, false, true, false},
        {S::Start, 3, false, false, false},
        {S::Prepare, 0, false, true, true}, // no creator: no state
        {S::BossIntro, 5, false, false, false},
        {S::BossIntroPrepare, 6, false, false, false},
        {S::StartingFight, 7, false, false, false},
        {S::Fighting, 8, true, false, false},
        {S::Win, 9, false, false, false},
        {S::Failed, 10, false, false, false},
        {S::End, 11, false, false, false},
        {S::EditorFighting, 12, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.value));
        const auto battle = Battle();
        // A boss field: the wave's search would look for the scene's wave group.
        const auto field = Field(battle, Level(), true);
        // One living fighter on each side keeps the fighting states from being entered on an empty
        // field.
        Add(battle, Actor(K::Hero, 1), 0);
        Add(battle, Actor(K::Npc, 2), 1);
        field->set_CurrentState(c.value);
        EXPECT_EQ(field->CurrentFieldState(), c.current);
        EXPECT_EQ(field->IsFightingState(), c.fighting);
        EXPECT_EQ(field->CanKillBoss(), c.canKillBoss);
        EXPECT_EQ(field->IsIdleState(), c.idle);
        EXPECT_EQ(battle->IsFighting(), c.fighting);
        // Releases the manager's hold on this case's battle, so the next case starts with only its
        // own.
        BattleMgr::Instance()->mBattle = nullptr;
    }
}

// Setting the current value again must not rebuild the state or restart its frame count, while a
// real change replaces the object and sets the count to 0.
TEST_F(LogicBattleFieldTest, TheSetterKeepsTheSameStateAndResetsTheFrameOnAChange) {
    const auto battle = Battle();
    const auto field = Field(battle, Level(), true);
    Add(battle, Actor(K::Hero, 1), 0);
    Add(battle, Actor(K::Npc, 2), 1);
    field->set_CurrentState(S::EditorFighting);
    const auto first = field->State();
    field->Update(kStep);
    field->Update(kStep);
    EXPECT_EQ(field->mCurrentStateFrame, 2);
    // Two updates give frame 2 and 2/30 = 0.067 s. Fighting time is read off the frame count, so
    // anything that reset the frame in mid-fight would also reset the time.
    EXPECT_FLOAT_EQ(field->FightingTime, 2.0f / 30.0f); // fighting time follows the state frame
    field->set_CurrentState(S::EditorFighting);
    EXPECT_EQ(field->State(), first); // the same value: nothing
    EXPECT_EQ(field->mCurrentStateFrame, 2);
    field->set_CurrentState(S::BossIntroPrepare);
    EXPECT_NE(field->State(), first);
    EXPECT_EQ(field->mCurrentStateFrame, 0);
    // The old state is dropped even though nothing replaces it. The setter therefore does not keep
    // the last valid state when it is asked for one it cannot make.
    field->set_CurrentState(S::Prepare); // no creator: the field is left without a state
    EXPECT_EQ(field->State(), nullptr);
    EXPECT_TRUE(field->IsIdleState());
    field->set_CurrentState(S::None); // None without a state: nothing
    EXPECT_EQ(field->State(), nullptr);
}

// The same level gives two kinds of field depending on the battle's pending challenge at
// construction. A wave field takes no enemy records from the level, even though the level has a
// boss and monsters.
TEST_F(LogicBattleFieldTest, InitTakesThePendingChallengeAndTheBossFightsRecords) {
    const auto battle = Battle();
    auto level = Level();
    level->mBossActor = Actor(K::Npc, 50, true);
    level->mMonsters = std::vector<std::shared_ptr<ActorData>>{Actor(K::Npc, 51), Actor(K::Npc, 52)};

    const auto wave = Field(battle, level, false);
    EXPECT_FALSE(wave->killBoss());
    EXPECT_TRUE(wave->EnemyActors().empty());
    EXPECT_TRUE(wave->DisableWaitFighterReadyOnWin());

    const auto boss = Field(battle, level, true);
    EXPECT_TRUE(boss->killBoss());
    EXPECT_FALSE(battle->ChallengeBoss); // consumed by the field
    // The boss's record comes first and the level's monsters follow in their own order: 50, 51,
    // 52. That makes three records with 52 at index 2.
    ASSERT_EQ(boss->EnemyActors().size(), 3u);
    EXPECT_EQ(boss->EnemyActors()[0], level->mBossActor);
    EXPECT_EQ(boss->EnemyActors()[2]->mId, 52);
    EXPECT_EQ(boss->Name(), "LogicBattleField");
    EXPECT_EQ(boss->Size(), engine::Vector3(8, 0, 10));
}

// The dialogue state is entered whether or not the level has a dialogue. Without one it passes on
// in the first step and never listens; with one it waits until its own id is reported, ignoring
// the ids of other stories.
TEST_F(LogicBattleFieldTest, TheDialogueWaitsForItsOwnStoryIdAndStopsListening) {
    struct Case {
        const char* what;
        int dlgId;
        std::vector<int> reports; // 1017 payloads, one before each step after the first
        int searchAfter;          // the step that enters Search; 0 for none within 5
    };
    const Case cases[] = {
        {"no dialogue", 0, {}, 1},
        {"another story only", 7, {8, 8, 8, 8}, 0},
        {"its story at the third step", 7, {8, 7}, 3},
    };
    // Forwards the story call into the recorder, so that it shows up in Calls next to the battle's
    // own calls.
    lua.Run("function story(...) rec:story(...) end");
    GameMgr::Instance()->SetLuaPlayStoryFunc(lua.Run<luabind::LuaFunction>("return story"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Battle();
        auto level = Level();
        level->mDlgId = c.dlgId;
        const auto field = Field(battle, level, true);
        ClearCalls();
        field->Start();
        ASSERT_EQ(field->CurrentState(), S::DialogBeforeSearch);
        // The story function hears the dialogue id and 0, and only for a dialogue.
        EXPECT_EQ(Calls(), c.dlgId > 0 ? "story obj 7 0" : "");
        const auto state = std::dynamic_pointer_cast<LogicBattleFieldStateDialogBS>(field->State());
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->Listening(), c.dlgId > 0);
        int searchAt = 0;
        for (int step = 1; step <= 5 && searchAt == 0; ++step) {
            // Nothing is reported before step 1, and reports[step - 2] goes out before each later
            // step. With {8, 7}, story 8 comes before step 2 and is ignored, and story 7 comes
            // before step 3, which then enters Search.
            if (step >= 2 && static_cast<std::size_t>(step - 2) < c.reports.size()) {
                EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_Dialogue_Finished, c.reports[step - 2]));
            }
            field->Update(kStep);
            if (field->CurrentState() == S::Search) {
                searchAt = step;
            }
        }
        EXPECT_EQ(searchAt, c.searchAfter);
        // The test still holds the state object after the field has left it, so this shows that
        // leaving removes the listener, not merely that the object was destroyed.
        EXPECT_EQ(state->Listening(), searchAt == 0 && c.dlgId > 0);
        EXPECT_EQ(EventMgr::HasEventListeners(ECoreEventType::EID_Dialogue_Finished), searchAt == 0 && c.dlgId > 0);
        BattleMgr::Instance()->mBattle = nullptr;
        // In the case that never leaves the dialogue, the state is still listening here. It has to
        // go with its field, because the next case checks that no listener for this event is left
        // at all.
        battle->SetBattleField(nullptr);
    }
}

// The field is thrown away while its dialogue is still waiting, so the state's leave step never
// runs. Destroying the state must then unregister the listener, or a later report would call into
// a dead object.
TEST_F(LogicBattleFieldTest, ADialogueStateDestroyedWithoutLeavingTakesItsListenerWithIt) {
    auto battle = Battle();
    auto level = Level();
    level->mDlgId = 7;
    auto field = Field(battle, level, true);
    field->Start();
    ASSERT_TRUE(EventMgr::HasEventListeners(ECoreEventType::EID_Dialogue_Finished));
    // Every holder has to let go before the state is destroyed: the battle's current field, the
    // manager's battle and both local pointers. One remaining hold would keep the listener
    // registered and fail the check below.
    battle->SetBattleField(nullptr);
    BattleMgr::Instance()->mBattle = nullptr;
    field.reset();
    battle.reset();
    EXPECT_FALSE(EventMgr::HasEventListeners(ECoreEventType::EID_Dialogue_Finished));
    // A late report reaches nobody.
    EXPECT_TRUE(EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_Dialogue_Finished, 7)));
}

// Follows the rage timer of a 60 s fight. The warning comes ten seconds early, at 50 s or step
// 1500, and the countdown runs from there. At step 1800 the rage buff takes over, and once the
// boss carries the rage status the countdown is sent again.
TEST_F(LogicBattleFieldTest, TheRageTimerAnnouncesCountsDownAndCastsUntilTheStatusIsSet) {
    Globals(60);
    const auto battle = Battle();
    const auto field = Field(battle, Level(), true);
    Add(battle, Actor(K::Hero, 1), 0);
    const auto boss = Add(battle, Actor(K::Npc, 2, true), 1);
    EventRecorder events;
    events.Listen<bool>(ECoreEventType::EID_BEGIN_BOSS_RAGE_TIME);
    events.ListenData<int>(ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME,
                           [](const CoreEvent<int>& e) { return std::to_string(e.Data()); });
    // Fighters are added before this, because the state picks its boss and reads the rage time
    // when it is entered. The two checks after it look at exactly those values.
    field->set_CurrentState(S::Fighting);
    const auto fighting = std::dynamic_pointer_cast<LogicBattleFieldStateFighting>(field->State());
    ASSERT_NE(fighting, nullptr);
    EXPECT_EQ(fighting->boss, boss);
    EXPECT_FLOAT_EQ(fighting->bossRangBeginTime, 60.0f);
    std::vector<std::vector<EventRecorder::Entry>> at; // the events of steps 1500, 1501, 1800, 1801, 1831
    for (int step = 1; step <= 1831; ++step) {
        events.Clear();
        if (step == 1801) {
            // Set before the update of step 1801, so that this step already sees it. From then on
            // the state sends the countdown again instead of trying the buff.
            boss->StateData().IsRageStatus = true; // as the rage buff's function sets it
        }
        field->Update(kStep);
        // Stops at the first early event; otherwise a timer that started too soon would produce a
        // failure for each later step.
        if (step < 1500) {
            ASSERT_TRUE(events.Entries().empty()) << step;
        }
        if (step == 1500 || step == 1501 || step == 1800 || step == 1801 || step == 1831) {
            at.push_back(events.Entries());
        }
    }
    using E = EventRecorder::Entry;
    const int rage = ECoreEventType::EID_BEGIN_BOSS_RAGE_TIME;
    const int left = ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME;
    ASSERT_EQ(at.size(), 5u);
    // The warning and the first countdown share one step, and the 10 is sent twice in it. The
    // order matters: the warning is always ahead of the numbers.
    EXPECT_EQ(at[0], (std::vector<E>{{rage, ""}, {left, "10"}, {left, "10"}}));
    // The expected numbers agree with the remaining seconds cut toward zero. At step 1501, 60 -
    // 50.03 = 9.97 gives 9; at 1801, 60 - 60.03 = -0.03 gives 0; at 1831, -1.03 gives -1.
    EXPECT_EQ(at[1], (std::vector<E>{{left, "9"}}));
    EXPECT_TRUE(at[2].empty()); // the rage buff instead of the countdown
    EXPECT_EQ(at[3], (std::vector<E>{{left, "0"}}));
    EXPECT_EQ(at[4], (std::vector<E>{{left, "-1"}}));
    EXPECT_EQ(field->CurrentState(), S::Fighting);
    EXPECT_FLOAT_EQ(field->FightingTime, 1831.0f / 30.0f);
}

// With nobody alive to rage, the warning and one countdown value are sent and nothing follows. A
// replay sends neither, even with a living boss.
TEST_F(LogicBattleFieldTest, TheRageTimerWithoutALivingBossOrInAReplayOnlyAnnouncesOrStaysQuiet) {
    struct Case {
        const char* what;
        bool boss;
        bool deadBoss;
        bool replay;
        std::vector<int> ids;
    };
    const int rage = ECoreEventType::EID_BEGIN_BOSS_RAGE_TIME;
    const int left = ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME;
    const Case cases[] = {
        {"no boss", false, false, false, {rage, left}},
        {"a dead boss", true, true, false, {rage, left}},
        {"a replay", true, false, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A rage time of 12 s puts the warning at 2 s, which is step 60. The 400 steps below reach
        // 13.3 s, so the run also passes the moment of rage itself.
        Globals(12);
        const auto battle = Battle();
        battle->IsPlayRecord = c.replay;
        const auto field = Field(battle, Level(), true);
        Add(battle, Actor(K::Hero, 1), 0);
        // An ordinary enemy stays alive in every case. With all enemies dead the field would move
        // on to Win and the timer would stop for that reason instead.
        Add(battle, Actor(K::Npc, 3), 1);
        const auto boss = c.boss ? Add(battle, Actor(K::Npc, 2, true), 1) : nullptr;
        EventRecorder events;
        events.ListenAll<bool>({rage});
        events.ListenAll<int>({left});
        field->set_CurrentState(S::Fighting);
        if (c.deadBoss) {
            // The boss dies after the state was entered, so the state still holds it as its boss
            // and must check that it is alive at each use.
            boss->set_Life(0);
        }
        for (int step = 0; step < 400; ++step) {
            field->Update(kStep);
        }
        EXPECT_EQ(events.Ids(), c.ids);
        BattleMgr::Instance()->mBattle = nullptr;
        // Globals is called once per case, so the loaded configuration is dropped here and the
        // next call loads its tables afresh.
        ConfigMgr::ResetStatics();
        rpgtest::ResetFoundation();
    }
}

// A won field sends a single event with one position per drop: the configured number of money
// drops when the level pays money, plus one for each listed item. With money and {11, 12} that is
// 3 + 2 = 5. Other results send no event at all.
TEST_F(LogicBattleFieldTest, DropsFollowTheMoneyRewardAndTheDropListOnlyForAWin) {
    struct Case {
        const char* what;
        FightingResult result;
        int krel;
        std::vector<std::int32_t> drops;
        // Zero and -1 differ: a win with nothing to drop still sends the event with an empty list,
        // while a lost or peaceful end sends none.
        int expected; // positions; -1 for no event
    };
    const Case cases[] = {
        {"no money, no drops", FightingResult::Win, 0, {}, 0},        {"money only", FightingResult::Win, 5, {}, 3},
        {"money and two drops", FightingResult::Win, 5, {11, 12}, 5}, {"drops only", FightingResult::Win, 0, {11}, 1},
        {"a lost wave", FightingResult::Failed, 5, {11}, -1},         {"a peace", FightingResult::Peace, 5, {11}, -1},
    };
    Globals(60, 3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Battle(99);
        auto level = Level();
        level->mKrel = c.krel;
        // The cases without items leave the level's drop list as it was made, so they cover a list
        // that was never set.
        if (!c.drops.empty()) {
            level->dropItems = c.drops;
        }
        const auto field = Field(battle, level, false);
        auto group = std::make_shared<SpawnPointCfg>();
        // Deliberately far from the enemies: positions scattered around the group instead of the
        // fallen monsters would miss the ranges checked below.
        group->mPos = engine::Vector3(50, 0, 50);
        group->mHorSpace = 2.0f;
        group->mVerSpace = 1.0f;
        field->mCurrentSpawnCfg = group;
        Add(battle, Actor(K::Npc, 2), 1, engine::Vector3(10, 0, 20));
        Add(battle, Actor(K::Npc, 3), 1, engine::Vector3(14, 0, 24));
        // DropItems is called directly and goes by this result, so the test needs no fight and no
        // states.
        field->Result = c.result;
        std::vector<std::vector<engine::Vector3>> sent;
        EventRecorder events;
        events.ListenData<std::vector<engine::Vector3>>(ECoreEventType::EID_DROP_ITEMS,
                                                        [&sent](const CoreEvent<std::vector<engine::Vector3>>& e) {
                                                            // Keeps the positions themselves, since the recorder
                                                            // stores only a text for each event and this test
                                                            // needs the coordinates.
                                                            sent.push_back(e.Data());
                                                            return std::string();
                                                        });
        const std::uint64_t before = std::bit_cast<std::uint64_t>(battle->_rand->NextOpen());
        battle->SetRandSeed(99);
        (void)battle->_rand->NextOpen();
        field->DropItems();
        if (c.expected < 0) {
            EXPECT_TRUE(sent.empty());
            BattleMgr::Instance()->mBattle = nullptr;
            continue;
        }
        ASSERT_EQ(sent.size(), 1u);
        ASSERT_EQ(sent[0].size(), static_cast<std::size_t>(c.expected));
        for (const engine::Vector3& p : sent[0]) {
            // Around the monsters' focus (12, 1, 22): x within ±2, z from −2 to +1.
            EXPECT_GE(p.x, 10.0f);
            EXPECT_LE(p.x, 14.0f);
            EXPECT_FLOAT_EQ(p.y, 1.0f);
            EXPECT_GE(p.z, 20.0f);
            EXPECT_LE(p.z, 23.0f);
        }
        // The scatter drew from the engine's source, not the battle's: the battle's next draw
        // is the one it would have made anyway.
        battle->SetRandSeed(99);
        (void)battle->_rand->NextOpen();
        // The reference draw: the second number from seed 99 with no drops in between. After
        // reseeding and one draw, the number following DropItems must match it bit for bit. Had
        // the scatter used the battle's source, a later number would come out, and showing drops
        // would change the fight.
        const std::uint64_t second = std::bit_cast<std::uint64_t>(battle->_rand->NextOpen());
        battle->SetRandSeed(99);
        (void)battle->_rand->NextOpen();
        field->DropItems();
        EXPECT_EQ(std::bit_cast<std::uint64_t>(battle->_rand->NextOpen()), second);
        (void)before;
        BattleMgr::Instance()->mBattle = nullptr;
    }
}

// The configured 2147483647 money drops already fill a 32-bit integer, and the two items push the
// sum past it. The log must show 2147483649, so the total is added in a wider type before it is
// cut to 1000; a wrapped sum would be negative.
TEST_F(LogicBattleFieldTest, ADropCountBeyondReasonIsCutAndLogged) {
    Globals(60, 2147483647);
    const auto battle = Battle();
    auto level = Level();
    level->mKrel = 1;
    level->dropItems = std::vector<std::int32_t>{11, 12};
    const auto field = Field(battle, level, false);
    field->Result = FightingResult::Win;
    std::size_t sent = 0;
    EventRecorder events;
    events.ListenData<std::vector<engine::Vector3>>(ECoreEventType::EID_DROP_ITEMS,
                                                    [&sent](const CoreEvent<std::vector<engine::Vector3>>& e) {
                                                        sent = e.Data().size();
                                                        return std::string();
                                                    });
    field->DropItems();
    EXPECT_EQ(sent, 1000u);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "2147483649 drops, only the first 1000 are shown"));
}

// A boss win marks the level as passed and a wave win takes the mark away again. The time spent in
// Win comes from the level, separately for boss and wave, except in a replay, which uses its own
// global value.
TEST_F(LogicBattleFieldTest, AWonWaveClearsThePassedMarkAndAWonBossFightSetsIt) {
    struct Case {
        const char* what;
        bool boss;
        bool replay;
        bool passedBefore;
        int stepsToEnd; // steps in Win before End
    };
    const Case cases[] = {
        {"a wave after the level was passed", false, false, true, 7}, // 0.21 s
        {"a boss fight", true, false, false, 16},                     // 0.51 s
        {"a replayed boss fight", true, true, false, 1},              // global 166: 0
    };
    Globals();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Battle();
        battle->IsPlayRecord = c.replay;
        auto level = Level();
        level->HasPassed = c.passedBefore;
        const auto field = Field(battle, level, c.boss);
        Add(battle, Actor(K::Hero, 1), 0);
        const auto enemy = Add(battle, Actor(K::Npc, 2), 1);
        field->set_CurrentState(S::Fighting);
        enemy->set_Life(0);
        // This step notices the dead enemy and enters Win, so it is not part of the count below.
        // The mark on the level is already changed by this entry, not only at the end.
        field->Update(kStep);
        ASSERT_EQ(field->CurrentState(), S::Win);
        EXPECT_EQ(level->HasPassed, c.boss);
        int steps = 0;
        // The limit of 100 turns a state that never ends into a failed count instead of a test
        // that hangs. For 0.51 s the loop stops at 16, for 0.21 s at 7, and a delay of 0 still
        // takes one step.
        while (field->CurrentState() == S::Win && steps < 100) {
            field->Update(kStep);
            ++steps;
        }
        EXPECT_EQ(steps, c.stepsToEnd);
        EXPECT_EQ(field->CurrentState(), S::End);
        BattleMgr::Instance()->mBattle = nullptr;
    }
}

// Follows a won wave from the last kill through Win and End to idle. The entry into End restores
// the team, disposes the enemies, sends the drops and tells the battle where to return.
TEST_F(LogicBattleFieldTest, TheEndRevivesTheTeamDisposesTheRestAndReportsOnce) {
    Globals(60, 0, 0.4f, 0.11f);
    const auto battle = Battle();
    auto level = Level();
    const auto field = Field(battle, level, false);
    // The spot the team held before the enemies were spawned. The end copies it to the battle as
    // the place to go back to, without asking for a forced return.
    field->mPreSpawnPos = engine::Vector3(3, 0, 4);
    const auto hero = Add(battle, Actor(K::Hero, 1), 0);
    const auto fallen = Add(battle, Actor(K::Hero, 2), 0);
    const auto enemy = Add(battle, Actor(K::Npc, 3), 1);
    const auto other = Add(battle, Actor(K::Npc, 4), 1);
    field->set_CurrentState(S::Fighting);
    hero->set_Life(10);
    fallen->set_Life(0);
    // This hero also goes through its death handling, whereas the enemies only have their life set
    // to 0. The end therefore has to bring back a fighter that really died.
    fallen->OnDie();
    enemy->set_Life(0);
    other->set_Life(0);
    EventRecorder events;
    events.ListenAll<std::vector<engine::Vector3>>({ECoreEventType::EID_DROP_ITEMS});
    ClearCalls();
    field->Update(kStep); // -> Win
    ASSERT_EQ(field->CurrentState(), S::Win);
    // Seven steps use up the wave's 0.21 s in Win; the seventh one enters End.
    for (int i = 0; i < 7; ++i) {
        field->Update(kStep);
    }
    ASSERT_EQ(field->CurrentState(), S::End);
    // The event comes once even though the money drops are set to 0 and the level lists no items.
    EXPECT_EQ(events.Ids(), std::vector<int>{ECoreEventType::EID_DROP_ITEMS});
    EXPECT_EQ(hero->Life(), hero->MaxLife); // full again
    EXPECT_TRUE(fallen->IsAlive());         // revived
    EXPECT_TRUE(enemy->IsDisposed);
    EXPECT_FALSE(battle->bNeedBackToLastPos);
    EXPECT_EQ(battle->BackToPos, engine::Vector3(3, 0, 4));
    const std::string atEntry = Calls();
    EXPECT_NE(atEntry.find("OnBattleWin"), std::string::npos) << atEntry;
    // The wave's end wait (global 52, 0.11 s) is four steps.
    int steps = 0;
    while (field->CurrentState() == S::End && steps < 100) {
        field->Update(kStep);
        ++steps;
    }
    // Three steps make 0.100 s, which is short of 0.11 s, and the fourth makes 0.133 s. The
    // fighters leave the field with the change to idle, while the result stays readable.
    EXPECT_EQ(steps, 4);
    EXPECT_TRUE(field->IsIdleState());
    EXPECT_TRUE(field->Fighters().empty());
    EXPECT_EQ(field->Result, FightingResult::Win);
}

// A forced end reports and goes idle within the call itself, without an update. An idle wave has
// nothing to report, but still takes the result Peace. An idle boss field does report.
TEST_F(LogicBattleFieldTest, PeaceEndReportsAndGoesIdleAtOnceExceptOnAnIdleWave) {
    struct Case {
        const char* what;
        bool boss;
        S state;
        bool reported; // "OnForceBattleFailed"
    };
    const Case cases[] = {
        {"an idle wave", false, S::None, false},           {"an idle boss field", true, S::None, true},
        {"a fighting wave", false, S::Fighting, true},     {"a boss field in its end", true, S::End, true},
        {"a searching boss field", true, S::Search, true},
    };
    // End waits of 5 s would take 150 steps. The idle check comes straight after the call, so it
    // passes only if the forced end skips the wait.
    Globals(60, 0, 5.0f, 5.0f);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Battle();
        const auto field = Field(battle, Level(), c.boss);
        Add(battle, Actor(K::Hero, 1), 0);
        Add(battle, Actor(K::Npc, 2), 1);
        field->set_CurrentState(c.state);
        // Cleared after the state is set, because entering End or Fighting may report by itself,
        // and only the calls made by PeaceEnd are to be counted.
        ClearCalls();
        field->PeaceEnd();
        EXPECT_EQ(field->Result, FightingResult::Peace);
        EXPECT_TRUE(field->IsIdleState());
        const std::string calls = Calls();
        EXPECT_EQ(calls.find("OnForceBattleFailed") != std::string::npos, c.reported) << calls;
        if (c.reported) {
            // Once, whatever the state: the end state's entry does not report it a second time.
            EXPECT_EQ(calls.find("OnForceBattleFailed"), calls.rfind("OnForceBattleFailed")) << calls;
            // Only a forced end of a boss field sends the team back to its last position; a wave
            // leaves the team where it stands.
            EXPECT_EQ(battle->bNeedBackToLastPos, c.boss);
            // The end report follows the stop, once.
            EXPECT_LT(calls.find("OnForceBattleFailed"), calls.find("OnBattleEnd")) << calls;
            EXPECT_EQ(calls.find("OnBattleEnd"), calls.rfind("OnBattleEnd")) << calls;
        }
        BattleMgr::Instance()->mBattle = nullptr;
    }
}

// A challenge made in mid-fight cannot convert the wave. The wave ends in peace on its next step
// and leaves the challenge pending on the battle, where the next field picks it up and becomes the
// boss fight.
TEST_F(LogicBattleFieldTest, AChallengeWhileAWaveFightsEndsItAndTheNextFieldIsTheBossFight) {
    Globals();
    const auto battle = Battle();
    auto level = Level();
    level->mBossActor = Actor(K::Npc, 50, true);
    const auto wave = Field(battle, level, false);
    Add(battle, Actor(K::Hero, 1), 0);
    Add(battle, Actor(K::Npc, 2), 1);
    wave->set_CurrentState(S::Fighting);
    // One step without a challenge first, so that ending on the next step can only come from the
    // flag.
    wave->Update(kStep);
    ASSERT_EQ(wave->CurrentState(), S::Fighting);
    EXPECT_FALSE(wave->CanKillBoss());
    // What the manager's challenge does when the field can no longer become the boss fight.
    battle->ChallengeBoss = true;
    ClearCalls();
    wave->Update(kStep);
    EXPECT_TRUE(wave->IsIdleState());
    EXPECT_EQ(wave->Result, FightingResult::Peace);
    EXPECT_NE(Calls().find("OnForceBattleFailed false"), std::string::npos) << Calls();
    // The ending wave must not clear the flag. If it did, the next field would be built as another
    // wave and the challenge would be lost.
    EXPECT_TRUE(battle->ChallengeBoss);
    const auto next = std::make_shared<LogicBattleField>(battle, level);
    EXPECT_TRUE(next->killBoss());
    EXPECT_FALSE(battle->ChallengeBoss);
    // The level has no monsters set here, so the boss is the only record.
    EXPECT_EQ(next->EnemyActors(), std::vector<std::shared_ptr<ActorData>>{level->mBossActor});
}

// While searching, the field can still be converted in place. It disposes the wave's monsters,
// announces the boss and goes on to Start, from where a further challenge is refused.
TEST_F(LogicBattleFieldTest, AChallengeWhileAWaveSearchesRemovesTheWaveAndStartsAfterATenthOfASecond) {
    Globals();
    const auto battle = Battle();
    const auto wave = Field(battle, Level(), false);
    Add(battle, Actor(K::Hero, 1), 0);
    const auto monster = Add(battle, Actor(K::Npc, 2), 1);
    // Search is the last state that accepts a conversion. The check below confirms it before the
    // challenge, and the one at the end shows that Start no longer does.
    wave->set_CurrentState(S::Search);
    ASSERT_EQ(wave->CurrentState(), S::Search);
    ASSERT_TRUE(wave->CanKillBoss());
    EventRecorder events;
    events.ListenAll<std::shared_ptr<Fighter>>({ECoreEventType::EID_BOSS_SPAWNED});
    wave->set_killBoss(true); // the manager's challenge while the field can still become the boss fight
    int steps = 0;
    while (wave->CurrentState() == S::Search && steps < 10) {
        wave->Update(kStep);
        ++steps;
    }
    // The monster has to be both disposed and gone from the field's enemies, or the wave would
    // fight on beside the boss.
    EXPECT_TRUE(monster->IsDisposed);
    EXPECT_TRUE(wave->EnemyFighters().empty());
    EXPECT_EQ(events.Ids(), std::vector<int>{ECoreEventType::EID_BOSS_SPAWNED});
    // Three steps of 1/30 s use up the 0.1 s.
    EXPECT_EQ(steps, 3);
    EXPECT_EQ(wave->CurrentState(), S::Start);
    EXPECT_FALSE(wave->CanKillBoss());
}

// The level's introduction type picks the way out of Start. Types 0 and 1 fight on the next step,
// type 1 also warns through Lua, and type 2 passes through the introduction state with its page.
TEST_F(LogicBattleFieldTest, TheBossFieldsStartWarnsOrIntroducesTheBossByTheLevelsIntroType) {
    struct Case {
        const char* what;
        int introType;
        bool warned;    // Lua heard "OnShowBossWarning"
        int fightingAt; // the step that enters Fighting
        int pageAt;     // the step that opens page 6; 0 for never
    };
    const Case cases[] = {
        {"no introduction", 0, false, 1, 0},
        {"a warning", 1, true, 1, 0},
        // Intro from step 2: the page after 0.05 s (its second step), Fighting after 0.21 s.
        {"an introduction", 2, false, 8, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Battle();
        auto level = Level();
        level->mShowBossIntroType = c.introType;
        level->mShowBossIntroUITime = 0.05f;
        level->mShowBossIntroDuration = 0.21f;
        level->mBattleBgm = "boss_theme";
        const auto field = Field(battle, level, true);
        Add(battle, Actor(K::Hero, 1), 0);
        const auto boss = Add(battle, Actor(K::Npc, 2, true), 1);
        ClearCalls();
        // The warning and the battle music belong to the entry into Start, so both are checked
        // before the first update.
        field->set_CurrentState(S::Start);
        EXPECT_TRUE(field->playingBattleMusic);
        EXPECT_EQ(Calls().find("OnShowBossWarning") != std::string::npos, c.warned) << Calls();
        int fightingAt = 0;
        int pageAt = 0;
        // Step 1 only enters the introduction. The page needs two more steps to pass 0.05 s,
        // giving step 3, and the fight needs seven to pass 0.21 s, giving step 8, which is within
        // the limit of 12.
        for (int step = 1; step <= 12 && fightingAt == 0; ++step) {
            field->Update(kStep);
            if (field->CurrentState() == S::BossIntro) {
                const auto intro = std::dynamic_pointer_cast<LogicBattleFieldStateBossIntro>(field->State());
                ASSERT_NE(intro, nullptr);
                EXPECT_EQ(intro->bossId, boss->InstanceId);
                // Remembers only the first step with the page open, since openUI can stay set for
                // the rest of the introduction.
                if (pageAt == 0 && intro->openUI) {
                    pageAt = step;
                    EXPECT_EQ(UIMgr::Instance()->mPageStates[UIMgr::PAGE_ID_BOSS_INTRO], UIMgr::PageState::Open);
                }
            }
            if (field->CurrentState() == S::Fighting) {
                fightingAt = step;
            }
        }
        EXPECT_EQ(fightingAt, c.fightingAt);
        EXPECT_EQ(pageAt, c.pageAt);
        if (c.pageAt > 0) {
            // Leaving the introduction closes its page.
            EXPECT_EQ(UIMgr::Instance()->mPageStates[UIMgr::PAGE_ID_BOSS_INTRO], UIMgr::PageState::Closed);
        }
        BattleMgr::Instance()->mBattle = nullptr;
    }
}

// The state forces the team idle but leaves the enemies alone. It hands over only when there is an
// enemy on the field and nobody is still moving, so a missing enemy holds it just as a walking one
// does.
TEST_F(LogicBattleFieldTest, ThePrepareStateIdlesTheTeamAndHandsOverOnceBothSidesStandIdle) {
    struct Case {
        const char* what;
        bool enemy;
        bool enemyComing; // the enemy is still walking in
        int handsOverAt;  // the step that enters StartingFight, 0 for none within three
    };
    const Case cases[] = {
        {"both sides idle", true, false, 1},
        {"no enemy on the field", false, false, 0},
        {"an enemy still coming", true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Battle();
        const auto field = Field(battle, Level(), false);
        const auto hero = Add(battle, Actor(K::Hero, 1), 0);
        // Puts the hero in motion first, so that the idle check after the entry proves the state
        // changed something.
        hero->ForceComing(10.0f);
        ASSERT_FALSE(hero->IsIdle());
        if (c.enemy) {
            const auto enemy = Add(battle, Actor(K::Npc, 2), 1);
            if (c.enemyComing) {
                enemy->ForceComing(10.0f);
            }
        }
        EventRecorder events;
        events.Listen<bool>(ECoreEventType::EID_BATTLE_NEW_START_FIGHTING);
        // The state has no creator: it runs only when made current by hand.
        const auto prepare = std::make_shared<LogicBattleFieldStatePrepare>(field);
        // Stands in for the setter, which would find no creator and leave the field empty. Because
        // the setter is bypassed, the entry step has to be called by hand right after.
        field->mState = prepare;
        prepare->OnEnter();
        EXPECT_TRUE(hero->IsIdle()) << "the roster's team is forced idle on entry";
        int handsOverAt = 0;
        for (int step = 1; step <= 3 && handsOverAt == 0; ++step) {
            field->Update(kStep);
            if (field->CurrentState() != S::Prepare) {
                EXPECT_EQ(field->CurrentState(), S::StartingFight);
                handsOverAt = step;
            }
        }
        EXPECT_EQ(handsOverAt, c.handsOverAt);
        EXPECT_TRUE(events.Entries().empty()) << "the start is shown by the next state's step";
        field->mState.reset();
        BattleMgr::Instance()->mBattle = nullptr;
    }
}

// The state keeps the roster moving for one second and then stops it, but never leaves by itself.
// Whoever enters it has to set the next state.
TEST_F(LogicBattleFieldTest, BossIntroPrepareStepsTheRosterForASecondThenHoldsForEver) {
    const auto battle = Battle();
    const auto field = Field(battle, Level(), true);
    const auto hero = Add(battle, Actor(K::Hero, 1), 0);
    Add(battle, Actor(K::Npc, 2, true), 1);
    hero->ForceComing(10.0f);
    field->set_CurrentState(S::BossIntroPrepare);
    // Quarter-second steps: the second is used up after exactly four.
    std::vector<bool> rosterStepped;
    for (int step = 0; step < 8; ++step) {
        // A fighter's own state frame moves only when the roster steps it, so comparing it before
        // and after shows whether the field passed the update on.
        const int frame = hero->StateData().StateFrame();
        // Quarter seconds are exact in binary, so four of them add up to exactly 1 and the cut-off
        // is free of rounding. The step that reaches the full second still moves the roster.
        field->Update(0.25f);
        rosterStepped.push_back(hero->StateData().StateFrame() != frame);
    }
    EXPECT_EQ(rosterStepped, (std::vector<bool>{true, true, true, true, false, false, false, false}));
    EXPECT_EQ(field->CurrentState(), S::BossIntroPrepare) << "no way out";
    EXPECT_FALSE(field->IsFightingState());
}

// Normally the first step shows the start and the second one fights. A state already marked as
// showing skips the show and fights one step sooner, and NextState goes straight to Fighting
// within the call.
TEST_F(LogicBattleFieldTest, StartingFightShowsTheStartThenFightsOnTheNextStep) {
    using Sub = LogicBattleFieldStateStartingFight::StartingState;
    struct Case {
        const char* what;
        std::optional<Sub> sub; // set after the entry; none keeps the entry's
        bool next;              // NextState() right after the entry
        int fightingAt;         // the step that enters Fighting, 0 for the call itself
        int shows;              // start shows (event 300)
    };
    const Case cases[] = {
        {"from the entry", std::nullopt, false, 2, 1},
        {"from the boss introduction", Sub::Show_Boss_Intro, false, 2, 1},
        {"already showing the start", Sub::Show_Starting, false, 1, 0},
        {"moved on at once", std::nullopt, true, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Battle();
        const auto field = Field(battle, Level(), false);
        Add(battle, Actor(K::Hero, 1), 0);
        Add(battle, Actor(K::Npc, 2), 1);
        EventRecorder events;
        events.Listen<bool>(ECoreEventType::EID_BATTLE_NEW_START_FIGHTING);
        ClearCalls();
        field->set_CurrentState(S::StartingFight);
        const auto starting = std::dynamic_pointer_cast<LogicBattleFieldStateStartingFight>(field->State());
        ASSERT_NE(starting, nullptr);
        EXPECT_EQ(starting->mCurrentStartingState, Sub::None);
        EXPECT_TRUE(events.Entries().empty()) << "the entry sets the camera only";
        if (c.sub) {
            // Written straight into the state to start from the middle of the sequence, after the
            // entry has left it at None.
            starting->mCurrentStartingState = *c.sub;
        }
        if (c.next) {
            starting->NextState();
        }
        // Here -1 means not fighting yet, which lets 0 stand for a fight that began in the
        // NextState call before any step.
        int fightingAt = field->CurrentState() == S::Fighting ? 0 : -1;
        for (int step = 1; step <= 4 && fightingAt < 0; ++step) {
            field->Update(kStep);
            if (field->CurrentState() == S::Fighting) {
                fightingAt = step;
            } else {
                EXPECT_EQ(starting->mCurrentStartingState, Sub::Show_Starting);
            }
        }
        EXPECT_EQ(fightingAt, c.fightingAt);
        EXPECT_EQ(events.Count(ECoreEventType::EID_BATTLE_NEW_START_FIGHTING), c.shows);
        EXPECT_NE(Calls().find("OnFightingStart"), std::string::npos) << Calls();
        BattleMgr::Instance()->mBattle = nullptr;
    }
}

// Focus points are the centres of boxes around fighters, raised to y = 1 when the fighters stand
// at 0. With no fighters the spawn group's position is used, and with no group either the result
// is zero.
TEST_F(LogicBattleFieldTest, FocusPointsTakeTheFrontRowAndTheEnemiesBoxes) {
    const auto battle = Battle();
    const auto field = Field(battle, Level(), false);
    auto group = std::make_shared<SpawnPointCfg>();
    group->mPos = engine::Vector3(5, 2, 7);
    EXPECT_EQ(field->FieldFocus(), engine::Vector3::zero()); // no group, no fighters
    EXPECT_EQ(field->MosterFighterFocus(), engine::Vector3::zero());
    field->mCurrentSpawnCfg = group;
    EXPECT_EQ(field->FieldFocus(), group->mPos);
    EXPECT_EQ(field->MosterFighterFocus(), group->mPos);
    EXPECT_FLOAT_EQ(field->FloorY(), 2.0f);
    EXPECT_EQ(field->FighterForward(), engine::Vector3(0, 0, 1)); // no enemy

    Add(battle, std::make_shared<RowActor>(K::Hero, 1, 4), 0, engine::Vector3(-20, 0, -20)); // back row
    // The lone back-row hero at (-20, 0, -20) has no pull on the focus. With fighters present but
    // none in the front row, the box stays empty at the origin and the group's position is no
    // longer used.
    EXPECT_EQ(field->FieldFocus(), engine::Vector3(0, 1, 0));                                // no front row
    Add(battle, std::make_shared<RowActor>(K::Hero, 2, 1), 0, engine::Vector3(2, 0, 4));
    Add(battle, std::make_shared<RowActor>(K::Npc, 3, 2), 1, engine::Vector3(6, 0, 10));
    const auto dead = Add(battle, std::make_shared<RowActor>(K::Npc, 4, 5), 1, engine::Vector3(10, 0, 30));
    dead->set_Life(0);
    // The box spans the hero at (2, 0, 4) and the enemy at (6, 0, 10), so the centre is x = 4, z =
    // 7. The dead enemy and the back-row hero would both have moved it.
    EXPECT_EQ(field->FieldFocus(), engine::Vector3(4, 1, 7));
    // Both enemies count here: x is (6 + 10) / 2 = 8 and z is (10 + 30) / 2 = 20. Drops scattered
    // around this point therefore still land by the fallen.
    EXPECT_EQ(field->MosterFighterFocus(), engine::Vector3(8, 1, 20)); // the dead one counts
    group->mPos = engine::Vector3(0, -3, 0);
    // The floor follows the group's height only upward: 2 gave 2, while -3 gives 0.
    EXPECT_FLOAT_EQ(field->FloorY(), 0.0f);
}

// Only living fighters that are not disposed can hold the answer at false. A fighter that is not
// yet spawned still counts, so a field waits for it. An empty field counts as idle.
TEST_F(LogicBattleFieldTest, AllIdleIgnoresDisposedAndDeadFighters) {
    struct Case {
        const char* what;
        bool spawned;
        bool disposed;
        bool alive;
        bool idle;
        bool expected;
    };
    const Case cases[] = {
        {"idle", true, false, true, true, true},
        {"running", true, false, true, false, false},
        {"not yet spawned and running", false, false, true, false, false},
        {"disposed and running", true, true, true, false, true},
        {"dead and running", true, false, false, false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Battle();
        const auto field = Field(battle, Level(), false);
        EXPECT_TRUE(field->bIsAllFighterIdle()); // empty
        const auto f = Add(battle, Actor(K::Npc, 2), 1);
        if (!c.idle) {
            f->ForceComing(10.0f);
            ASSERT_FALSE(f->IsIdle());
        }
        if (!c.alive) {
            f->StateData().set_Life(0);
        }
        // The flags are set last, so the fighter is already running when it is marked as disposed
        // or not yet spawned.
        f->IsSpawned = c.spawned;
        f->IsDisposed = c.disposed;
        EXPECT_EQ(field->bIsAllFighterIdle(), c.expected);
        BattleMgr::Instance()->mBattle = nullptr;
    }
    // A field without a battle must answer false rather than true as the empty field does, and
    // must not follow the null battle.
    const auto lone = std::make_shared<LogicBattleField>(nullptr, Level());
    EXPECT_FALSE(lone->bIsAllFighterIdle()); // no battle
}

// Point numbers start at 1, so 1 reads the first added point and 2 the second. Numbers outside the
// list, and a field without a group, write zero into both results.
TEST_F(LogicBattleFieldTest, SummonPositionsReadOneBasedPointsAndNothingOutside) {
    const auto battle = Battle();
    const auto field = Field(battle, Level(), false);
    engine::Vector3 pos(9, 9, 9);
    engine::Vector3 rot(9, 9, 9);
    field->GetFieldSummonPos(1, pos, rot);
    EXPECT_EQ(pos, engine::Vector3::zero()); // no group
    EXPECT_EQ(rot, engine::Vector3::zero());
    auto group = std::make_shared<SpawnPointCfg>();
    group->AddPoint(engine::Vector3(1, 0, 2), engine::Vector3(0, 90, 0));
    group->AddPoint(engine::Vector3(3, 0, 4), engine::Vector3(0, 180, 0));
    field->mCurrentSpawnCfg = group;
    struct Case {
        int posVal;
        engine::Vector3 pos;
        engine::Vector3 rot;
    };
    const Case cases[] = {
        {1, {1, 0, 2}, {0, 90, 0}}, {2, {3, 0, 4}, {0, 180, 0}}, {0, {0, 0, 0}, {0, 0, 0}},
        {3, {0, 0, 0}, {0, 0, 0}},  {-1, {0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.posVal);
        // Filled with 9 before each call, because a version that returned early without writing
        // would otherwise pass the zero cases on leftovers.
        pos = rot = engine::Vector3(9, 9, 9);
        field->GetFieldSummonPos(c.posVal, pos, rot);
        EXPECT_EQ(pos, c.pos);
        EXPECT_EQ(rot, c.rot);
    }
}

// Event listeners and Lua may destroy the field or its battle while it is in the middle of a call.
// The field has to survive until that call returns and do nothing more for a state that has ended.
TEST_F(LogicBattleFieldTest, HandlersMayEndTheFieldOrShutTheBattleDownMidStep) {
    // A rage time of 10 s with the ten-second lead puts the warning at 0 s, so the very first
    // update reaches the listener.
    Globals(10, 0, 5.0f, 5.0f);
    {
        // The rage announcement's listener ends the boss field and drops every hold on it.
        auto battle = Battle();
        auto field = Field(battle, Level(), true);
        Add(battle, Actor(K::Hero, 1), 0);
        Add(battle, Actor(K::Npc, 2, true), 1);
        field->set_CurrentState(S::Fighting);
        std::weak_ptr<LogicBattleField> watch = field;
        // The listener empties the shared pointer while Update runs, so the call goes through a
        // raw pointer. The field must hold itself for the length of the call; without that its
        // members would be gone when the listener returns.
        LogicBattleField* raw = field.get();
        EventRecorder events;
        events.ListenAll<int>({ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME});
        EventDelegate<CoreEvent<bool>> ender([&](const CoreEvent<bool>&) {
            field->PeaceEnd();
            battle->SetBattleField(nullptr);
            field.reset();
        });
        ASSERT_TRUE(EventMgr::AddEventListener(ECoreEventType::EID_BEGIN_BOSS_RAGE_TIME, ender));
        raw->Update(kStep);
        // The hold taken during the call must also be released at its end, or the field would
        // leak.
        EXPECT_TRUE(watch.expired());
        // Ordinarily the first countdown value follows the warning in the same step. Finding none
        // shows that the state checks after each event whether it is still current.
        EXPECT_EQ(events.Count(ECoreEventType::EID_SHOW_BOSS_RAGE_LEFTTIME), 0); // an ended state sends nothing more
        EventMgr::RemoveEventListener(ECoreEventType::EID_BEGIN_BOSS_RAGE_TIME, ender);
        BattleMgr::Instance()->mBattle = nullptr;
    }
    {
        // Lua shuts the battle down when it hears of the field's end.
        auto battle = Battle();
        auto field = Field(battle, Level(), false);
        Add(battle, Actor(K::Hero, 1), 0);
        Add(battle, Actor(K::Npc, 2), 1);
        field->set_CurrentState(S::Fighting);
        // The hook runs inside PeaceEnd, so the manager drops the battle before the field has
        // finished ending. The local pointers keep both objects alive for the checks that follow.
        lua.Run("hooks.OnBattleEnd = function() TestShutDown() end");
        field->PeaceEnd();
        lua.Run("hooks = {}");
        EXPECT_EQ(BattleMgr::Instance()->Battle(), nullptr);
        EXPECT_TRUE(field->IsIdleState());
        EXPECT_NE(Calls().find("OnBattleEnd"), std::string::npos) << Calls();
    }
}

// ---- determinism ----

std::shared_ptr<TriggerBuffData> Trigger(int buffId, BuffTriggerType type, float ratio, const char* extend) {
    return std::make_shared<TriggerBuffData>(buffId, ratio, 0.0f, static_cast<int>(type),
                                             static_cast<int>(BuffTriggerCasterType::Self), extend, "");
}

// What one run leaves for comparison: a hash and a state value per step, and the number of trigger
// firings summed over the three fighters.
struct FieldRun {
    std::vector<std::uint64_t> hashes;
    std::vector<int> states;
    int triggers = 0;
};

// Plays a whole boss fight twice from one seed and compares it step by step, so any draw from a
// source outside the battle, or any order that changes between runs, shows at the step where it
// first matters.
class LogicBattleFieldDeterminismTest : public LogicBattleFieldTest {
protected:
    // A boss field from its fighting state through the rage time (4 s), the win when the
    // enemies fall at step 150, the end and back to idle, with fixed-time triggers that draw.
    FieldRun Scenario(int seed) {
        FieldRun run;
        const auto battle = Battle(seed);
        const auto field = Field(battle, Level(), true);
        const auto hero = Add(battle, Actor(K::Hero, 1), 0);
        const auto boss = Add(battle, Actor(K::Npc, 2, true), 1);
        const auto monster = Add(battle, Actor(K::Npc, 3), 1);
        hero->AddTriggerBuffData(Trigger(4001, BuffTriggerType::Trigger_FixedTime, 0.5f, "1"));
        boss->AddTriggerBuffData(Trigger(4002, BuffTriggerType::Trigger_FixedTime, 0.3f, "1"));
        monster->AddTriggerBuffData(Trigger(4003, BuffTriggerType::Trigger_FixedTime, 0.25f, "0"));
        field->set_CurrentState(S::Fighting);
        for (int step = 1; step <= 200; ++step) {
            if (step == 150) {
                // Life is set to 0 before the updates of step 150, so that same step already
                // enters Win. Entry i of the recorded states belongs to step i + 1, so the change
                // appears at index 149.
                boss->set_Life(0);
                monster->set_Life(0);
            }
            // The battle is stepped before its field, and the hash is taken after both. Swapping
            // the two would shift when fighters and field see each other's changes and give
            // different hashes.
            battle->Update(kStep);
            field->Update(kStep);
            StateHash hash;
            AddBattleStep(hash, *battle);
            // The fallen leave the roster: whether each is gone yet.
            for (const auto& f : {hero, boss, monster}) {
                hash.Add(f->IsDisposed);
            }
            run.hashes.push_back(hash.Value());
            run.states.push_back(field->CurrentFieldState());
        }
        for (const auto& f : {hero, boss, monster}) {
            // The trigger list may be missing, so it is tested before it is walked. The three
            // local pointers still reach the fallen fighters after the roster has let them go.
            if (f->TriggerBuffs()) {
                for (const auto& data : *f->TriggerBuffs()) {
                    run.triggers += data->mTriggeredNum;
                }
            }
        }
        BattleMgr::Instance()->mBattle = nullptr;
        battle->SetBattleField(nullptr);
        return run;
    }
};

// Equal hashes alone would also come from a run that never drew a number, so the test also needs
// triggers that fired and a second seed that gives other hashes.
TEST_F(LogicBattleFieldDeterminismTest, TheSameSeedGivesTheSamePerStepHashAndAnotherSeedAnother) {
    // The rage time of 4 s falls at step 120, ahead of the kill at step 150, so the hashes cover
    // the rage phase as well.
    Globals(4, 3, 0.4f, 0.1f);
    const FieldRun first = Scenario(4242);
    const FieldRun second = Scenario(4242);
    ASSERT_EQ(first.hashes.size(), 200u);
    // Compares all 200 steps rather than the last one, so two runs that part for a while and meet
    // again still fail.
    EXPECT_EQ(first.hashes, second.hashes);
    EXPECT_GT(first.triggers, 0);
    // Fighting until the fall, the win's 0.5 s, the boss end's 0.4 s, then idle.
    EXPECT_EQ(first.states[148], static_cast<int>(S::Fighting));
    EXPECT_EQ(first.states[149], static_cast<int>(S::Win));
    // Win begins at step 150 and needs 16 steps for 0.51 s, so End starts at step 166. The 0.4 s
    // wait takes about twelve more, which puts index 170, step 171, inside End and index 199 well
    // after it.
    EXPECT_EQ(first.states[170], static_cast<int>(S::End));
    EXPECT_EQ(first.states[199], 0);
    EXPECT_NE(Scenario(4243).hashes, first.hashes);
}

} // namespace
} // namespace rpg
