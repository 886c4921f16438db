// The normal battle's level flow between fields: what follows each field result, the wait for
// the server's acknowledgement of a passed level (busy, idle, never), event 305 past the first
// level, the end on the map's last level, and the state table of the battle.
#include "battle/BattleMgr.h"
#include "battle/BattleRandom.h"
#include "battle/BattleRecorder.h"
#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "battle/LogicBattleStates.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "tests/battle/LevelDataTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using State = LogicBattleStateType;

// At this step length 10 s of battle time is 300 updates, which the wait tests below count on.
constexpr float kStep = 1.0f / 30.0f;

// Nothing is fought here: a test starts a battle with StartAt, writes a field's outcome with
// EndField, then steps the battle and looks at which field or state follows. The two counters at
// the end record which of the two wave events the battle sent.
class LogicBattleTest : public rpgtest::LevelDataTest {
protected:
    // Map 6 "Arena" with three levels and two wave groups without monsters.
    void SetUp() override {
        LevelDataTest::SetUp();
        // Listeners left by earlier tests go first; the fixture's own two are added after this, so
        // the order matters.
        EventMgr::Clear();
        // The source counts up, 1001, 1002 and so on, so no two draws are equal and a test can
        // demand that the seed changed.
        BattleRandom::SetSeedSource([n = 0]() mutable { return std::int64_t{1000} + ++n; });
        Map(6);
        // An id joins map and level: 60003 is level 3 of map 6. Level indexes count from 0, so
        // level 3 has index 2.
        Table("LevelCfg", "id,Name,LevelType,BossId\n60001,first,1,0\n60002,second,1,0\n60003,third,1,0\n");
        Xml("Born_Arena", R"(<SpawnPoints>
  <SpawnPoint type="1" pz="10"><Point pz="11" npcId="0"/><Point pz="12" npcId="0"/></SpawnPoint>
  <SpawnPoint type="1" pz="20"><Point pz="21" npcId="0"/><Point pz="22" npcId="0"/></SpawnPoint>
</SpawnPoints>)");
        Load();
        // The new-wave event carries the level's name, kept in order; the continue event is only
        // counted.
        const EventMgr::CoreEventDelegate<std::string> wave(
            [this](const CoreEvent<std::string>& e) { newWaves.push_back(e.Data()); });
        const EventMgr::CoreEventDelegate<bool> again([this](const CoreEvent<bool>&) { ++continued; });
        EventMgr::AddEventListener(ECoreEventType::EID_BATTLE_NEW_NEXT_WAVE, wave);
        EventMgr::AddEventListener(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, again);
    }

    // Tests that already shut their battle down come through here again, so ShutDown and Dispose
    // must both bear a second call. The manager outlives a single test, so its battle is dropped
    // too, and the seed source is emptied.
    void TearDown() override {
        if (battle != nullptr) {
            battle->ShutDown();
            battle->Dispose();
        }
        if (BattleMgr::HasInstance()) {
            BattleMgr::Instance()->mBattle.reset();
        }
        battle.reset();
        EventMgr::Clear();
        BattleRandom::SetSeedSource({});
        LevelDataTest::TearDown();
    }

    // Started on the level, then straight into the field loop (the loading is another test's).
    void StartAt(int levelId) {
        battle = std::make_shared<LogicBattle>(LogicBattleStartInfo(6, levelId, false), false,
                                               std::vector<BattleEndCondition>{BattleEndCondition(1, 1)});
        // The manager's battle, as a started one is: a battle that is not does nothing.
        BattleMgr::Instance()->mBattle = battle;
        // Start stops in the Start state; setting Battle by hand skips Preloading, and entering
        // Battle makes the first field at once. A failed ASSERT leaves only this helper, not the
        // test that called it.
        battle->Start(0, std::nullopt);
        ASSERT_EQ(battle->CurrentState(), State::Start);
        battle->set_CurrentState(State::Battle);
        ASSERT_NE(battle->CurrentBattleField(), nullptr);
    }

    // The current field ends: idle with the result; passed marks the level as a won boss fight does.
    void EndField(FightingResult result, bool passed = false) {
        const std::shared_ptr<LogicBattleField> field = battle->CurrentBattleField();
        ASSERT_NE(field, nullptr);
        // The field's state is left before the result is written, so the values below stand
        // whatever that leave does. HasPassed is written either way: a call without passed also
        // clears an earlier mark.
        field->set_CurrentState(LogicBattleFieldStateType::None);
        field->Result = result;
        field->BattleInfo()->HasPassed = passed;
    }

    // Steps until a new field is made (at most limit steps); the steps taken.
    int StepsToNewField(int limit) {
        // Holding the old field keeps it alive, so a new one can't be given the same address and
        // be taken for it. A field that becomes null also counts as a change.
        const std::shared_ptr<LogicBattleField> old = battle->CurrentBattleField();
        for (int i = 1; i <= limit; ++i) {
            battle->Update(kStep);
            if (battle->CurrentBattleField() != old) {
                return i;
            }
        }
        return -1;
    }

    std::shared_ptr<LogicBattle> battle;
    std::vector<std::string> newWaves;
    int continued = 0;
};

TEST_F(LogicBattleTest, TheBattleStatesAndTheirCreators) {
    for (const auto& [value, made] : std::vector<std::pair<State, bool>>{{State::None, false},
                                                                         {State::Start, true},
                                                                         {State::Preloading, true},
                                                                         {State::Battle, true},
                                                                         {State::BattleWin, true},
                                                                         {State::BattleFailed, false},
                                                                         {State::End, true}}) {
        // A null owner is enough here, since only the creator table is asked and no state is
        // entered.
        const auto state = LogicBattleState::Create(nullptr, value);
        EXPECT_EQ(state != nullptr, made) << static_cast<int>(value);
        if (state != nullptr) {
            EXPECT_EQ(state->State(), value);
        }
    }
    // A lost battle has no state: the battle is left without one.
    StartAt(1);
    battle->set_CurrentState(State::BattleFailed);
    EXPECT_EQ(battle->CurrentState(), State::None);
}

TEST_F(LogicBattleTest, EachFieldResultIsFollowedByTheRightField) {
    struct Case {
        const char* name;
        FightingResult result;
        bool passed;
        int steps;    // until the next field; -1 for none within 5 steps
        int levelIdx; // of the next field
    };
    // No case marks the level as passed, so the index stays 0 and any result but None reopens the
    // level on the first step.
    const Case cases[] = {
        {"a won wave continues the level", FightingResult::Win, false, 1, 0},
        {"a lost field continues the level", FightingResult::Failed, false, 1, 0},
        {"a field ended in peace continues the level", FightingResult::Peace, false, 1, 0},
        {"no result waits", FightingResult::None, false, -1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StartAt(1);
        // Reset after StartAt, as the count runs on from case to case and only what follows the
        // field's end is wanted.
        continued = 0;
        const int seed = battle->RandSeed;
        EndField(c.result, c.passed);
        EXPECT_EQ(StepsToNewField(5), c.steps);
        EXPECT_EQ(battle->BattleIdx(), c.levelIdx);
        EXPECT_EQ(continued, c.steps > 0 ? 1 : 0);
        if (c.steps > 0) {
            EXPECT_NE(battle->RandSeed, seed) << "each field has its own seed";
            EXPECT_EQ(battle->CurrentBattleField()->CurrentState(), LogicBattleFieldStateType::DialogBeforeSearch);
        }
        battle->ShutDown();
        battle->Dispose();
    }
    // Neither a start on level 1 nor a continued level sends the new-wave event, over all four
    // cases.
    EXPECT_TRUE(newWaves.empty());
}

TEST_F(LogicBattleTest, TheFirstFieldTellsOfANewWaveOnlyPastTheFirstLevel) {
    StartAt(1);
    EXPECT_TRUE(newWaves.empty());
    battle->ShutDown();
    StartAt(3);
    EXPECT_EQ(newWaves, (std::vector<std::string>{"third"}));
}

TEST_F(LogicBattleTest, APassedLastLevelEndsTheBattleAfterOneWinStep) {
    StartAt(3);
    // No acknowledgement is set, yet the next step goes straight to BattleWin: with no level after
    // the third there is nothing to wait for.
    EndField(FightingResult::Win, true);
    battle->Update(kStep);
    EXPECT_EQ(battle->CurrentState(), State::BattleWin);
    battle->Update(kStep);
    EXPECT_EQ(battle->CurrentState(), State::End);
    const auto field = battle->CurrentBattleField();
    // One more second of steps shows that End is left neither for another state nor for a new
    // field.
    for (int i = 0; i < 30; ++i) {
        battle->Update(kStep);
    }
    EXPECT_EQ(battle->CurrentState(), State::End);
    EXPECT_EQ(battle->CurrentBattleField(), field) << "no further field";
}

TEST_F(LogicBattleTest, APassedLevelWaitsForTheServer) {
    // Acknowledged while the field was still busy: the first idle step moves on.
    StartAt(1);
    battle->mServerAckOk = true;
    EndField(FightingResult::Win, true);
    // The limit of one step makes any wait at all a failure.
    EXPECT_EQ(StepsToNewField(1), 1);
    EXPECT_EQ(battle->BattleIdx(), 1);
    // The move uses the acknowledgement up; if it stayed set, the next passed level would move on
    // without its own.
    EXPECT_FALSE(battle->mServerAckOk);
    EXPECT_EQ(newWaves, (std::vector<std::string>{"second"}));

    // Never acknowledged: after 10 s of idle steps the passed level is farmed again.
    EndField(FightingResult::Win, true);
    continued = 0;
    // 10 s at 30 steps a second is 300; summing float steps may end the wait one step early or
    // late. The limit of 400 leaves room to report a wait that is too long.
    const int steps = StepsToNewField(400);
    EXPECT_GE(steps, 299);
    EXPECT_LE(steps, 301);
    // The index stays at the second level and the continue event is sent, so the timeout repeats
    // the level rather than moving on.
    EXPECT_EQ(battle->BattleIdx(), 1);
    EXPECT_EQ(continued, 1);
}

TEST_F(LogicBattleTest, ADirectMoveKeepsWhatIsLeftOfTheWait) {
    StartAt(1);
    EndField(FightingResult::Win, true);
    // 150 steps use up 5 s of the 10 s wait.
    for (int i = 0; i < 150; ++i) {
        battle->Update(kStep);
    }
    battle->EnterNextBattle(); // the manager, on the server's word, with the field idle
    ASSERT_EQ(battle->BattleIdx(), 1);
    EndField(FightingResult::Win, true);
    continued = 0;
    // EnterNextBattle doesn't restart the wait, so about 300 - 150 = 150 steps remain for the next
    // passed level. A fresh wait would take about 300 and fail the upper bound.
    const int steps = StepsToNewField(400);
    EXPECT_GE(steps, 149);
    EXPECT_LE(steps, 151);
    EXPECT_EQ(continued, 1);
}

TEST_F(LogicBattleTest, WithoutAFieldTheBattleIsWonAndEnds) {
    StartAt(1);
    // Taking the field from the scene is enough: the next step finds none and goes to BattleWin,
    // not to a new field.
    battle->BattleScene->CurrentBattleField = nullptr;
    battle->Update(kStep);
    EXPECT_EQ(battle->CurrentState(), State::BattleWin);
    battle->Update(kStep);
    EXPECT_EQ(battle->CurrentState(), State::End);
}

TEST_F(LogicBattleTest, ShutDownLeavesNoStateAndDropsTheStartData) {
    StartAt(2);
    EXPECT_EQ(battle->SceneId(), 6);
    EXPECT_EQ(battle->LevelId(), 2);
    EXPECT_NE(battle->TeamCenterPoint, nullptr);
    // Ending comes in two stages: ShutDown drops the state, start data, team centre and current
    // level, and after Dispose the scene is gone as well.
    battle->ShutDown();
    EXPECT_EQ(battle->CurrentState(), State::None);
    EXPECT_FALSE(battle->StartInfo().has_value());
    EXPECT_EQ(battle->TeamCenterPoint, nullptr);
    EXPECT_EQ(battle->CurLevelItem(), nullptr);
    battle->Dispose();
    EXPECT_EQ(battle->BattleScene, nullptr);
}

TEST_F(LogicBattleTest, AReplayIsLoadedOnlyForALevelOfTheBattlesMap) {
    struct Case {
        const char* name;
        int mapId;
        int levelId;
        bool replays;
    };
    // Each refused record has one thing wrong: level 1 exists but the map is 7, or the map is 6
    // but it has only three levels.
    const Case cases[] = {
        {"another map's record is refused", 7, 1, false},
        {"a level the map lacks is refused", 6, 9, false},
        {"a level of the map replays there", 6, 2, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The log gathers over the cases; without this the accepted record would still find the
        // refusals of the two before it.
        log.Clear();
        StartAt(1);
        int loadedOk = 0;
        // The delegate is kept in a variable so that the same one can be removed below. It refers
        // to this pass's loadedOk and must not stay registered beyond it.
        const EventMgr::CoreEventDelegate<bool> replayOk([&loadedOk](const CoreEvent<bool>&) { ++loadedOk; });
        EventMgr::AddEventListener(ECoreEventType::EID_REPLAY_BATTLE_LOADOK, replayOk);
        auto record = std::make_shared<BattleRecorder>();
        record->mMapId = c.mapId;
        record->mLevelId = c.levelId;
        // The replay is asked for while a field is still running; that field then ends in peace,
        // and one step must bring either the replay field or the continued level.
        battle->ReplayRecords(record);
        continued = 0;
        EndField(FightingResult::Peace);
        battle->Update(kStep);
        EXPECT_EQ(log.Has(engine::LogType::Error, "replay refused"), !c.replays);
        EXPECT_EQ(battle->IsPlayRecord, c.replays);
        EXPECT_EQ(battle->Recorder != nullptr, c.replays);
        EXPECT_EQ(continued, c.replays ? 0 : 1) << "a refused record continues the level";
        EXPECT_EQ(loadedOk, c.replays ? 1 : 0);
        const auto field = battle->CurrentBattleField();
        ASSERT_NE(field, nullptr);
        if (c.replays) {
            // The replay field is the recorded level's boss fight; the battle's level stays.
            EXPECT_EQ(field->BattleInfo()->LevelId, 2);
            EXPECT_TRUE(field->killBoss());
            EXPECT_TRUE(field->mIsPlayingRecorder);
            // A replay field starts at Search, while a continued level's field starts at
            // DialogBeforeSearch.
            EXPECT_EQ(field->CurrentState(), LogicBattleFieldStateType::Search);
            // The record is of level 2, index 1, but the battle stays at index 0, the level it was
            // on.
            EXPECT_EQ(battle->BattleIdx(), 0);
        }
        EventMgr::RemoveEventListener(ECoreEventType::EID_REPLAY_BATTLE_LOADOK, replayOk);
        battle->ShutDown();
        battle->Dispose();
        // With the pointer null, TearDown skips its own shutdown after the last case.
        battle.reset();
    }
}

} // namespace
} // namespace rpg
