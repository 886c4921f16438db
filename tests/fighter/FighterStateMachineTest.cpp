// The state machine: where a state goes when it ends, steps of a duration, the hit-stop
// countdown, the life setter, triggers, re-entry, data changes during a change, and the shared
// state objects.
#include "tests/fighter/FighterTest.h"

#include "fighter/FighterEvents.h"
#include "fighter/FighterState.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/FighterSkillStateData.h"
#include "tests/fixtures/EventRecorder.h"

#include "platform/engine/Time.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;
using T = FighterStateType;

class FighterStateMachineTest : public rpgtest::FighterTest {};

TEST_F(FighterStateMachineTest, IdleNextOverStarkAliveStunAndGround) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    FighterStateData& data = fighter->StateData();
    struct Case {
        bool stark, alive, stun, ground;
        T next;
    };
    const Case cases[] = {
        {true, true, true, true, T::Stark},    {true, true, true, false, T::Stark},
        {true, true, false, true, T::Stark},   {true, true, false, false, T::Stark},
        {true, false, true, true, T::Stark},   {true, false, true, false, T::Stark},
        {true, false, false, true, T::Stark},  {true, false, false, false, T::Stark},
        {false, true, true, true, T::Vertigo}, {false, true, true, false, T::BeHitDown},
        {false, true, false, true, T::Idle},   {false, true, false, false, T::Down},
        {false, false, true, true, T::Die},    {false, false, true, false, T::BeHitDown},
        {false, false, false, true, T::Die},   {false, false, false, false, T::BeHitDown},
    };
    for (const Case& c : cases) {
        data.mStarkTime = c.stark ? Fix64::One : Fix64::Zero;
        data.mIsAlive = c.alive;
        data.mIsVertigo = c.stun;
        data.mIsGround = c.ground;
        data.mIsSleep = true; // sleep is not considered
        EXPECT_EQ(data.GetIdleNext(), c.next) << c.stark << c.alive << c.stun << c.ground;
    }
}

TEST_F(FighterStateMachineTest, StepsOfADurationInSinglePrecision) {
    struct Case {
        float seconds;
        int steps;
    };
    const Case cases[] = {{2.0f, 60}, {0.5f, 15}, {0.0f, 0}, {0.1f, 3}, {2.5f, 75}, {0.7f, 21}, {1.0f / 3.0f, 10}};
    for (const Case& c : cases) {
        EXPECT_EQ(FighterState::ChangeFrame(c.seconds), c.steps) << c.seconds;
    }
}

TEST_F(FighterStateMachineTest, ASingLastsItsTimeInFightingSteps) {
    struct Case {
        float seconds;
        int steps;
    };
    // 0.7 x 30 is 21 in single precision; 1.25 x 30 = 37.5 is truncated.
    for (const Case c : {Case{0.7f, 21}, Case{1.25f, 37}}) {
        SCOPED_TRACE(c.seconds);
        const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
        field->fighting = true;
        Step();
        auto skill = std::make_shared<BaseSkill>(1004, 1, 1, 2, 0, 0, 0);
        skill->SingTotalTime = c.seconds;
        fighter->StateData().SkillStateData()->mSkill = skill;
        fighter->BeginSing("f_attack_1", 0);
        EXPECT_EQ(fighter->StateData().SingTotalFrame(), c.steps);
        Step(c.steps - 1);
        EXPECT_TRUE(fighter->InSkillSinged());
        Step();
        EXPECT_FALSE(fighter->InSkillSinged());
        EXPECT_EQ(fighter->StateData().SingTotalFrame(), 0);
        // Outside fighting a sing does not count down.
        field->fighting = false;
        fighter->BeginSing("f_attack_1", 0);
        Step(c.steps + 5);
        EXPECT_TRUE(fighter->InSkillSinged());
        fighter->EndSing();
        fighter->StateData().SkillStateData()->mSkill.reset();
        fighter->Destroy();
        roster->RemoveAllFighters();
    }
}

TEST_F(FighterStateMachineTest, AHitStopCountsDownAndHearsADataChangeEveryStep) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    FighterStateData& data = fighter->StateData();
    data.SetStarkTime(Fix64(0.1f));
    EXPECT_EQ(data.StarkTime().RawValue(), 409);
    EXPECT_TRUE(fighter->IsIdle()) << "a positive stark time is heard at the next step";
    const std::int64_t raws[] = {287, 165, 43, -79};
    const T states[] = {T::Stark, T::Stark, T::Stark, T::Idle};
    for (int step = 0; step < 4; ++step) {
        Step();
        EXPECT_EQ(data.StarkTime().RawValue(), raws[step]) << step;
        EXPECT_EQ(data.StateId(), states[step]) << step;
    }
    EXPECT_EQ(fighter->Ctrl()->animator()->speed, 1.0f) << "the animation resumes";

    // The data change runs in each of those steps: a death noted behind the setters' backs is
    // seen in the very step it was noted before.
    for (int deathBefore = 1; deathBefore <= 4; ++deathBefore) {
        SCOPED_TRACE(deathBefore);
        const auto other = Spawn(Actor(Kind::Npc, 10 + deathBefore), 1);
        other->StateData().SetStarkTime(Fix64(0.1f));
        Step(deathBefore - 1);
        other->StateData().mIsAlive = false;
        Step();
        EXPECT_EQ(other->StateData().StateId(), T::Die);
    }
    // A non-positive stark time is heard at once.
    data.SetStarkTime(Fix64(1));
    Step();
    EXPECT_EQ(data.StateId(), T::Stark);
    data.SetStarkTime(Fix64::Zero);
    EXPECT_EQ(data.StateId(), T::Idle);
}

TEST_F(FighterStateMachineTest, TheLifeSetter) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    struct Case {
        const char* what;
        std::int64_t value;
        bool fixed;
        bool undead;
        std::int64_t life;
        bool alive;
    };
    const Case cases[] = {
        {"capped at the maximum", 5000, false, false, 1000, true},
        {"negative stores 0", -50, false, false, 0, false},
        {"fixed: unchanged", 10, true, false, 1000, true},
        {"undead: alive at 0", 0, false, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Place(fighter, {});
        fighter->StateData().IsFixLife = c.fixed;
        fighter->set_IsUndead(c.undead);
        fighter->set_Life(c.value);
        EXPECT_EQ(fighter->Life(), c.life);
        EXPECT_EQ(fighter->IsAlive(), c.alive);
        fighter->StateData().IsFixLife = false;
        fighter->set_IsUndead(false);
    }

    // A master taken to 0 takes its pet on the same side down too; the other side's is left.
    const auto master = Spawn(Actor(Kind::Hero, 20), 0);
    const auto pet = Spawn(Actor(Kind::Pet, 21), 0);
    const auto stranger = Spawn(Actor(Kind::Pet, 21), 1);
    master->mUsedPetId = 21;
    rpgtest::EventRecorder events;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_HP_Lower,
                                            [&] { return std::to_string(pet->Life()); });
    master->set_Life(0);
    EXPECT_FALSE(pet->IsAlive());
    EXPECT_EQ(pet->Life(), 0);
    EXPECT_TRUE(stranger->IsAlive());
    // Event 120 after every write: the pet's first, inside the master's, then the master's.
    EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_HP_Lower), 2);
    master->set_Life(0);
    EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_HP_Lower), 3) << "also when nothing changed";
}

TEST_F(FighterStateMachineTest, TriggersRefusedAndTaken) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    FighterStateData& data = fighter->StateData();
    fighter->ForceComing(1.0f);
    const FighterStateTriggerType all[] = {FighterStateTriggerType::Attack, FighterStateTriggerType::BeHit,
                                           FighterStateTriggerType::NavRun, FighterStateTriggerType::Run,
                                           FighterStateTriggerType::Jump};
    for (const FighterStateTriggerType trigger : all) {
        EXPECT_FALSE(data.ProcessTrigger(trigger, {}, 1));
        EXPECT_EQ(data.StateId(), T::Coming);
    }
    fighter->ForceIdle();
    EXPECT_FALSE(data.ProcessTrigger(FighterStateTriggerType::Jump, {}, 0)) << "no state takes a jump";
    RunFrames(3);
    ASSERT_GT(engine::Time::time(), 0.0f);
    EXPECT_TRUE(data.ProcessTrigger(FighterStateTriggerType::BeHit, FighterStateBeHitParam{}, 0));
    EXPECT_EQ(data.StateId(), T::BeHit);
    EXPECT_EQ(data.mLastBeHitTime, engine::Time::time()) << "a taken hit notes the engine time";
    EXPECT_EQ(fighter->TimeFromLastHit(), 0.0f);
    // A hit without movement sets no hit-stop and stays until something moves it on.
    EXPECT_FALSE(data.IsStark());
    Step(5);
    EXPECT_EQ(data.StateId(), T::BeHit);

    // Without a state every trigger is refused and a step only counts.
    data.ChangeState(T::Jump);
    EXPECT_EQ(data.State(), nullptr);
    EXPECT_FALSE(data.ProcessTrigger(FighterStateTriggerType::BeHit, {}, 1));
    const int frame = data.StateFrame();
    Step();
    EXPECT_EQ(data.StateFrame(), frame + 1);
    data.ChangeState(T::None);
    EXPECT_EQ(data.State(), nullptr);
}

TEST_F(FighterStateMachineTest, ReEntry) {
    const auto fighter = Spawn(Actor(Kind::Hero, 1), 0);
    FighterStateData& data = fighter->StateData();
    Step(2);
    const auto idle = data.State();
    data.ChangeState(T::Idle);
    EXPECT_EQ(data.StateFrame(), 2) << "the current state, not reentrant: nothing";
    data.ChangeState(T::Coming);
    data.ChangeState(T::Idle);
    EXPECT_EQ(data.State(), idle) << "the cached object is entered again";

    // An attack re-enters its own object with the new skill (the cast of the old one is left).
    const auto slash = std::make_shared<BaseSkill>(1001, 1, 1, 2, 0, 0, 0);
    const auto shot = std::make_shared<BaseSkill>(1002, 1, 2, 2, 0, 0, 0);
    ASSERT_TRUE(slash->IsValid() && shot->IsValid());
    data.ChangeState(T::Attack, FighterStateAttackParam{1, slash});
    ASSERT_EQ(data.StateId(), T::Attack);
    const auto attack = data.State();
    EXPECT_EQ(data.SkillStateData()->Skill(), slash);
    Step();
    data.ChangeState(T::Attack, FighterStateAttackParam{2, shot});
    EXPECT_EQ(data.State(), attack);
    EXPECT_EQ(data.StateFrame(), 0);
    EXPECT_EQ(data.SkillStateData()->Skill(), shot);
    EXPECT_TRUE(data.SkillStateData()->IsPlaying());
}

TEST_F(FighterStateMachineTest, ADataChangeDuringAChangeWaitsForTheNextStep) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    FighterStateData& data = fighter->StateData();
    fighter->set_Life(0);
    EXPECT_EQ(data.StateId(), T::Die);
    EXPECT_EQ(data.DyingTime(), 2.0f);
    EXPECT_TRUE(data.IsStateDirty) << "the dying time set by the entry of Die";
    Step();
    EXPECT_FALSE(data.IsStateDirty);
    EXPECT_EQ(data.StateId(), T::Die);
}

TEST_F(FighterStateMachineTest, SharedStatesSurviveNestedChanges) {
    // A fighter without a map of its own gets a new object on every entry; a change made from
    // inside an entry must not free the state still running.
    auto loose = std::make_shared<Fighter>(roster);
    loose->set_Actor(Actor(Kind::Npc, 3, 0));
    loose->set_TeamSide(1);
    loose->IsSpawned = true;
    loose->MaxLife = 100;
    loose->set_Life(100);
    field->AddFighter(loose);
    loose->ForceIdle();
    EXPECT_FALSE(FighterState::HasCacheFighterState(*loose));
    loose->SetPosition({0, 3, 0});
    EXPECT_EQ(loose->StateData().StateId(), T::Down);
    // Dead in the air: hit down, whose entry update goes on to Die within the same change.
    loose->set_Life(0);
    EXPECT_EQ(loose->StateData().StateId(), T::Die);
    Step(3);
    const auto before = loose->StateData().State();
    loose->StateData().ChangeState(T::Idle);
    loose->StateData().ChangeState(T::Die);
    EXPECT_NE(loose->StateData().State(), before) << "no map: a new object";
}

} // namespace
} // namespace rpg
