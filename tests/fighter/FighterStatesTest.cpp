// The fighter states: their data-change and trigger tables, and the states with work of their
// own (coming in, dying, hit down, the chase and the navigation run).
#include "tests/fighter/FighterTest.h"

#include "fighter/FighterState.h"
#include "fighter/FighterStateRun.h"
#include "fighter/FighterStates.h"
#include "foundation/ECoreEventType.h"
#include "tests/fixtures/EventRecorder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;
using T = FighterStateType;
using Trigger = FighterStateTriggerType;

// Some tests plant a state and call its handlers directly, which isolates one state's answer.
// Others go through the fighter's setters and steps, so entries and updates count as well.
class FighterStatesTest : public rpgtest::FighterTest {
protected:
    // The state object becomes current without its entry; the flags are written behind the
    // setters' backs: D dead, V stunned, S asleep, K stark, F stiff.
    static void Plant(Fighter& fighter, T state, std::string_view flags, bool ground, int skillType = 0) {
        FighterStateData& data = fighter.StateData();
        // For a fighter with a state map, Create gives the cached object of that state, so
        // planting reuses the object a real change would enter.
        const std::shared_ptr<FighterState> object = FighterState::Create(&fighter, state);
        ASSERT_NE(object, nullptr);
        // The skill type is kept in the attack state's own parameter, so it is written before the
        // state becomes current. For other states the argument has no effect.
        if (auto* attack = dynamic_cast<FighterStateAttack*>(object.get())) {
            attack->mAttackParam.attackInt = skillType;
        }
        // Assigning the pointer also skips the exit of the state planted or reached before, so no
        // animation or event comes from the planting itself.
        data.mState = object;
        // Each flag is written on every call, whether its letter is present or not, so nothing
        // left by an earlier case leaks into the next. D is the inverted one: its absence means
        // alive. The life value itself is not touched.
        data.mIsAlive = flags.find('D') == std::string_view::npos;
        data.mIsVertigo = flags.find('V') != std::string_view::npos;
        data.mIsSleep = flags.find('S') != std::string_view::npos;
        data.mStarkTime = flags.find('K') != std::string_view::npos ? Fix64::One : Fix64::Zero;
        data.IsStiff = flags.find('F') != std::string_view::npos;
        // The flag alone says ground or air here; the fighter's position stays where it was.
        data.mIsGround = ground;
    }
};

// Each row is run twice, on the ground and in the air, and records where a single data change
// takes the state.
TEST_F(FighterStatesTest, DataChanges) {
    const auto hero = Spawn(Actor(Kind::Hero, 1), 0);
    const auto npc = Spawn(Actor(Kind::Npc, 2), 1);
    struct Case {
        T state;
        const char* flags;
        T onGround; // the state after the change, on the ground ...
        T inAir;    // ... and in the air (a hit down of the dead goes on to Die in its entry)
        // An empty flag string on Die is the row that needs this: a hero who is alive again goes
        // to Revive, while an NPC stays in Die.
        bool isNpc = false;
        // Attack rows normally use type 1, which gives way to death, stun, sleep and stark. With
        // type 5 the attack keeps running through the same flags, even "D".
        int skillType = 1;
    };
    // The order of precedence differs by state. "VS" takes Idle to Vertigo but takes Vertigo to
    // Sleep, and "SK" takes Idle to Sleep. In the air Idle with "K" still becomes Stark, whereas
    // Break with "K" becomes BeHitDown. Coming, DownIdle with "DV" and BeHitDown with "DV" stay as
    // they are, so a change to one state's order should not be copied to the others.
    const Case cases[] = {
        {T::Idle, "D", T::Die, T::Die},
        {T::Idle, "DV", T::Die, T::Die},
        {T::Idle, "V", T::Vertigo, T::BeHitDown},
        {T::Idle, "VS", T::Vertigo, T::BeHitDown},
        {T::Idle, "S", T::Sleep, T::BeHitDown},
        {T::Idle, "SK", T::Sleep, T::BeHitDown},
        {T::Idle, "K", T::Stark, T::Stark},
        {T::Idle, "", T::Idle, T::Down},
        {T::Coming, "D", T::Coming, T::Coming},
        {T::Coming, "VK", T::Coming, T::Coming},
        {T::Attack, "D", T::Die, T::Die},
        {T::Attack, "V", T::Vertigo, T::BeHitDown},
        {T::Attack, "S", T::Sleep, T::BeHitDown},
        {T::Attack, "K", T::Stark, T::Stark},
        {T::Attack, "", T::Attack, T::Attack},
        {T::Attack, "D", T::Attack, T::Attack, false, 5},
        {T::Attack, "VK", T::Attack, T::Attack, false, 5},
        {T::BeHit, "D", T::Die, T::Die},
        {T::BeHit, "V", T::Vertigo, T::Vertigo},
        {T::BeHit, "S", T::Sleep, T::Sleep},
        {T::BeHit, "KF", T::Stark, T::Stark},
        {T::BeHit, "F", T::BeHit, T::BeHit},
        {T::BeHit, "", T::Idle, T::Down},
        {T::Die, "D", T::Die, T::Die},
        {T::Die, "", T::Revive, T::Revive},
        {T::Die, "", T::Die, T::Die, true},
        {T::Down, "D", T::Die, T::Die},
        {T::Down, "V", T::Vertigo, T::Vertigo},
        {T::Down, "S", T::Sleep, T::Sleep},
        {T::Down, "K", T::Stark, T::Stark},
        {T::Down, "", T::Idle, T::Down},
        {T::DownIdle, "K", T::Stark, T::Stark},
        {T::DownIdle, "DV", T::DownIdle, T::DownIdle},
        {T::BeHitDown, "K", T::Stark, T::Stark},
        {T::BeHitDown, "DV", T::BeHitDown, T::BeHitDown},
        {T::Revive, "V", T::Vertigo, T::Vertigo},
        {T::Revive, "S", T::Sleep, T::Sleep},
        {T::Revive, "K", T::Stark, T::Stark},
        {T::Revive, "", T::Idle, T::Down},
        {T::Revive, "D", T::Die, T::Die},
        {T::Vertigo, "D", T::Die, T::Die},
        {T::Vertigo, "VS", T::Sleep, T::Sleep},
        {T::Vertigo, "K", T::Stark, T::Stark},
        {T::Vertigo, "V", T::Vertigo, T::BeHitDown},
        {T::Vertigo, "", T::Idle, T::Down},
        {T::Stark, "DK", T::Die, T::Die},
        {T::Stark, "VK", T::Stark, T::Stark},
        {T::Stark, "V", T::Vertigo, T::Vertigo},
        {T::Stark, "S", T::Sleep, T::Sleep},
        {T::Stark, "", T::Idle, T::Down},
        {T::NavRun, "D", T::Die, T::Die},
        {T::NavRun, "V", T::Vertigo, T::Vertigo},
        {T::NavRun, "S", T::Sleep, T::Sleep},
        {T::NavRun, "K", T::Stark, T::Stark},
        {T::NavRun, "", T::NavRun, T::NavRun},
        {T::Run, "D", T::Die, T::Die},
        {T::Run, "V", T::Vertigo, T::Vertigo},
        {T::Run, "S", T::Sleep, T::Sleep},
        {T::Run, "K", T::Stark, T::Stark},
        {T::Run, "", T::Idle, T::Down},
        {T::Break, "D", T::Die, T::Die},
        {T::Break, "V", T::Vertigo, T::BeHitDown},
        {T::Break, "S", T::Sleep, T::BeHitDown},
        {T::Break, "K", T::Stark, T::BeHitDown},
        {T::Break, "", T::Idle, T::Down},
        {T::Sleep, "D", T::Die, T::Die},
        {T::Sleep, "VS", T::Vertigo, T::Vertigo},
        {T::Sleep, "K", T::Stark, T::Stark},
        {T::Sleep, "S", T::Idle, T::Down},
    };
    for (const Case& c : cases) {
        for (const bool ground : {true, false}) {
            SCOPED_TRACE(std::to_string(static_cast<int>(c.state)) + " " + c.flags + (ground ? " ground" : " air") +
                         (c.isNpc ? " npc" : ""));
            Fighter& fighter = c.isNpc ? *npc : *hero;
            // Planted afresh for both passes, because the previous call may have moved the fighter
            // to another state.
            Plant(fighter, c.state, c.flags, ground, c.skillType);
            // The extra reference keeps the state object alive while its own handler replaces it
            // as the current state.
            const std::shared_ptr<FighterState> current = fighter.StateData().State();
            current->OnDataChanged();
            EXPECT_EQ(fighter.StateData().StateId(), ground ? c.onGround : c.inAir);
        }
    }
}

TEST_F(FighterStatesTest, TheDeadInTheAirAreHitDownFirst) {
    const auto npc = Spawn(Actor(Kind::Npc, 2), 1);
    const engine::Animator* animator = npc->Ctrl()->animator();
    ASSERT_NE(animator, nullptr);
    // The final state would be Die whichever way the fighter got there, so this test reads the
    // animations to see the path.
    Plant(*npc, T::Idle, "D", false);
    // Spawning may already have played something, so the count is noted and what comes after it is
    // compared.
    const std::size_t played = animator->playedStates().size();
    npc->StateData().State()->OnDataChanged();
    const std::vector<std::string> all = animator->playedStates();
    const std::vector<std::string> after(all.begin() + static_cast<std::ptrdiff_t>(played), all.end());
    // The hurt animation before the dead one shows that BeHitDown was entered first and that its
    // entry went on to Die within the same call, with no step run.
    EXPECT_EQ(after, (std::vector<std::string>{"f_hurt", "f_dead"}));
}

// The table asks a state object for its answer without making it current. None means that the
// trigger is refused.
TEST_F(FighterStatesTest, Triggers) {
    const auto hero = Spawn(Actor(Kind::Hero, 1), 0);
    constexpr T N = T::None;
    struct Case {
        T state;
        // The two hit columns differ in the number passed with the trigger: 0 for a hit without
        // movement, 1 for one with movement.
        T attack, attackOnReplay, hit, movingHit, navRun, run;
    };
    // For example, a running fighter refuses an attack in live play but takes it on replay, and
    // ignores a hit unless it moves him. Coming and Die refuse everything, on replay too.
    // BeHitDown and NavRun also refuse a replayed attack, and Stark refuses both kinds of hit.
    const Case cases[] = {
        {T::Idle, T::Attack, T::Attack, T::BeHit, T::BeHit, T::NavRun, T::Run},
        {T::Coming, N, N, N, N, N, N},
        {T::Attack, N, T::Attack, N, T::BeHit, N, N},
        {T::BeHit, T::Attack, T::Attack, T::BeHit, T::BeHit, T::NavRun, T::Run},
        {T::Die, N, N, N, N, N, N},
        {T::Down, N, T::Attack, T::BeHit, T::BeHit, T::NavRun, N},
        {T::DownIdle, N, T::Attack, N, T::BeHit, T::NavRun, N},
        {T::BeHitDown, N, N, T::BeHit, T::BeHit, T::NavRun, N},
        {T::Revive, N, T::Attack, N, T::BeHit, T::NavRun, T::Run},
        {T::Vertigo, N, T::Attack, N, T::BeHit, N, N},
        {T::Stark, N, T::Attack, N, N, N, N},
        {T::NavRun, N, N, N, T::BeHit, T::NavRun, T::Run},
        {T::Run, N, T::Attack, N, T::BeHit, N, N},
        {T::Break, N, T::Attack, T::BeHit, T::BeHit, N, N},
        {T::Sleep, N, T::Attack, N, T::BeHit, N, N},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.state));
        const std::shared_ptr<FighterState> state = FighterState::Create(hero.get(), c.state);
        // Replay may alter the attack answer alone; the other columns must give the same result in
        // both passes.
        for (const bool replay : {false, true}) {
            field->mIsPlayingRecorder = replay;
            EXPECT_EQ(state->GetTriggerNextState(Trigger::Attack, 0), replay ? c.attackOnReplay : c.attack);
            EXPECT_EQ(state->GetTriggerNextState(Trigger::BeHit, 0), c.hit);
            EXPECT_EQ(state->GetTriggerNextState(Trigger::BeHit, 1), c.movingHit);
            EXPECT_EQ(state->GetTriggerNextState(Trigger::NavRun, 0), c.navRun);
            EXPECT_EQ(state->GetTriggerNextState(Trigger::Run, 0), c.run);
            EXPECT_EQ(state->GetTriggerNextState(Trigger::Jump, 0), N);
        }
        // The last pass left replay on, and the navigation run below has to start under live
        // rules.
        field->mIsPlayingRecorder = false;
    }
    // The running fighter hit without movement keeps running; a navigation run takes another
    // navigation run without leaving.
    hero->AutoMoveTo({20, 0, 0}, false);
    ASSERT_TRUE(hero->IsNavRun());
    const std::shared_ptr<FighterState> running = hero->StateData().State();
    // The refusal is seen in the return value, and the state pointer compared below shows that
    // neither trigger replaced the running state.
    EXPECT_FALSE(hero->StateData().ProcessTrigger(Trigger::BeHit, FighterStateBeHitParam{}, 0));
    EXPECT_TRUE(hero->StateData().ProcessTrigger(Trigger::NavRun, FighterStateRunParam{}, 0));
    EXPECT_EQ(hero->StateData().State(), running);
}

TEST_F(FighterStatesTest, ComingLastsItsTimeCountingItsEntry) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    // Zero seconds is zero steps, so the update made by the entry already finds the time used up.
    fighter->ForceComing(0.0f);
    EXPECT_TRUE(fighter->IsIdle()) << "a coming time of 0 ends within the change";
    fighter->ForceComing(2.5f);
    // 2.5 seconds at 30 steps a second is 75 updates. The entry makes the first one, so 73 steps
    // bring the count to 74 and one more ends the state.
    Step(73);
    EXPECT_TRUE(fighter->IsComing()) << "74 updates";
    Step();
    EXPECT_TRUE(fighter->IsIdle()) << "the 75th";
}

TEST_F(FighterStatesTest, ASummonIsDisposedWhenItsDieCounterReaches60) {
    const auto owner = Spawn(Actor(Kind::Npc, 1), 1);
    // Passing an owner is what makes this fighter a summon. The hero dies at the same moment as a
    // comparison with no such countdown.
    const auto summon = Place(Fighter::CreateFighter(roster, Actor(Kind::Npc, 2), 1, owner), {2, 0, 0});
    const auto hero = Spawn(Actor(Kind::Hero, 3), 0);
    summon->set_Life(0);
    hero->set_Life(0);
    ASSERT_EQ(summon->StateData().StateId(), T::Die);
    // The entry counts as update 1, so 58 steps make 59. An entry that no longer updated would
    // shift the disposal by one step.
    Step(58);
    EXPECT_FALSE(summon->IsDisposed) << "59 updates, the entry's among them";
    Step();
    EXPECT_TRUE(summon->IsDisposed) << "the 60th";
    // Disposal also takes the summon off the field and out of its list. The test's own pointer
    // keeps the object readable for these checks.
    EXPECT_EQ(summon->CurrentBattleField(), nullptr);
    EXPECT_EQ(std::count(field->Fighters().begin(), field->Fighters().end(), summon), 0);

    // A hero stays dead until revived, then passes through Revive.
    Step(60);
    EXPECT_FALSE(hero->IsDisposed);
    EXPECT_EQ(hero->StateData().StateId(), T::Die);
    hero->set_Life(500);
    EXPECT_EQ(hero->StateData().StateId(), T::Revive);
}

TEST_F(FighterStatesTest, HitDownGoesToDieAtItsNextUpdate) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    fighter->StateData().set_IsVertigo(true);
    ASSERT_EQ(fighter->StateData().StateId(), T::Vertigo);
    fighter->SetPosition({0, 3, 0});
    ASSERT_EQ(fighter->StateData().StateId(), T::BeHitDown) << "stunned in the air";
    fighter->set_Life(0);
    EXPECT_EQ(fighter->StateData().StateId(), T::BeHitDown);
    Step();
    EXPECT_EQ(fighter->StateData().StateId(), T::Die);
}

TEST_F(FighterStatesTest, AChaseOfATargetThatDies) {
    const auto chaser = Spawn(Actor(Kind::Hero, 1), 0, {0, 0, 0});
    const auto target = Spawn(Actor(Kind::Npc, 2), 1, {10, 0, 0});
    ASSERT_TRUE(chaser->ChaseTo(target, 1.0f));
    EXPECT_TRUE(chaser->IsRun());
    RunFrames(10);
    const float reached = chaser->Position().x;
    EXPECT_GT(reached, 1.0f);
    EXPECT_LT(reached, 9.0f);
    target->set_Life(0);
    RunFrames(1);
    EXPECT_TRUE(chaser->IsIdle()) << "the run ends in the step after the death";
    EXPECT_EQ(chaser->Position(), Vector3(9, 0, 0)) << "at the last computed destination";
    EXPECT_TRUE(chaser->IsGround());

    // A chase target that is gone ends the run as a dead one does.
    auto gone = std::make_shared<Fighter>(roster);
    gone->set_Actor(Actor(Kind::Npc, 5, 0));
    gone->MaxLife = 10;
    gone->set_Life(10);
    gone->SetPosition({9, 0, 8});
    ASSERT_TRUE(chaser->ChaseTo(gone, 0.0f));
    RunFrames(2);
    std::weak_ptr<Fighter> watch = gone;
    gone.reset();
    ASSERT_TRUE(watch.expired());
    RunFrames(1);
    EXPECT_TRUE(chaser->IsIdle());
    EXPECT_EQ(chaser->Position(), Vector3(9, 0, 8));
}

TEST_F(FighterStatesTest, AChaseFollowsAMovingTarget) {
    const auto chaser = Spawn(Actor(Kind::Hero, 1), 0, {0, 0, 0});
    const auto target = Spawn(Actor(Kind::Npc, 2), 1, {3, 0, 0});
    ASSERT_TRUE(chaser->ChaseTo(target, 1.0f));
    for (int frame = 0; frame < 30; ++frame) {
        target->SetPosition({3.0f, 0.0f, 0.2f * static_cast<float>(frame)});
        RunFrames(1);
    }
    for (int frame = 0; frame < 60 && chaser->IsRun(); ++frame) {
        RunFrames(1);
    }
    ASSERT_TRUE(chaser->IsIdle());
    // At the stop distance from where the target stands, within a step's reach.
    EXPECT_NEAR(Vector3::Distance(chaser->Position(), target->Position()), 1.0f, 5.0f / 30.0f);
    EXPECT_EQ(chaser->Forward().y, 0.0f);
}

TEST_F(FighterStatesTest, ARunWithoutAViewArrivesInItsFirstUpdate) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1, {0, 0, 0});
    engine::Object::DestroyImmediate(fighter->Go());
    ASSERT_EQ(fighter->Ctrl(), nullptr);
    ASSERT_TRUE(fighter->StateData().ProcessTrigger(Trigger::Run, FighterStateRunParam{{}, {4, 0, 2}, 0.0f}, 0));
    EXPECT_TRUE(fighter->IsIdle());
    EXPECT_EQ(fighter->Position(), Vector3(4, 0, 2));
    const auto* run = dynamic_cast<const FighterStateRun*>(FighterState::Create(fighter.get(), T::Run).get());
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(run->mMoveDestPos, Vector3(4, 0, 2));
    EXPECT_EQ(run->mLastDestPos, FixVector3(Vector3(4, 0, 2)));
}

TEST_F(FighterStatesTest, ANavigationRunSnapsWithinHalfAUnitAndReportsItsEnd) {
    const auto fighter = Spawn(Actor(Kind::Hero, 1), 0, {0, 0, 0});
    rpgtest::EventRecorder events;
    events.ListenData<int>(ECoreEventType::EID_Fighter_Move_End,
                           [](const CoreEvent<int>& e) { return std::to_string(e.Data()); });
    ASSERT_TRUE(fighter->AutoMoveTo({5, 0, 3}, false));
    engine::NavMeshAgent* agent = fighter->Ctrl()->NavAgent();
    ASSERT_NE(agent, nullptr);
    EXPECT_TRUE(agent->enabled());
    int frames = 0;
    for (; frames < 200 && fighter->IsNavRun(); ++frames) {
        RunFrames(1);
    }
    ASSERT_TRUE(fighter->IsIdle());
    EXPECT_EQ(fighter->Position(), Vector3(5, 0, 3)) << "placed on the point";
    EXPECT_FALSE(agent->enabled()) << "the agent goes off with the run";
    EXPECT_EQ(events.Entries(),
              (std::vector<rpgtest::EventRecorder::Entry>{{ECoreEventType::EID_Fighter_Move_End, "1"}}));
    // The agent led at its speed (global value 13): 6 units a second, about 29 frames for 5.83.
    EXPECT_GT(frames, 20);
    EXPECT_LT(frames, 40);

    // Whatever ends it, leaving sends the event.
    fighter->AutoMoveTo({-5, 0, 0}, false);
    fighter->ForceIdle();
    EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Move_End), 2);
}

} // namespace
} // namespace rpg
