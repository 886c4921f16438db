// The battle manager's starts and their checks, the statistics and record stores, the shut-down,
// the newbie design reader, the team and skill sync and the minimap positions.
#include "actors/ActorData.h"
#include "actors/MainCharacter.h"
#include "app/GameMgr.h"
#include "battle/BattleMgr.h"
#include "battle/BattleStatistics.h"
#include "battle/BattleStepHash.h"
#include "battle/FighterStatistics.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/CompressionUtil.h"
#include "foundation/DateTimeUtil.h"
#include "foundation/ECoreEventType.h"
#include "presentation/BattleCamera.h"
#include "presentation/BattleFlyWordMgr.h"
#include "presentation/EffectManager.h"
#include "ui/UIMgr.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/LuaState.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/RectTransform.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using rpgtest::FixtureBattle;

// A field that says whether it is idle and counts its forced ends.
class ProbeField : public rpgtest::FixtureField {
public:
    using FixtureField::FixtureField;
    // Busy unless a test sets the flag, so a new KindBattle takes the waiting branch of
    // EnterNextBattle by default.
    [[nodiscard]] bool IsIdleState() const override { return idle; }
    // Only counts and does not call the base class, so a forced end is recorded without the
    // fixture field acting on it.
    void PeaceEnd() override { ++peaceEnds; }
    bool idle = false;
    int peaceEnds = 0;
};

// A fixture battle of any mode and sub-mode, counting what the manager asks of it.
class KindBattle : public FixtureBattle {
public:
    KindBattle(BattleMode mode, BattleSubMode sub) : FixtureBattle(mode, std::nullopt), m_sub(sub) {}
    // Builds the battle in two stages: the fighter manager and the field both take the battle's
    // shared_ptr, which does not exist until make_shared has returned, so neither can be created
    // in the constructor.
    static std::shared_ptr<KindBattle> Make(BattleMode mode, BattleSubMode sub = BattleSubMode::None) {
        auto battle = std::make_shared<KindBattle>(mode, sub);
        battle->FighterMgr = std::make_shared<FighterManager>(battle);
        battle->SetBattleField(std::make_shared<ProbeField>(battle, engine::Vector3(0, 0, 0),
                                                            engine::Vector3(40, 10, 40), engine::Vector3(0, 0, 1)));
        return battle;
    }
    [[nodiscard]] BattleSubMode SubBattleMode() const override { return m_sub; }
    void Start(int seed, FactorList factors) override {
        // Thrown before the base start runs, so a failing start leaves `starts` at 0 and the
        // fixture battle's own start untouched.
        if (throwOnStart) {
            throw std::runtime_error("no scene");
        }
        FixtureBattle::Start(seed, std::move(factors));
        ++starts;
    }
    void EnterNextBattle() override { ++nextBattles; }
    // Each call adds the number of actors plus one, so a call with an empty team still shows: no
    // actors add 1, two actors would add 3.
    bool AddNewActors(const ActorList& actors, int, bool) override {
        added += static_cast<int>(actors.size()) + 1;
        return true;
    }
    // The cast gives null when the current field is not a ProbeField. Tests use the result
    // unchecked, so it is meant for battles built by Make that still hold their field.
    [[nodiscard]] std::shared_ptr<ProbeField> Probe() const {
        return std::dynamic_pointer_cast<ProbeField>(CurBattleField());
    }

    bool throwOnStart = false;
    int starts = 0;
    int nextBattles = 0;
    int added = 0;

private:
    BattleSubMode m_sub;
};

class BattleMgrStartTest : public rpgtest::BattleTest {
protected:
    BattleMgr& Mgr() { return *BattleMgr::Instance(); }
};

TEST_F(BattleMgrStartTest, StatisticsAreFiledByModeAndSubModeButNeverForBoss) {
    // The store is asked with plain integers while the battle is built from enums, so each row
    // carries both forms: Time with ClimbingTower, for example, is looked up as 4 and 5.
    struct Case {
        BattleMode mode;
        BattleSubMode sub;
        int queryMode;
        int querySub;
        bool filed;
    };
    const Case cases[] = {
        {BattleMode::Normal, BattleSubMode::None, 1, 0, true},
        {BattleMode::Time, BattleSubMode::ClimbingTower, 4, 5, true},
        {BattleMode::Versus, BattleSubMode::Arena, 2, 7, true},
        {BattleMode::Boss, BattleSubMode::WorldBoss, 3, 1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        const auto battle = KindBattle::Make(c.mode, c.sub);
        ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
        EXPECT_EQ(battle->starts, 1);
        EXPECT_EQ(Mgr().mBattle, battle);
        EXPECT_NE(battle->RandSeed, 0); // seed 0: the battle drew one
        // Compares two booleans. For the boss row the lookup must differ from the battle's own
        // statistics, so those have to exist: two null pointers would compare equal and fail the
        // row.
        EXPECT_EQ(Mgr().GetBattleStatistics(c.queryMode, c.querySub) == battle->BattleStatistics, c.filed);
        // Filed but empty: nothing to report yet.
        EXPECT_FALSE(Mgr().HasBattleStatistics(c.queryMode, c.querySub));
        // Disposes the battle, so the next row starts with no current battle. The filed statistics
        // have to outlive this, which the lookup after the loop relies on.
        Mgr().ShutDownCurrentBattle(true);
    }
    // Kept across battles, and a later battle of the same key replaces the entry.
    const auto again = KindBattle::Make(BattleMode::Normal);
    // Fetched before the second start, because that start replaces the entry under key (1, 0).
    const auto first = Mgr().GetBattleStatistics(1, 0);
    ASSERT_TRUE(Mgr().StartWith(again, std::nullopt));
    EXPECT_NE(Mgr().GetBattleStatistics(1, 0), first);
    EXPECT_EQ(Mgr().GetBattleStatistics(1, 0), again->BattleStatistics);
    // The boss key still finds nothing after all the starts, so a missing entry reads as null and
    // is not created by asking.
    EXPECT_EQ(Mgr().GetBattleStatistics(3, 1), nullptr);
}

TEST_F(BattleMgrStartTest, AStartThatThrowsLeavesNoHalfStartedBattle) {
    const auto battle = KindBattle::Make(BattleMode::Normal);
    battle->throwOnStart = true;
    // The exception does not leave StartWith: it is turned into a false result, an error log
    // holding the exception's text, and a battle that is shut down and disposed.
    EXPECT_FALSE(Mgr().StartWith(battle, std::nullopt));
    EXPECT_EQ(Mgr().mBattle, nullptr);
    EXPECT_TRUE(battle->IsShutDown());
    EXPECT_EQ(battle->Mode(), BattleMode::None); // disposed
    // A failed start must leave no entry in the statistics store, or a later query would find the
    // figures of a battle that never ran.
    EXPECT_EQ(Mgr().GetBattleStatistics(1, 0), nullptr);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "no scene"));
    RunFrames(2); // nothing left to step
}

TEST_F(BattleMgrStartTest, RecordsArePoppedOnceAndTwoWinsInOneSecondBothKept) {
    // The clock stands still at one second, so both records would get the same key if the key were
    // the time alone.
    DateTimeUtil::set_Clock(
        []() noexcept { return std::chrono::system_clock::time_point(std::chrono::seconds(1700000000)); });
    const std::int64_t a = Mgr().StoreBattleRecord("first");
    const std::int64_t b = Mgr().StoreBattleRecord("second");
    EXPECT_EQ(a, 1700000000);
    // The second key is moved on by one, from 1700000000 to 1700000001, because the first is
    // taken. A key is therefore unique but not always the exact time of storing.
    EXPECT_EQ(b, 1700000001);
    // Popped in the reverse order of storing, to show that the key decides which record comes out.
    // Popping removes the record, so the same key then gives nullopt, just as the unknown key 42
    // does.
    EXPECT_EQ(Mgr().PopBattleRecord(b), "second");
    EXPECT_EQ(Mgr().PopBattleRecord(b), std::nullopt);
    EXPECT_EQ(Mgr().PopBattleRecord(a), "first");
    EXPECT_EQ(Mgr().PopBattleRecord(a), std::nullopt);
    EXPECT_EQ(Mgr().PopBattleRecord(42), std::nullopt);
    // The clock was set through a static call, so the test takes its fixed one out again before it
    // ends.
    DateTimeUtil::set_Clock(nullptr);
}

TEST_F(BattleMgrStartTest, EachStartChecksItsArgumentsWithItsMessage) {
    log.Silence();
    const BattleMgr::ActorArray actors =
        std::vector<std::shared_ptr<ActorData>>{std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 1)};
    // Holds no list at all, unlike `noConds` below, which holds a list with nothing in it. The
    // boss start refuses the first and the time start the second.
    const BattleMgr::ActorArray none;
    const BattleMgr::CondArray conds = std::vector<BattleEndCondition>{{1, 1}};
    const BattleMgr::CondArray noConds = std::vector<BattleEndCondition>{};
    struct Case {
        const char* what;
        // The lambdas capture the argument lists by reference, so those locals are declared before
        // the table and must live as long as it does.
        std::function<void()> start;
        const char* message; // nullptr: quiet
    };
    // Each row spoils one thing and keeps the other arguments usable, so the message can be tied
    // to that check. In the fourth row the arguments themselves pass and the lookup of boss 7
    // fails, which is why its message carries the id.
    const Case cases[] = {
        {"boss without actors", [&] { Mgr().StartBossBattle(none, 7, 3, conds); }, "传入的玩家信息为空"},
        {"boss id 0", [&] { Mgr().StartBossBattle(actors, 0, 3, conds); }, "挑战的bossid不能为0"},
        {"boss scene 0", [&] { Mgr().StartBossBattle(actors, 7, 0, conds); }, "挑战boss的boss场景id不能为0"},
        {"boss not configured", [&] { Mgr().StartBossBattle(actors, 7, 3, conds); }, "挑战7boss配置正确"},
        {"newbie scene 0", [&] { (void)Mgr().StartNewbieBossBattle(0, 1); }, "挑战boss的boss场景id不能为0"},
        {"newbie without design", [&] { (void)Mgr().StartNewbieBossBattle(9, 1); }, "新手训练没有配置全局触发器文件"},
        {"time without conditions",
         [&] {
             // Mode 5 gets past the mode check, so the refusal comes from the empty condition
             // list.
             EXPECT_FALSE(Mgr().StartTimeBattle({}, 5, 90, "scene", "", actors, actors, std::nullopt, noConds,
                                                std::nullopt, 0, std::nullopt, std::nullopt));
         },
         "战斗结束条件不能配置为空"},
        {"time mode 0",
         [&] {
             // The conditions are fine here and only the mode is 0. The start is refused through
             // its return value alone, without an error in the log.
             EXPECT_FALSE(Mgr().StartTimeBattle({}, 0, 90, "scene", "", actors, actors, std::nullopt, conds,
                                                std::nullopt, 0, std::nullopt, std::nullopt));
         },
         nullptr},
        {"versus without scene",
         [&] { Mgr().StartVersusBattle(7, actors, actors, "", 90, conds, std::nullopt, std::nullopt, false, 0); },
         nullptr},
        {"time replay of a bad record",
         [&] { EXPECT_FALSE(Mgr().ReplayTimeBattle({}, 5, 90, "scene", "", "not base64 !")); }, "does not decode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts are taken per row, so messages of earlier rows must go first. The boss scene and
        // the newbie scene share one text and would otherwise add up to 2.
        log.Clear();
        c.start();
        EXPECT_EQ(Mgr().mBattle, nullptr);
        if (c.message != nullptr) {
            // Exactly one, so a check that reported the same fault twice, or went on into a second
            // check with the same text, would fail too.
            EXPECT_EQ(log.Count(engine::LogType::Error, c.message), 1);
        } else {
            // Counting without a text covers every error, so a quiet row may not log any error at
            // all.
            EXPECT_EQ(log.Count(engine::LogType::Error), 0);
        }
    }
}

TEST_F(BattleMgrStartTest, ATimeStartOrReplayWhileATimeBattleRunsLeavesItRunning) {
    const auto running = KindBattle::Make(BattleMode::Time, BattleSubMode::Guild);
    ASSERT_TRUE(Mgr().StartWith(running, std::nullopt));
    const BattleMgr::ActorArray actors =
        std::vector<std::shared_ptr<ActorData>>{std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 1)};
    const BattleMgr::CondArray conds = std::vector<BattleEndCondition>{{1, 1}};
    // Mode, scene and conditions are of the kind the other checks let through, so what stops this
    // start is the time battle already running.
    EXPECT_FALSE(Mgr().StartTimeBattle({}, 5, 90, "scene", "", actors, actors, std::nullopt, conds, std::nullopt, 0,
                                       std::nullopt, std::nullopt));
    // A record that does decode, so the replay cannot be turned away for the reason tested with
    // the broken record in the argument checks.
    const auto record = CompressionUtil::Compress("{}");
    ASSERT_TRUE(record.ok());
    EXPECT_FALSE(Mgr().ReplayTimeBattle({}, 5, 90, "scene", "", record.value));
    EXPECT_EQ(Mgr().mBattle, running);
    EXPECT_FALSE(running->IsShutDown());
}

TEST_F(BattleMgrStartTest, ABadReplayRecordLeavesTheNormalBattleAsItWas) {
    log.Silence();
    const auto running = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(running, std::nullopt));
    for (const char* record : {"", "####", "H4sIAAAAAAAA"}) {
        SCOPED_TRACE(record);
        Mgr().ReplayBattle(record);
        // No forced end means the record is judged before the running field is touched. Ending the
        // field first would cost the player the fight even though no replay follows.
        EXPECT_EQ(running->Probe()->peaceEnds, 0);
        EXPECT_EQ(Mgr().mBattle, running);
        EXPECT_FALSE(running->IsShutDown());
        // The replay mark must not be set on the old battle either, since a battle marked that way
        // no longer takes team changes from SyncTeams.
        EXPECT_FALSE(running->IsPlayRecord);
    }
}

TEST_F(BattleMgrStartTest, AShutDownBattleIsNotSteppedButItsCameraStillIs) {
    BattleCamera& camera = BattleCamera::Instance();
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
    RunFrames(2);
    EXPECT_EQ(battle->FrameCount(), 2);
    EXPECT_EQ(camera.mUpdateCount, 2);
    EXPECT_EQ(BattleDropMgr::Instance().mUpdateCount, 2);
    // With false the battle is shut down but stays the current one. The manager must then tell a
    // stopped battle from a missing one.
    Mgr().ShutDownCurrentBattle(false);
    RunFrames(3);
    EXPECT_EQ(battle->FrameCount(), 2);
    EXPECT_EQ(BattleDropMgr::Instance().mUpdateCount, 2);
    // Two frames before the shut-down and three after it make 5, while the battle and the drops
    // stay at 2.
    EXPECT_EQ(camera.mUpdateCount, 5);
    Mgr().DisposeCurrentBattle();
    RunFrames(1);
    // The camera stops once there is no current battle: the sixth frame leaves its count at 5.
    EXPECT_EQ(camera.mUpdateCount, 5);
}

TEST_F(BattleMgrStartTest, ShuttingDownDropsTablesRoleAndEffectsThenDisposesWhenAsked) {
    // Declared before the table, so that it is destroyed after it: locals go in reverse order, and
    // a table handle should not outlive the Lua state it belongs to.
    rpgtest::LuaState lua;
    lua.RegisterSystem();
    const auto table = lua.Run<luabind::LuaTable>("return {}");
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
    // All four slots get the same valid table, so each one found invalid later was dropped by the
    // shut-down and was not empty from the start.
    Mgr().mLuaBattleMgr = table;
    Mgr().mLuaBossBattleMgr = table;
    Mgr().mLuaVersusMgr = table;
    Mgr().mLuaTimeBattleMgr = table;
    Mgr().bHasLoadedRole = Mgr().bRoleModelDirty = Mgr().bLoadingRoleModel = true;
    Mgr().mRoleModelGo = engine::GameObject::Create("role");
    const int effect = EffectManager::Instance().PlayEffect(0);
    (void)effect;
    // The first call releases what the manager holds around the battle but keeps the battle
    // itself, with its mode still readable. Disposal is a separate step.
    Mgr().ShutDownCurrentBattle(false);
    EXPECT_TRUE(battle->IsShutDown());
    EXPECT_EQ(Mgr().mBattle, battle);
    EXPECT_EQ(battle->Mode(), BattleMode::Normal);
    for (const luabind::LuaTable* t :
         {&Mgr().mLuaBattleMgr, &Mgr().mLuaBossBattleMgr, &Mgr().mLuaVersusMgr, &Mgr().mLuaTimeBattleMgr}) {
        EXPECT_FALSE(t->IsValid());
    }
    EXPECT_FALSE(Mgr().bHasLoadedRole || Mgr().bRoleModelDirty || Mgr().bLoadingRoleModel);
    EXPECT_FALSE(Mgr().mRoleModelGo);
    EXPECT_EQ(EffectManager::Instance().LiveCount(), 0u);
    // Shutting down a battle that is already shut down is allowed, and with true it goes on to
    // dispose it. Mode None is the sign of a disposed battle.
    Mgr().ShutDownCurrentBattle(true);
    EXPECT_EQ(Mgr().mBattle, nullptr);
    EXPECT_EQ(battle->Mode(), BattleMode::None);
}

TEST_F(BattleMgrStartTest, TheNewbieDesignNamesBossPartnersAndEffects) {
    struct Case {
        const char* what;
        const char* xml;
        int sex;
        bool boss;
        std::vector<std::int64_t> partnerIds;
        std::vector<int> partnerBaseIds;
        std::vector<int> effects;
    };
    // With scene 3, a partner's id is 3100 plus its place among the group's element children. In
    // the first row the comment is not counted, so 500 at place 0 gets 3100 and 600 at place 1
    // gets 3101. Id 0 and actor type 5 yield nobody. The effects 11, 12, 11, -1 become 11, 12,
    // because repeats and the negative id are dropped. In the last row "12x" is refused as a
    // whole, while " 13 " is accepted despite its spaces.
    const Case cases[] = {
        {"role of sex 1, a partner and a boss",
         R"(<GlobalTrigger><TriggerSpawnGroup><Spawn id="500" actorType="1"/><!-- c --><Spawn id="600" actorType="2"/>)"
         R"(<Spawn id="700" actorType="3"/><Spawn id="0" actorType="2"/><Spawn id="9" actorType="5"/></TriggerSpawnGroup>)"
         R"(<EffectGroup><Effect id="11"/><Effect id="12"/><Effect id="11"/><Effect id="-1"/></EffectGroup></GlobalTrigger>)",
         1,
         true,
         {3100, 3101},
         {500, 600},
         {11, 12}},
        {"idx counts every element child",
         R"(<GlobalTrigger><TriggerSpawnGroup><Other/><Spawn id="600" actorType="2"/>)"
         R"(</TriggerSpawnGroup></GlobalTrigger>)",
         2,
         false,
         {3101},
         {600},
         {}},
        {"ids through the whole text",
         R"(<Root><GlobalTrigger><TriggerSpawnGroup><Spawn id="12x" actorType="2"/>)"
         R"(<Spawn id=" 13 " actorType="3"/></TriggerSpawnGroup></GlobalTrigger></Root>)",
         2,
         true,
         {},
         {},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto design = BattleMgr::ReadNewbieDesign(c.xml, 3, c.sex);
        ASSERT_TRUE(design.has_value());
        EXPECT_EQ(design->boss != nullptr, c.boss);
        if (design->boss != nullptr) {
            // The boss id does not follow the child's place: it is 3110 both in the first row,
            // where the boss stands at place 2, and in the last, where it stands at place 1.
            EXPECT_EQ(design->boss->mId, 3110);
            EXPECT_TRUE(design->boss->IsBoss());
            EXPECT_EQ(design->boss->PositionValue(), 2);
        }
        std::vector<std::int64_t> ids;
        std::vector<int> baseIds;
        for (const auto& p : design->partners) {
            ids.push_back(p->mId);
            baseIds.push_back(p->mBaseId);
        }
        // The order matters as well: partners are expected in the order in which they stand in the
        // document.
        EXPECT_EQ(ids, c.partnerIds);
        EXPECT_EQ(baseIds, c.partnerBaseIds);
        EXPECT_EQ(design->effectIds, c.effects);
    }
    // The spawn of actor type 1 carries no sex of its own; the gender is expected to match the sex
    // passed as the last argument.
    const auto role = BattleMgr::ReadNewbieDesign(
        R"(<GlobalTrigger><TriggerSpawnGroup><Spawn id="500" actorType="1"/></TriggerSpawnGroup></GlobalTrigger>)", 3,
        1);
    ASSERT_EQ(role->partners.size(), 1u);
    EXPECT_EQ(role->partners[0]->Gender(), 1);
    log.Silence();
    // An element left open makes the whole text unreadable. The result is then nullopt and an
    // error, never a half-filled design.
    EXPECT_FALSE(BattleMgr::ReadNewbieDesign("<GlobalTrigger>", 3, 1).has_value());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "Newbie_Design: "));
}

TEST_F(BattleMgrStartTest, SyncTeamsWhileFightingOnlyMarksTheTeamUnlessForced) {
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
    // Set directly instead of through OnFightingStart, so no fighting event is sent and only the
    // flag affects the sync.
    Mgr().mInFighting = true;
    Mgr().SyncTeams(false);
    EXPECT_TRUE(Mgr().TeamDataDirty());
    EXPECT_EQ(battle->Probe()->peaceEnds, 0);
    EXPECT_EQ(battle->added, 0);
    // Forcing ends the fight on the field first, then hands the team over and clears the mark. The
    // mark left by the unforced call shows that the earlier change was only put off.
    Mgr().SyncTeams(true);
    EXPECT_EQ(battle->Probe()->peaceEnds, 1);
    EXPECT_EQ(battle->added, 1); // no character record: an empty team
    EXPECT_FALSE(Mgr().TeamDataDirty());
    // Not fighting: applied at once; a replay keeps its team.
    Mgr().mInFighting = false;
    battle->IsPlayRecord = true;
    // In a replay the fighters come from the record, so the team is not handed over. The mark is
    // raised again and `added` stays at 1 from the forced call.
    Mgr().SyncTeams(false);
    EXPECT_EQ(battle->added, 1);
    EXPECT_TRUE(Mgr().TeamDataDirty());
}

TEST_F(BattleMgrStartTest, EnterNextBattleMovesAnIdleFieldOnAndFlagsABusyOne) {
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
    // The probe is busy by default, so the battle cannot move on yet. The manager notes the
    // server's consent on the battle instead.
    Mgr().EnterNextBattle();
    EXPECT_EQ(battle->nextBattles, 0);
    EXPECT_TRUE(battle->mServerAckOk);
    // Cleared by hand, so that the check after the second call can tell whether an idle field sets
    // it again.
    battle->mServerAckOk = false;
    battle->Probe()->idle = true;
    Mgr().EnterNextBattle();
    EXPECT_EQ(battle->nextBattles, 1);
    EXPECT_FALSE(battle->mServerAckOk);
    // Other kinds are left alone.
    Mgr().ShutDownCurrentBattle(true);
    const auto boss = KindBattle::Make(BattleMode::Boss);
    ASSERT_TRUE(Mgr().StartWith(boss, std::nullopt));
    Mgr().EnterNextBattle();
    // This boss field is busy too, so in a normal battle the same call would have set the flag.
    EXPECT_FALSE(boss->mServerAckOk);
}

TEST_F(BattleMgrStartTest, UpdateTeamSkillsReadsFromTheLastRowAndSkipsBadUids) {
    rpgtest::LuaState lua;
    lua.RegisterSystem();
    // The rows are read from 5 up to 1. Uid 9 is stored first, the row without skills and the uid
    // "12x" are skipped, then number 5 stores level 3 and string "5" replaces it with level 2.
    // Both forms of uid lead to the same key.
    const auto table = lua.Run<luabind::LuaTable>(R"(return {
        {uid = "5", skills = {{skillId = 1001, lv = 2}}},
        {uid = 5, skills = {{skillId = 1001, lv = 3}}},
        {uid = "12x", skills = {{skillId = 7, lv = 1}}},
        {uid = 8},
        {uid = 9, skills = {{skillId = 9, lv = 4}}},
    })");
    // A leftover from an earlier update. The size of 2 below shows that a new table replaces the
    // whole pending map and does not add to it.
    Mgr().dirtySkills[77] = {};
    Mgr().UpdateTeamSkills(table);
    ASSERT_EQ(Mgr().dirtySkills.size(), 2u);
    // One skill, not two: the later row for a uid replaces that uid's list and is not appended to
    // it.
    ASSERT_EQ(Mgr().dirtySkills.at(5).size(), 1u);
    EXPECT_EQ(Mgr().dirtySkills.at(5)[0].skillLv, 2); // the lowest row, read last
    EXPECT_EQ(Mgr().dirtySkills.at(9)[0].skillLv, 4);
    // No battle: the registry's records only, and the pending lists stay.
    EXPECT_TRUE(Mgr().SkillDirty());
    Mgr().ForceSyncSkill();
    EXPECT_FALSE(Mgr().SkillDirty());
    EXPECT_EQ(Mgr().dirtySkills.size(), 2u);
    // The only one of these calls that empties the pending lists. ForceSyncSkill lowers the flag
    // and leaves them, so flag and lists can differ.
    Mgr().ClearSkillDirty();
    EXPECT_TRUE(Mgr().dirtySkills.empty());
}

TEST_F(BattleMgrStartTest, CheckSkillWithABattleClearsTheFlagAndLoadsNothingWithoutAChange) {
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
    Mgr().mInFighting = true;
    // This overload takes one uid and its skills. With a battle present the change is dealt with
    // inside the call, so the flag is already down when it returns.
    Mgr().UpdateTeamSkills(5, std::vector<SkillParam>{SkillParam(1001, 2, 100)});
    EXPECT_EQ(battle->Probe()->peaceEnds, 1); // the fight stops
    EXPECT_FALSE(Mgr().SkillDirty());
    // No fighter was added to this battle, so nobody has changed skills and no assets are
    // requested. The pending list for uid 5 is still kept.
    EXPECT_FALSE(Mgr().IsLoadingBattleAssets());
    EXPECT_EQ(Mgr().dirtySkills.size(), 1u);
}

TEST_F(BattleMgrStartTest, CheckProfessionAppliesOnceAndReports) {
    // Without a battle there is nothing to apply the change to, and the answer is false.
    EXPECT_FALSE(Mgr().CheckProfession());
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
    battle->mIsLoadingActor = true;
    battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 1), 0);
    Mgr().SetProfessionDirty(true, 2);
    // The answer tells whether a change was applied. Applying it lowers the flag, so the second
    // call finds nothing to do and returns false.
    EXPECT_TRUE(Mgr().CheckProfession());
    EXPECT_FALSE(Mgr().ProfessionDirty());
    EXPECT_FALSE(Mgr().CheckProfession());
}

TEST_F(BattleMgrStartTest, TheMinimapHoldsTheLeadThenItsRotationThenTheEnemies) {
    EXPECT_TRUE(Mgr().GetFightersPos().empty());
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
    EXPECT_TRUE(Mgr().GetFightersPos().empty()); // no team fighter, no enemy
    const auto lead = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 1), 0);
    // A second team fighter that must not show up: the expected list has no entry for it.
    battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 2), 0);
    const auto e1 = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Npc, 3), 1);
    const auto e2 = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Npc, 4), 1);
    lead->SyncPosition(engine::Vector3(1, 0, 2));
    e1->SyncPosition(engine::Vector3(5, 0, 6));
    e2->SyncPosition(engine::Vector3(-3, 0, 4));
    // The list mixes two kinds of value: entry 1 is the lead's Euler angles, not a position.
    // Enemies start at entry 2, which any reader of the list has to allow for.
    const std::vector<engine::Vector3> expected{engine::Vector3(1, 0, 2), lead->EulerAngle(), engine::Vector3(5, 0, 6),
                                                engine::Vector3(-3, 0, 4)};
    EXPECT_EQ(Mgr().GetFightersPos(), expected);
    // The caller gets a reference to the manager's own list, so a later call can change what it
    // sees. Copy the list to keep the values.
    EXPECT_EQ(&Mgr().GetFightersPos(), &Mgr().mFightersPos); // one list, reused

    engine::GameObject* hero = engine::GameObject::Create("hero");
    std::vector<engine::RectTransform*> goes;
    for (int i = 0; i < 4; ++i) {
        goes.push_back(engine::GameObject::Create("m" + std::to_string(i))->AddComponent<engine::RectTransform>());
    }
    goes[3]->anchoredPosition = engine::Vector2(9, 9);
    // The scale is 50 / 100 = 0.5. Marker 0 moves against the lead: (1, 2) gives (-0.5, -1). The
    // others show enemies relative to the lead: (5 - 1, 6 - 2) gives (2, 2) and (-3 - 1, 4 - 2)
    // gives (-2, 1).
    Mgr().RefreshMinimap(engine::Vector3(0, 0, 0), 100, 100, 50, 50, hero, goes);
    EXPECT_EQ(goes[0]->anchoredPosition, engine::Vector2(-0.5f, -1.0f));
    EXPECT_EQ(goes[1]->anchoredPosition, engine::Vector2(2.0f, 2.0f));
    EXPECT_EQ(goes[2]->anchoredPosition, engine::Vector2(-2.0f, 1.0f));
    EXPECT_TRUE(goes[1]->gameObject()->activeSelf() && goes[2]->gameObject()->activeSelf());
    // There are four markers but only two enemies, so the spare one is hidden. Its position is
    // left as it was.
    EXPECT_FALSE(goes[3]->gameObject()->activeSelf());
    EXPECT_EQ(goes[3]->anchoredPosition, engine::Vector2(9, 9));
    // The lead's turn about the vertical axis becomes a turn about z on the flat map, with the
    // sign reversed.
    EXPECT_EQ(hero->transform()->localRotation(),
              engine::Quaternion::Euler(engine::Vector3(0, 0, -lead->EulerAngle().y)));
    // Without a hero marker nothing moves.
    goes[0]->anchoredPosition = engine::Vector2(7, 7);
    Mgr().RefreshMinimap(engine::Vector3(0, 0, 0), 100, 100, 50, 50, nullptr, goes);
    EXPECT_EQ(goes[0]->anchoredPosition, engine::Vector2(7, 7));
    Mgr().ShutDownCurrentBattle(true);
    const auto time = KindBattle::Make(BattleMode::Time);
    ASSERT_TRUE(Mgr().StartWith(time, std::nullopt));
    time->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 1), 0);
    // A team fighter is present here, so the list is empty because of the battle's mode and not
    // for want of fighters.
    EXPECT_TRUE(Mgr().GetFightersPos().empty());
}

TEST_F(BattleMgrStartTest, TheRootObjectsEntriesSetTheSceneKindAndForward) {
    log.Silence();
    engine::GameObject* root = engine::GameObject::Create("GameMgr");
    GameMgr* game = root->AddComponent<GameMgr>();
    // Without a character record these do nothing.
    game->SetMapLevelId(2, 3);
    game->SetTeamData({}, {});
    game->mCharacterInfo = std::make_shared<MainCharacter>();
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));

    game->SetMapLevelId(2, 3); // a new map: both ids, the battle stays
    EXPECT_EQ(game->mCharacterInfo->CurMapId(), 2);
    EXPECT_EQ(game->mCharacterInfo->CurLevelId(), 3);
    EXPECT_FALSE(battle->mServerAckOk);
    game->SetMapLevelId(2, 3); // the same: nothing
    EXPECT_FALSE(battle->mServerAckOk);
    game->SetMapLevelId(2, 4); // the next level of the map: the busy field waits for the server
    EXPECT_EQ(game->mCharacterInfo->CurLevelId(), 4);
    EXPECT_TRUE(battle->mServerAckOk);

    rpgtest::LuaState lua;
    lua.RegisterSystem();
    const auto team = lua.Run<luabind::LuaTable>("return {}");
    struct ForceCase {
        const char* table;
        int peaceEnds;
    };
    // The counts are running totals. No value and 'yes' do not force, while 'TRUE' and true each
    // add one forced end, so text is matched without regard to case.
    const ForceCase forces[] = {{"return {}", 0}, {"return {'TRUE'}", 1}, {"return {'yes'}", 1}, {"return {true}", 2}};
    // Outside a fight the team would be applied at once, so the difference between a forced and an
    // unforced call needs this flag.
    Mgr().mInFighting = true;
    for (const ForceCase& c : forces) {
        SCOPED_TRACE(c.table);
        game->SetTeamData(team, lua.Run<luabind::LuaTable>(c.table));
        EXPECT_EQ(battle->Probe()->peaceEnds, c.peaceEnds);
    }
    game->SaveGameSpeed(2.0f);
    EXPECT_EQ(game->mGameSpeed, 2.0f);
    EXPECT_EQ(game->GetGameSpeed(), 2.0f);
    // Changes the manager's rate but not the saved speed, so the 2.0 stored by SaveGameSpeed can
    // still be read afterwards.
    game->SetGameSpeed(1.5f);
    EXPECT_EQ(game->mGameSpeed, 2.0f);
    EXPECT_EQ(BattleMgr::speed_up_rate, 1.5f);

    const BattleMgr::CondArray conds = std::vector<BattleEndCondition>{{1, 1}};
    // A time start with a bad mode leaves the running battle; the boss entry shuts it down first.
    EXPECT_FALSE(game->PreloadTimeBattle({}, 0, 90, "s", "", std::nullopt, std::nullopt, std::nullopt, conds,
                                         std::nullopt, 0, std::nullopt, std::nullopt));
    // The scene kind is set even though the start fails: 6 for time, 5 for boss and newbie boss, 4
    // for versus. It tells which entry was called last, not that a battle runs.
    EXPECT_EQ(game->mEnterSceneType, 6);
    EXPECT_EQ(Mgr().mBattle, battle);
    // This start fails for want of actors, yet the normal battle is gone by then. A refused boss
    // entry therefore leaves no battle at all.
    game->PreloadBossBattle(std::nullopt, 7, 3, conds);
    EXPECT_EQ(game->mEnterSceneType, 5);
    EXPECT_EQ(Mgr().mBattle, nullptr);
    game->PreloadVersusBattle(7, std::nullopt, std::nullopt, "", 90, conds, std::nullopt, std::nullopt, false, 0);
    EXPECT_EQ(game->mEnterSceneType, 4);
    EXPECT_FALSE(game->ReplayTimeBattle({}, 5, 90, "s", "", "####"));
    EXPECT_EQ(game->mEnterSceneType, 6);
    EXPECT_EQ(game->StartNewbieBossBattle(0, 1), std::nullopt);
    EXPECT_EQ(game->mEnterSceneType, 5);
    // The boss entry has removed the earlier battle, so a new one is needed to show that going to
    // the login disposes it.
    const auto next = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(next, std::nullopt));
    game->GotoLogin();
    EXPECT_EQ(Mgr().mBattle, nullptr);
    EXPECT_EQ(next->Mode(), BattleMode::None);
}

TEST_F(BattleMgrStartTest, BossIntroAndBattleUIMovePagesAndTheCamera) {
    UIMgr* ui = UIMgr::Instance();
    BattleCamera& camera = BattleCamera::Instance();
    (void)BattleFlyWordMgr::Instance();
    BattleFlyWordMgr::Instance()->InitMgr();
    Mgr().EnableBattleCamera(); // no battle page: the camera stays off
    ui->Open(UIMgr::PAGE_ID_BATTLE);
    camera.mComingCameraGo = engine::GameObject::Create("coming");
    Mgr().EnableBattleCamera(); // the coming camera plays
    EXPECT_TRUE(Mgr().IsPlayingComingCamera());
    // The coming camera does not end by itself in this test; hiding it is what clears the playing
    // state.
    Mgr().HideComingCamera();
    EXPECT_FALSE(Mgr().IsPlayingComingCamera());
    Mgr().EnableBattleCamera();
    // Opened by the test, not by EnterBossIntro, which hides the battle page and the HUD.
    // ExitBossIntro closes this page and brings the other two back.
    ui->Open(UIMgr::PAGE_ID_BOSS_INTRO);
    Mgr().EnterBossIntro();
    EXPECT_FALSE(BattleFlyWordMgr::Instance()->HudVisible());
    EXPECT_EQ(ui->mPageStates.at(UIMgr::PAGE_ID_BATTLE), UIMgr::PageState::Hidden);
    Mgr().ExitBossIntro();
    EXPECT_TRUE(BattleFlyWordMgr::Instance()->HudVisible());
    EXPECT_EQ(ui->mPageStates.at(UIMgr::PAGE_ID_BATTLE), UIMgr::PageState::Open);
    EXPECT_EQ(ui->mPageStates.at(UIMgr::PAGE_ID_BOSS_INTRO), UIMgr::PageState::Closed);
    // The whole list is compared, so enabling the camera and hiding the coming camera must leave
    // no entry here.
    EXPECT_EQ(camera.mCalls, (std::vector<std::string>{"EnterBossIntroCam", "ExitBossIntroCam"}));
    Mgr().HideBattleUI();
    // The page id is remembered when the UI is hidden, which is how ShowBattleUI, called without
    // arguments, knows what to bring back.
    EXPECT_EQ(Mgr().mCurrentBattlePageId, UIMgr::PAGE_ID_BATTLE);
    EXPECT_EQ(ui->mPageStates.at(UIMgr::PAGE_ID_BATTLE), UIMgr::PageState::Hidden);
    Mgr().ShowBattleUI();
    EXPECT_EQ(ui->mPageStates.at(UIMgr::PAGE_ID_BATTLE), UIMgr::PageState::Open);
}

TEST_F(BattleMgrStartTest, DropsFlyToTheirTargetsAndTheRewardPosition) {
    // Fetched before the event is sent: the positions are received by the living instance and wait
    // there for GenerateDropItems.
    BattleDropMgr& drops = BattleDropMgr::Instance();
    BattleMgr::s_reward_pos = engine::Vector3(1, 2, 0);
    EventMgr::DispatchEvent(CoreEvent<std::vector<engine::Vector3>>(
        ECoreEventType::EID_DROP_ITEMS,
        std::vector<engine::Vector3>{engine::Vector3(5, 0, 0), engine::Vector3(6, 0, 0)}));
    // Five drops result: one for each of the two positions from the event, one for each target
    // whose flag is true, (9, 9) and (8, 8), and one for the icon. The event's positions are
    // starting points; those drops and the icon fly to s_reward_pos.
    drops.GenerateDropItems(engine::Vector3(3, 0, 3), true, engine::Vector3(9, 9, 0), false, engine::Vector3(), true,
                            engine::Vector3(8, 8, 0), false, engine::Vector3(), 1.0f, 1.0f, {"icon_a"});
    ASSERT_EQ(drops.mDrops.size(), 5u);
    EXPECT_EQ(drops.mDrops[0].from, engine::Vector3(5, 0, 0));
    EXPECT_EQ(drops.mDrops[1].to, engine::Vector3(1, 2, 0));
    EXPECT_EQ(drops.mDrops[2].to, engine::Vector3(9, 9, 0));
    EXPECT_EQ(drops.mDrops[3].to, engine::Vector3(8, 8, 0));
    EXPECT_EQ(drops.mDrops[4].icon, "icon_a");
    EXPECT_EQ(drops.mDrops[4].to, engine::Vector3(1, 2, 0));
    // The event after this reaches no drop manager. The instance fetched below is a new one and
    // must not have kept or received anything.
    BattleDropMgr::DestroyInstance();
    EventMgr::DispatchEvent(CoreEvent<std::vector<engine::Vector3>>(ECoreEventType::EID_DROP_ITEMS,
                                                                    std::vector<engine::Vector3>{engine::Vector3()}));
    EXPECT_TRUE(BattleDropMgr::Instance().mDrops.empty());
}

TEST_F(BattleMgrStartTest, ARefreshedRoleModelWithoutTheLeadFighterOnlyWarns) {
    log.Silence();
    const auto battle = KindBattle::Make(BattleMode::Normal);
    ASSERT_TRUE(Mgr().StartWith(battle, std::nullopt));
    engine::GameObject* model = engine::GameObject::Create("role");
    Mgr().bLoadingRoleModel = true;
    // With both flags false the model is only taken over and the loading state closed, without a
    // search for the lead fighter.
    Mgr().OnLoadRoleCompleted(model, false, false);
    EXPECT_TRUE(Mgr().bHasLoadedRole);
    EXPECT_FALSE(Mgr().bLoadingRoleModel);
    EXPECT_EQ(Mgr().mRoleModelGo.get(), model);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "id 1"), 0);
    Mgr().OnLoadRoleCompleted(model, true, true); // no team fighter of id 1
    EXPECT_EQ(log.Count(engine::LogType::Warning, "id 1"), 1);
    // Now the fighter is found but has nothing to show the model on, which leads to the same
    // warning. The count is a running total, hence 2.
    battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 1), 0); // no view either
    Mgr().OnLoadRoleCompleted(model, true, true);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "id 1"), 2);
}

} // namespace
} // namespace rpg

namespace rpg {
namespace {

// Two fighters' statistics fed from the battle's draws every step, analysed by the battle's own
// step as the manager runs it: the same seed gives the same per-step hash of the shares.
std::vector<std::uint64_t> AnalysedRun(int seed) {
    // Every run starts from a reset foundation, engine and event list. The second run would
    // otherwise inherit time and listeners from the first, and equal seeds could give different
    // hashes.
    rpgtest::ResetFoundation();
    engine::Engine::Reset();
    EventMgr::Clear();
    BattleMgr* mgr = BattleMgr::Instance();
    const auto battle = FixtureBattle::Create();
    // Started directly and not through StartWith, then set as the current battle so that the
    // engine's frames step it.
    battle->Start(seed, std::nullopt);
    mgr->mBattle = battle;
    const auto a = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 1), 0);
    const auto b = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Hero, 2), 0);
    battle->StartStatistics();
    const auto sa = battle->BattleStatistics->GetFighterStatistics(a);
    const auto sb = battle->BattleStatistics->GetFighterStatistics(b);
    std::vector<std::uint64_t> hashes;
    for (int frame = 0; frame < 60; ++frame) {
        // The order of the two fighters and of the draws is part of the result: all values come
        // from the battle's one random sequence, so swapping lines changes what a seed produces.
        for (const auto& s : {sa, sb}) {
            s->basedamage += battle->RandomValue(0, 100);
            s->heal += battle->RandomValue(0, 10);
            s->hurt += battle->RandomValue(0, 50);
            // Marks the new figures as not yet analysed. It must be set before the frame runs,
            // because the battle's step in that frame works out the shares.
            s->mDirty = true;
        }
        engine::Engine::RunFrame(1.0f / 30.0f);
        // A new hash for every frame, so the first entry that differs between two runs points at
        // the frame where they part.
        StateHash hash;
        AddBattleStep(hash, *battle);
        for (const auto& s : {sa, sb}) {
            hash.Add(s->damage).Add(s->damagePercent).Add(s->healPercent).Add(s->hurtPercent);
            // The dirty flag is hashed too, so a run in which the analysis happened at another
            // step differs even if the shares agree.
            hash.Add(s->basedamagePercent).Add(s->Dirty());
        }
        hashes.push_back(hash.Value());
    }
    mgr->ShutDownCurrentBattle(true);
    return hashes;
}

class BattleMgrAnalysisTest : public rpgtest::BattleTest {};

TEST_F(BattleMgrAnalysisTest, TheSameSeedGivesTheSamePerStepHashWithAnalysisOn) {
    const auto first = AnalysedRun(99);
    EXPECT_EQ(first, AnalysedRun(99));
    // Guards against a hash that ignores its input: without this, a constant value would pass the
    // check above.
    EXPECT_NE(first, AnalysedRun(100));
}

} // namespace
} // namespace rpg
