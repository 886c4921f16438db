// Two NPC fighters on the fixture field, stepped by the battle manager once per engine frame, with
// trigger buffs that draw: the same seed gives the same per-step hash, run after run.
#include "battle/BattleMgr.h"
#include "battle/BattleStepHash.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "skills/TriggerBuffData.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Engine.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using rpgtest::FixtureBattle;

constexpr int kFrames = 90;
constexpr int kFightFrom = 3;  // the field fights from this frame's end on
constexpr int kEnemyDies = 60; // after this frame

struct StepRecord {
    std::vector<std::uint64_t> hashes;
    std::vector<int> allyStateFrames;
    std::vector<FightingResult> results;
    int triggers = 0;
};

std::shared_ptr<TriggerBuffData> Trigger(int buffId, BuffTriggerType type, float ratio, float cd, const char* extend) {
    return std::make_shared<TriggerBuffData>(buffId, ratio, cd, static_cast<int>(type),
                                             static_cast<int>(BuffTriggerCasterType::Self), extend, "");
}

StepRecord Scenario(int seed) {
    rpgtest::ResetFoundation();
    engine::Engine::Reset();
    EventMgr::Clear();
    BattleMgr* mgr = BattleMgr::Instance();
    StepRecord run;
    {
        const auto battle = FixtureBattle::Create();
        battle->Start(seed, std::nullopt);
        mgr->mBattle = battle;
    }
    const auto battle = std::dynamic_pointer_cast<FixtureBattle>(mgr->mBattle);
    const auto ally = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Npc, 1, 0, "ally"), 0);
    const auto enemy = battle->AddFighter(std::make_shared<FixtureActor>(FixtureActor::Kind::Npc, 2, 0, "enemy"), 1);
    ally->AddTriggerBuffData(Trigger(4001, BuffTriggerType::Trigger_FixedTime, 0.5f, 0.0f, "1"));
    ally->AddTriggerBuffData(Trigger(4002, BuffTriggerType::Trigger_Attack, 0.3f, 0.5f, ""));
    enemy->AddTriggerBuffData(Trigger(4003, BuffTriggerType::Trigger_FixedTime, 0.25f, 0.0f, "0"));
    enemy->AddTriggerBuffData(Trigger(4004, BuffTriggerType::Trigger_Begin_Fighting, 0.0f, 0.0f, ""));
    const auto field = battle->Field();
    for (int frame = 1; frame <= kFrames; ++frame) {
        engine::Engine::RunFrame(1.0f / 30.0f);
        EventMgr::DispatchEvent(FighterEvent(ECoreEventType::EID_Fighter_Attack, ally));
        if (frame == kFightFrom) {
            field->fighting = true;
            field->mCurrentStateFrame = 0;
            field->OnFightingStart();
        }
        if (frame == kEnemyDies) {
            enemy->set_Life(0);
        }
        run.hashes.push_back(rpg::HashBattleStep(*battle));
        run.allyStateFrames.push_back(ally->StateData().StateFrame());
        run.results.push_back(field->Result);
    }
    for (const auto& fighter : {ally, enemy}) {
        for (const auto& data : *fighter->TriggerBuffs()) {
            run.triggers += data->mTriggeredNum;
        }
    }
    mgr->ShutDownCurrentBattle(true);
    return run;
}

class BattleStepDeterminismTest : public rpgtest::BattleTest {};

TEST_F(BattleStepDeterminismTest, TheSameSeedGivesTheSamePerStepHash) {
    const StepRecord first = Scenario(4242);
    const StepRecord second = Scenario(4242);
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(first.hashes, second.hashes);
    // What GCC and Clang both give for this scenario: a change of it is a change of the replay.
    EXPECT_EQ(first.hashes.back(), 0x770ae18c06633da0ull);
    EXPECT_GT(first.triggers, 0);
    // The draws are part of the state: another seed steps differently.
    EXPECT_NE(Scenario(4243).hashes, first.hashes);
}

TEST_F(BattleStepDeterminismTest, FightersStepOncePerFrameAndTheEnemysDeathWinsAtTheNextStep) {
    const StepRecord run = Scenario(7);
    // Idle from the start: the first step is frame 1. One state frame per engine frame, and one
    // more for the roster step at the start of fighting.
    for (int frame = 1; frame <= kFrames; ++frame) {
        const int expected = frame + (frame >= kFightFrom ? 1 : 0);
        ASSERT_EQ(run.allyStateFrames[frame - 1], expected) << frame;
    }
    EXPECT_EQ(run.results[kEnemyDies - 1], FightingResult::None);
    EXPECT_EQ(run.results[kEnemyDies], FightingResult::Win);
}

} // namespace
} // namespace rpg
