// The fixed-point movers: step counts and end points, the hit-stop times of a knock-back into
// the air and its fall, and the skill move turned into a fall when a rising cast ends.
#include "tests/fighter/FighterTest.h"

#include "fighter/PassiveMove.h"
#include "fighter/SkillMoveProcessor.h"
#include "skills/FighterSkillStateData.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;
using T = FighterStateType;

// Checks movers that run on a fixed count of steps instead of elapsed time. A speed, an
// acceleration and a distance give a move time, the time gives the step count, and each Update()
// places the fighter by the steps done so far. The later tests follow what the end of a move sets
// off: a new hit-stop time in the fighter's state data, and a fall under gravity when the fighter
// is left in the air. Numbers are compared raw because truncation decides the step counts.
class PassiveMoveTest : public rpgtest::FighterTest {};

TEST_F(PassiveMoveTest, TimesAndStepsInFixedPoint) {
    // One unit is 4096 raw, so 2 / 10 = 0.2 would be 819.2 and loses its fraction.
    const Fix64 time = MoveTimeOf(Fix64(10), Fix64::Zero, Fix64(2));
    EXPECT_EQ(time.RawValue(), 819) << "0.2, truncated";
    EXPECT_EQ((time * Fix64(30)).RawValue(), 24570) << "5.998";
    // The whole part of the frames plus 2: 5.998 gives 5 + 2 = 7. Rounding 5.998 to 6 first would
    // give 8.
    EXPECT_EQ(MoveFramesOf(time), 7);
    // Six steps reach 7320, short of the distance 2 (raw 8192). The seventh passes it, so the
    // mover has to end on the target itself, as the step table checks.
    EXPECT_EQ(MoveDistanceAt(Fix64(10), Fix64::Zero, 7).RawValue(), 8540) << "1220 a step";
    EXPECT_EQ(MoveDistanceAt(Fix64::Zero, Fix64(20), 17).RawValue(), 10501) << "past 2.5 (raw 10240)";
    EXPECT_EQ(MoveTimeOf(Fix64::Zero, Fix64(20), Fix64(2.5f)), Fix64(0.5f));
}

TEST_F(PassiveMoveTest, StepTable) {
    struct Case {
        const char* what;
        float v, a, d;
        int frames;
        float endX; // where the move ends
    };
    // D is v * v + 2 * a * d. For 10 slowing by 20 over 2 it is 100 - 80 = 20, so the time is (10
    // - sqrt(20)) / 20 = 0.276 s: 8 whole frames plus 2 make 10. For 4 it is 16 - 80 = -64: the
    // target is out of reach, and the move lasts 4 / 20 = 0.2 s, until the speed is gone.
    const Case cases[] = {
        {"speed 10 over 2", 10, 0, 2, 7, 2.0f},
        {"from rest at 20 over 2.5: D = 100, 0.5 s", 0, 20, 2.5f, 17, 2.5f},
        {"10 slowing by 20 over 2: D = 20", 10, -20, 2, 10, 2.0f},
        {"4 slowing by 20 over 2: D < 0, stops after 0.2 s", 4, -20, 2, 7, 0.3992f},
        {"no speed, no acceleration", 0, 0, 2, 2, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fighter = Spawn(Actor(Kind::Npc, 1), 1, {0, 0, 0});
        PassiveMove& mover = *fighter->GetPassiveMove();
        mover.BeHitToMove(1, Fix64(c.v), Fix64(c.a), FixVector3(Vector3(c.d, 0, 0)));
        EXPECT_EQ(mover.mTotalFrame, c.frames);
        int steps = 0;
        // The limit of 100 turns a mover that does not stop into a failed check instead of a hang.
        while (mover.IsMoving() && steps < 100) {
            mover.Update(1.0f / 30.0f);
            ++steps;
        }
        EXPECT_EQ(steps, c.frames);
        EXPECT_NEAR(fighter->Position().x, c.endX, 1e-3f);
        EXPECT_EQ(fighter->StateData().StarkTime(), Fix64(Constants::s_starkStopTime)) << "the end stops the mover";
        EXPECT_FALSE(mover.IsMoving()) << "along the floor: no fall";
        // The next case spawns the same actor again at the origin, so this one has to leave the
        // roster first.
        fighter->Destroy();
        roster->RemoveAllFighters();
    }
}

TEST_F(PassiveMoveTest, AKnockBackIntoTheAirFallsWithItsHitStops) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1, {0, 0, 0});
    FighterStateData& data = fighter->StateData();
    PassiveMove& mover = *fighter->GetPassiveMove();
    // Straight up at speed 10 over 2, the same 0.2 s and 7 steps as the first case of the step
    // table.
    const FighterStateBeHitParam fly{static_cast<int>(FighterMoveType::Beat_Fly), Fix64(10), Fix64::Zero,
                                     FixVector3(Vector3(0, 2, 0)), Fix64::Zero};
    ASSERT_TRUE(data.ProcessTrigger(FighterStateTriggerType::BeHit, fly, fly.hitMoveType));
    EXPECT_EQ(data.StateId(), T::BeHit);
    EXPECT_EQ(data.StarkTime().RawValue(), 819) << "the move time";
    Step();
    EXPECT_EQ(data.StateId(), T::Stark);
    // With the step above this makes 7, the whole rise.
    Step(6);
    // The move has ended 2 up: its stop, then the fall, whose time is the new hit-stop.
    EXPECT_EQ(fighter->Position(), Vector3(0, 2, 0));
    EXPECT_FALSE(fighter->IsGround());
    ASSERT_TRUE(mover.IsMoving());
    EXPECT_EQ(mover.mMoveType, static_cast<int>(FighterMoveType::Beat_Down));
    EXPECT_EQ(data.StarkTime(), mover.MoveTime());
    // The fall starts from rest at height 2, so its time depends on gravity alone and not on the
    // speed of the knock-back.
    const Fix64 fall = MoveTimeOf(Fix64::Zero, Fix64(Constants::gravity), Fix64(2));
    EXPECT_EQ(mover.MoveTime(), fall);
    EXPECT_NEAR(static_cast<float>(fall), std::sqrt(4.0f / Constants::gravity), 2e-3f) << "sqrt(2h / g)";
    int steps = 0;
    while (mover.IsMoving() && steps < 100) {
        Step();
        ++steps;
    }
    // A fall whose steps run out just above the floor falls the rest of the way.
    EXPECT_GE(steps, MoveFramesOf(fall));
    EXPECT_EQ(fighter->Position(), Vector3(0, 0, 0));
    EXPECT_TRUE(fighter->IsGround());
    EXPECT_EQ(data.StarkTime(), Fix64(Constants::s_starkStopTime)) << "the fall's stop";
    Step();
    EXPECT_EQ(data.StateId(), T::Stark) << "the last hit-stop";
    for (int i = 0; i < 10 && data.IsStark(); ++i) {
        Step();
    }
    EXPECT_EQ(data.StateId(), T::Idle) << "out of the hit-stop on the ground";
}

TEST_F(PassiveMoveTest, MoversOutsideAField) {
    const auto loose = Fighter::CreateFighter(roster, Actor(Kind::Npc, 1), 1, nullptr);
    loose->SetPosition({0, 5, 0});
    // Without a field the answer is true even at height 5.
    EXPECT_TRUE(loose->GetPassiveMove()->IsGround());
    SkillMoveProcessor skill(*loose);
    EXPECT_TRUE(skill.IsGround());
    EXPECT_EQ(skill.Field(), nullptr);
}

TEST_F(PassiveMoveTest, ARisingSkillMoveFallsWhenTheCastEnds) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1, {0, 0, 0});
    FighterSkillStateData& cast = *fighter->StateData().SkillStateData();
    SkillMoveProcessor& mover = *cast.MoveProcessor();
    mover.Start(Fix64(6), Fix64::Zero, FixVector3(Vector3(0, 3, 0)));
    EXPECT_EQ(mover.mTotalFrame, MoveFramesOf(Fix64(3) / Fix64(6)));
    // One step up, so that the cast ends in the middle of the rise.
    mover.Update(0.0f);
    EXPECT_TRUE(mover.IsMovingUp());
    cast.EndSkill();
    EXPECT_TRUE(cast.IsNormalEnd());
    EXPECT_TRUE(mover.IsMoving());
    EXPECT_EQ(mover.mTargetPosition, FixVector3(Vector3(0, 0, 0))) << "down to the floor";
    EXPECT_EQ(mover.fStartSpeed, Fix64::Zero);
    EXPECT_EQ(mover.fAcceleration, Fix64(Constants::gravity));
    // A move along the floor is not turned.
    mover.Start(Fix64(6), Fix64::Zero, FixVector3(Vector3(3, 0, 0)));
    // The target stays and the mover keeps running after the cast has ended; the loop below
    // carries it to its end.
    cast.EndSkill();
    EXPECT_EQ(mover.mTargetPosition, FixVector3(Vector3(3, 0, 0)));
    int steps = 0;
    while (mover.IsMoving() && steps < 100) {
        // A delta of 0 still advances the move by one step. The 3 units at speed 6 take 0.5 s, 15
        // frames plus 2.
        mover.Update(0.0f);
        ++steps;
    }
    EXPECT_EQ(steps, 17);
    EXPECT_EQ(fighter->Position(), Vector3(3, 0, 0));
    cast.Clear();
    EXPECT_FALSE(mover.IsMoving());
}

} // namespace
} // namespace rpg
