// A knock-back, a launch with its fall and a chase, stepped by the battle manager and glided by
// the views over engine frames of 1/30 s: run twice, every frame's hash of the fixed-point
// positions, hit-stops, lives and states is the same.
#include "tests/fighter/FighterTest.h"

#include "battle/BattleStepHash.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

constexpr int kFrames = 90;

struct ScenarioRun {
    std::vector<std::uint64_t> hashes;
    Vector3 chaser, pushed, launched;
    int launchedState = 0;
};

class FighterDeterminismTest : public rpgtest::FighterTest {
protected:
    ScenarioRun Scenario() {
        // A battle of its own each time, stepped from a fresh countdown.
        mgr->ShutDownCurrentBattle(true);
        Fighter::ResetInstanceID();
        const auto made = rpgtest::FixtureBattle::Create();
        made->Start(77, std::nullopt);
        mgr->mBattle = made;
        mgr->mNextActionTime = 0.0f;
        mgr->passedTime = 0.0f;
        battle = made;
        field = made->Field();
        roster = made->FighterMgr;

        const auto chaser = Spawn(Actor(Kind::Hero, 1), 0, {0, 0, 0});
        const auto pushed = Spawn(Actor(Kind::Npc, 2), 1, {8, 0, 0});
        const auto launched = Spawn(Actor(Kind::Npc, 3), 1, {0, 0, 6});
        ScenarioRun run;
        for (int frame = 1; frame <= kFrames; ++frame) {
            if (frame == 1) {
                chaser->ChaseTo(pushed, 1.5f);
            }
            if (frame == 5) {
                // Pushed away from the chaser along the floor, slowing down.
                const FixVector3 from(pushed->Position());
                const FixVector3 dest = from + FixVector3(Vector3(1, 0, 0)) * Fix64(3);
                pushed->StateData().ProcessTrigger(FighterStateTriggerType::BeHit,
                                                   FighterStateBeHitParam{static_cast<int>(FighterMoveType::Beat_Back),
                                                                          Fix64(9), Fix64(-8), dest, Fix64::Zero},
                                                   static_cast<int>(FighterMoveType::Beat_Back));
            }
            if (frame == 10) {
                const FixVector3 up = FixVector3(launched->Position()) + FixVector3::Up() * Fix64(2.5f);
                launched->StateData().ProcessTrigger(FighterStateTriggerType::BeHit,
                                                     FighterStateBeHitParam{static_cast<int>(FighterMoveType::Beat_Fly),
                                                                            Fix64(12), Fix64(-6), up, Fix64::Zero},
                                                     static_cast<int>(FighterMoveType::Beat_Fly));
            }
            if (frame == 60) {
                launched->set_Life(400);
            }
            if (frame == 70) {
                // Landed by now: dies on the ground.
                launched->set_Life(0);
            }
            RunFrames(1, 1.0f / 30.0f);
            run.hashes.push_back(rpg::HashBattleStep(*battle));
        }
        run.chaser = chaser->Position();
        run.pushed = pushed->Position();
        run.launched = launched->Position();
        run.launchedState = launched->CurrentStateId();
        return run;
    }
};

TEST_F(FighterDeterminismTest, KnockBackFallAndChaseRepeatBitForBit) {
    const ScenarioRun first = Scenario();
    const ScenarioRun second = Scenario();
    ASSERT_EQ(first.hashes.size(), static_cast<std::size_t>(kFrames));
    EXPECT_EQ(first.hashes, second.hashes);
    // What GCC and Clang both give: a change of it is a change of every replay of these moves.
    EXPECT_EQ(first.hashes.back(), 0xcfb911ebb4344ecdull);

    // The scenario did what it says: pushed back, landed again, caught up.
    EXPECT_GT(first.pushed.x, 10.5f);
    EXPECT_EQ(first.launched, Vector3(0, 0, 6));
    EXPECT_EQ(first.launchedState, static_cast<int>(FighterStateType::Die));
    EXPECT_NEAR(Vector3::Distance(first.chaser, first.pushed), 1.5f, 0.2f);
}

} // namespace
} // namespace rpg
