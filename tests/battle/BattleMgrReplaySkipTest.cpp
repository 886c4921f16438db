// The battle manager's replay skip through the recorder, and the versus hand-over's checks, from
// C++ and from Lua.
#include "battle/BattleMgr.h"
#include "battle/BattleRecorder.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "presentation/BattleCamera.h"
#include "ui/UIMgr.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/LuaState.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using Kind = rpgtest::FixtureActor::Kind;
using RecordType = BattleRecorder::RecordType;

// A field that says whether it is idle and counts its ends in peace.
class ProbeField : public rpgtest::FixtureField {
public:
    using FixtureField::FixtureField;
    [[nodiscard]] bool IsIdleState() const override { return idle; }
    void PeaceEnd() override { ++peaceEnds; }
    bool idle = false;
    int peaceEnds = 0;
};

class BattleMgrReplaySkipTest : public rpgtest::BattleTest {
protected:
    // A battle of the mode with a probe field, started through the manager.
    static std::shared_ptr<rpgtest::FixtureBattle> Begin(BattleMode mode = BattleMode::Normal) {
        auto battle = std::make_shared<rpgtest::FixtureBattle>(mode, std::nullopt);
        battle->FighterMgr = std::make_shared<FighterManager>(battle);
        battle->SetBattleField(std::make_shared<ProbeField>(battle, engine::Vector3(0, 0, 0),
                                                            engine::Vector3(40, 10, 40), engine::Vector3(0, 0, 1)));
        EXPECT_TRUE(BattleMgr::Instance()->StartWith(battle, std::nullopt));
        return battle;
    }
    static ProbeField& Probe(const rpgtest::FixtureBattle& battle) {
        return dynamic_cast<ProbeField&>(*battle.CurBattleField());
    }
    static BattleRecorder::Record Rec(RecordType type) {
        BattleRecorder::Record record;
        record.mRecordType = static_cast<std::int32_t>(type);
        return record;
    }
};

TEST_F(BattleMgrReplaySkipTest, SkipEndsAReplayThatHasItsEndStillAhead) {
    struct Case {
        const char* what;
        bool replaying;
        bool recorder;
        std::vector<RecordType> records;
        int cursor;
        bool fighting;
        bool idleField;
        bool skipped;
        int peaceEnds;
    };
    const RecordType Spawn = RecordType::FighterSpawn;
    const RecordType End = RecordType::BattleEnd;
    const Case cases[] = {
        {"a replay with its end ahead", true, true, {Spawn, End}, 0, true, false, true, 1},
        {"its last record next", true, true, {Spawn, End}, 1, true, false, true, 1},
        {"an idle field also ends", true, true, {End}, 0, false, true, true, 1},
        {"a field neither fighting nor idle goes on", true, true, {End}, 0, false, false, true, 0},
        {"not a replay", false, true, {Spawn, End}, 0, true, false, false, 0},
        {"no recorder", true, false, {}, 0, true, false, false, 0},
        {"no records", true, true, {}, 0, true, false, false, 0},
        {"the last record is not the end", true, true, {End, RecordType::FighterSkill}, 0, true, false, false, 0},
        {"every record applied", true, true, {Spawn, End}, 2, true, false, false, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto battle = Begin();
        const auto left = std::make_shared<rpgtest::FixtureActor>(Kind::Hero, 1);
        const auto right = std::make_shared<rpgtest::FixtureActor>(Kind::Npc, 2);
        const auto other = std::make_shared<rpgtest::FixtureActor>(Kind::Npc, 3);
        const auto a = battle->AddFighter(left, 0);
        const auto b = battle->AddFighter(right, 1);
        const auto o = battle->AddFighter(other, 1);
        for (const auto& f : {a, b, o}) {
            f->ForceComing(5.0f);
        }
        battle->IsPlayRecord = c.replaying;
        if (c.recorder) {
            battle->Recorder = std::make_shared<BattleRecorder>();
            battle->Recorder->mLeftActors = {left};
            battle->Recorder->mRightActors = {right};
            for (const RecordType type : c.records) {
                battle->Recorder->mRecords.push_back(Rec(type));
            }
            battle->Recorder->mNextRecordIdx = c.cursor;
        }
        Probe(*battle).fighting = c.fighting;
        Probe(*battle).idle = c.idleField;

        BattleMgr::Instance()->Skip();
        EXPECT_EQ(a->IsIdle(), c.skipped);
        EXPECT_EQ(b->IsIdle(), c.skipped);
        EXPECT_FALSE(o->IsIdle()) << "a fighter the record does not name is left alone";
        EXPECT_EQ(Probe(*battle).peaceEnds, c.peaceEnds);
        BattleMgr::Instance()->ShutDownCurrentBattle(true);
    }
    BattleMgr::Instance()->Skip(); // no battle: nothing
}

TEST_F(BattleMgrReplaySkipTest, SkipPassesOverRecordedFightersThatNoLongerStand) {
    const auto battle = Begin();
    const auto gone = std::make_shared<rpgtest::FixtureActor>(Kind::Hero, 1);
    const auto fighter = battle->AddFighter(gone, 0);
    fighter->ForceComing(5.0f);
    fighter->IsDisposed = true;
    battle->IsPlayRecord = true;
    battle->Recorder = std::make_shared<BattleRecorder>();
    battle->Recorder->mLeftActors = {gone, nullptr, std::make_shared<rpgtest::FixtureActor>(Kind::Hero, 9)};
    battle->Recorder->mRecords = {Rec(RecordType::BattleEnd)};
    Probe(*battle).fighting = true;
    BattleMgr::Instance()->Skip();
    EXPECT_FALSE(fighter->IsIdle());
    EXPECT_EQ(Probe(*battle).peaceEnds, 1);
    fighter->IsDisposed = false;
}

TEST_F(BattleMgrReplaySkipTest, TheVersusHandOverChecksItsArrays) {
    log.Silence();
    BattleMgr* mgr = BattleMgr::Instance();
    const auto team = std::vector<std::shared_ptr<ActorData>>{std::make_shared<rpgtest::FixtureActor>(Kind::Hero, 1)};
    const auto enemy = std::vector<std::shared_ptr<ActorData>>{std::make_shared<rpgtest::FixtureActor>(Kind::Hero, 2)};
    const std::vector<std::shared_ptr<ActorData>> none;
    struct Case {
        const char* what;
        BattleMode battle; // None: no battle
        BattleMgr::ActorArray team;
        BattleMgr::ActorArray enemy;
        const char* error;
    };
    const Case cases[] = {
        {"no battle", BattleMode::None, team, enemy, "对战数据不能为空"},
        {"no team", BattleMode::Versus, std::nullopt, enemy, "对战数据不能为空"},
        {"an empty team", BattleMode::Versus, none, enemy, "对战数据不能为空"},
        {"no enemies", BattleMode::Versus, team, std::nullopt, "对战数据不能为空"},
        {"empty enemies", BattleMode::Versus, team, none, "对战数据不能为空"},
        {"a normal battle ignores them", BattleMode::Normal, team, enemy, nullptr},
        {"a versus battle", BattleMode::Versus, team, enemy, "the battle kind VersusBattle is not part of this build"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        if (c.battle != BattleMode::None) {
            (void)Begin(c.battle);
        }
        mgr->SetVersusActors(c.team, c.enemy, 90.0f);
        if (c.error != nullptr) {
            EXPECT_EQ(log.Count(engine::LogType::Error, c.error), 1);
        }
        EXPECT_EQ(log.Count(engine::LogType::Error), c.error != nullptr ? 1 : 0);
        log.Clear();
        mgr->BeginVersus();
        EXPECT_EQ(log.Count(engine::LogType::Error, "VersusBattle"), c.battle == BattleMode::Versus ? 1 : 0);
        mgr->ShutDownCurrentBattle(true);
    }
}

TEST_F(BattleMgrReplaySkipTest, LuaSkipsTheReplayAndHandsOverVersusActors) {
    log.Silence();
    rpgtest::LuaState lua;
    lua.RegisterSystem();
    const auto battle = Begin();
    const auto actor = std::make_shared<rpgtest::FixtureActor>(Kind::Hero, 1);
    const auto fighter = battle->AddFighter(actor, 0);
    fighter->ForceComing(5.0f);
    battle->IsPlayRecord = true;
    battle->Recorder = std::make_shared<BattleRecorder>();
    battle->Recorder->mLeftActors = {actor};
    battle->Recorder->mRecords = {Rec(RecordType::BattleEnd)};
    Probe(*battle).fighting = true;
    lua.Run("LuaBattleBridge.SkipReplay()");
    EXPECT_TRUE(fighter->IsIdle());
    EXPECT_EQ(Probe(*battle).peaceEnds, 1);

    lua.Run("LuaBattleBridge.SetVersusActors(nil, {}, 90) LuaBattleBridge.BeginVersus()");
    EXPECT_EQ(log.Count(engine::LogType::Error, "对战数据不能为空"), 1);
}

TEST_F(BattleMgrReplaySkipTest, TheStartCameraPathTurnsTheBattleCameraOnWhenThePageAllowsIt) {
    BattleMgr::Instance()->PerformStartCamera(std::nullopt, true); // no battle camera: nothing
    BattleCamera& camera = BattleCamera::Instance();
    engine::GameObject* rig = engine::GameObject::Create("rig");
    auto* real = rpgtest::CreateChild(rig, "real")->AddComponent<engine::Camera>();
    real->cullingMask = 0x55;
    camera.BindCameraRig(rig, real);
    camera.DisableBattleCam();
    ASSERT_EQ(real->cullingMask, 0);
    const std::vector<MapCameraConfig> path(2);
    BattleMgr::Instance()->PerformStartCamera(path, true);
    EXPECT_EQ(real->cullingMask, 0) << "no battle page open: the camera stays off";
    UIMgr::Instance()->Open(UIMgr::PAGE_ID_BATTLE);
    BattleMgr::Instance()->PerformStartCamera(path, false);
    EXPECT_EQ(real->cullingMask, 0x55);
    EXPECT_EQ(std::count(camera.mCalls.begin(), camera.mCalls.end(), "PerformStartCamera"), 2);
}

} // namespace
} // namespace rpg
