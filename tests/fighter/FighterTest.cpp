// The fighter's frame: creation and instance ids, its engine object and view, the floor, field
// entry and exit, navigation moves and disposal.
#include "tests/fighter/FighterTest.h"

#include "fighter/FighterAi.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterState.h"
#include "foundation/ECoreEventType.h"
#include "tests/fixtures/EventRecorder.h"

#include "platform/engine/Layers.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

// Takes fighters through their life: creation with an instance id and an engine object, entry to
// and exit from a field, navigation runs, disposal and destruction. Tests that need a fighter in
// play get it from Spawn, which puts it on the fixture field in the idle state; those about a
// fighter without a field call CreateFighter directly. Most checks set a value away from its
// default first, so that a later reset can be seen. Disposal leaves a fighter that can be placed
// again, while destruction also takes its engine object, view and states.
class FighterFrameTest : public rpgtest::FighterTest {};

TEST_F(FighterFrameTest, InstanceIdsAndTheEngineObject) {
    // Created directly and not through Spawn, so the fighter has no field and is not spawned, as
    // the checks below expect. The ids depend on this order of creation.
    const auto first = Fighter::CreateFighter(roster, Actor(Kind::Npc, 7), 1, nullptr);
    const auto second = Fighter::CreateFighter(roster, Actor(Kind::Npc, 8), 1, nullptr);
    EXPECT_EQ(first->InstanceId, 1u) << "the first fighter after a reset";
    EXPECT_EQ(second->InstanceId, 2u);
    EXPECT_EQ(first->Actor()->FighterInstanceId(), 1u);
    Fighter::ResetInstanceID();
    // The counter is shared by all fighters and needs no roster. After the reset it hands out 1
    // again although the first fighter still holds that id, so ids are unique only between resets.
    EXPECT_EQ(Fighter::CreateFighter(nullptr, Actor(Kind::Npc, 9), 0, nullptr)->InstanceId, 1u);

    // The object: under the battle manager's object, on the layer "Fighter", with its view.
    engine::GameObject* go = first->Go();
    ASSERT_NE(go, nullptr);
    EXPECT_EQ(go->name(), "fighter_r_7");
    EXPECT_EQ(go->transform()->parent(), mgr->transform());
    EXPECT_EQ(go->layer(), engine::LayerMask::NameToLayer("Fighter"));
    EXPECT_EQ(first->LayerName(), "Fighter");
    ASSERT_NE(first->Ctrl(), nullptr);
    EXPECT_EQ(first->Ctrl()->Fighter(), first);
    EXPECT_FALSE(first->IsSpawned);
    EXPECT_EQ(first->CurrentBattleField(), nullptr);
    EXPECT_EQ(first->MoveSpeed, 5.0f) << "global value 12";
    EXPECT_TRUE(FighterState::HasCacheFighterState(*first));
}

TEST_F(FighterFrameTest, EngineObjectNames) {
    struct Case {
        std::int32_t id;
        int side;
        bool summon;
        bool pet;
        const char* name;
    };
    // Side 0 gives the letter l and side 1 the letter r. The pet flag wins over the summon flag:
    // id 41 on side 1 with both set is pet_r_41, not summon_r_41.
    const Case cases[] = {
        {11, 0, false, false, "fighter_l_11"}, {12, 1, false, false, "fighter_r_12"},
        {31, 1, true, false, "summon_r_31"},   {41, 0, true, false, "summon_l_41"},
        {41, 1, true, true, "pet_r_41"},       {42, 0, false, true, "pet_l_42"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Fighter::BuildFighterGoName(c.id, c.side, c.summon, c.pet), c.name);
    }
    const auto owner = Spawn(Actor(Kind::Npc, 1), 1);
    // The last argument is the owner. A pet made with one counts as summoned, yet its object still
    // takes the pet name.
    const auto pet = Fighter::CreateFighter(roster, Actor(Kind::Pet, 41), 1, owner);
    EXPECT_EQ(pet->Go()->name(), "pet_r_41");
    EXPECT_TRUE(pet->IsSummoned());
}

TEST_F(FighterFrameTest, TheFloorRaisesAndGroundsTheFighter) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    struct Case {
        float y;
        float stored;
        bool ground;
    };
    // The fixture field's floor is 0.
    const Case cases[] = {{-3.0f, 0.0f, true}, {0.5f, 0.5f, true}, {0.51f, 0.51f, false}, {0.2f, 0.2f, true}};
    for (const Case& c : cases) {
        fighter->SetPosition({1, c.y, 2});
        EXPECT_EQ(fighter->Position().y, c.stored) << c.y;
        EXPECT_EQ(fighter->IsGround(), c.ground) << c.y;
    }
    // At 4 the fighter is well above the 0.5 limit; ForceGround drops it to the floor and keeps x
    // and z.
    fighter->SetPosition({1, 4, 2});
    fighter->ForceGround();
    EXPECT_EQ(fighter->Position(), Vector3(1, 0, 2));
    EXPECT_TRUE(fighter->IsGround());

    // Without a field the floor is the fighter's own height and every height is on the ground.
    const auto loose = Fighter::CreateFighter(roster, Actor(Kind::Npc, 2), 1, nullptr);
    loose->SetPosition({0, -7, 0});
    EXPECT_EQ(loose->FloorY(), -7.0f);
    EXPECT_TRUE(loose->IsGround());
    loose->SetPosition({0, 9, 0});
    EXPECT_TRUE(loose->IsGround());
}

TEST_F(FighterFrameTest, LeavingOnlyTheCurrentField) {
    const auto fighter = Spawn(Actor(Kind::Hero, 1), 0);
    // These values all differ from what leaving the field sets, so the checks can tell an ignored
    // exit from a real one.
    fighter->set_AIEnable(true);
    fighter->AI()->mNextSelectAttack = 2;
    fighter->IsFighting = true;
    fighter->mTotalTakeDamage = 50;
    fighter->StateData().SetStarkTime(Fix64(1));
    auto other = std::make_shared<rpgtest::FixtureField>(battle, Vector3(), Vector3(5, 5, 5), Vector3(0, 0, 1));
    // The fighter was not added to this second field, so the call must return without touching the
    // fight, the AI or the current field.
    fighter->OnLeaveField(*other);
    EXPECT_EQ(fighter->CurrentBattleField(), field) << "another field changes nothing";
    EXPECT_TRUE(fighter->IsFighting);
    EXPECT_TRUE(fighter->AIEnable());

    // Removal through the field reaches the fighter's own exit handling, this time for its current
    // field, and everything set above is cleared.
    field->RemoveFighter(fighter);
    EXPECT_EQ(fighter->CurrentBattleField(), nullptr);
    EXPECT_FALSE(fighter->IsFighting);
    EXPECT_FALSE(fighter->AIEnable());
    EXPECT_EQ(fighter->mTotalTakeDamage, 0);
    EXPECT_FALSE(fighter->StateData().IsStark()) << "the state data was cleared";
    EXPECT_TRUE(fighter->IsIdle());
    ASSERT_NE(fighter->AI(), nullptr);
    EXPECT_EQ(fighter->AI()->NextSelectAttack(), 1) << "the AI was reset";
}

TEST_F(FighterFrameTest, AutoMoveToRetargetsARunningNavigation) {
    const auto fighter = Spawn(Actor(Kind::Hero, 1), 0, {0, 0, 0});
    ASSERT_NE(fighter->Ctrl()->NavAgent(), nullptr) << "a player gets an agent";
    EXPECT_FALSE(fighter->Ctrl()->NavAgentEnabled());
    // A stop distance of 3 is set so that the run can be seen to put it back to 0; the agent would
    // otherwise halt short of its destination.
    fighter->Ctrl()->SetStopDistance(3.0f);
    EXPECT_TRUE(fighter->AutoMoveTo({6, 0, 0}, false));
    EXPECT_TRUE(fighter->IsNavRun());
    EXPECT_EQ(fighter->Ctrl()->NavAgent()->stoppingDistance, 0.0f);
    EXPECT_EQ(fighter->Ctrl()->NavAgent()->destination(), Vector3(6, 0, 0));
    EXPECT_EQ(fighter->Forward(), Vector3(1, 0, 0));
    // Kept to prove that the second call does not enter the state anew: after one step the count
    // must read this value plus 1.
    const int frame = fighter->StateData().StateFrame();
    Step();

    // Again while running: no trigger, no new entry, the agent re-targeted.
    rpgtest::EventRecorder events;
    // Listening starts after the first move, so an end event caused by the re-targeting would be
    // the one counted.
    events.Listen<int>(ECoreEventType::EID_Fighter_Move_End);
    EXPECT_TRUE(fighter->AutoMoveTo({0, 0, -6}, false));
    EXPECT_TRUE(fighter->IsNavRun());
    EXPECT_EQ(fighter->StateData().StateFrame(), frame + 1);
    EXPECT_EQ(fighter->DestPosition(), Vector3(0, 0, -6));
    EXPECT_EQ(fighter->Ctrl()->NavAgent()->destination(), Vector3(0, 0, -6));
    // Step runs no engine frame, so the agent has not carried the fighter away from the origin,
    // and the direction to (0, 0, -6) is (0, 0, -1).
    EXPECT_EQ(fighter->Forward(), Vector3(0, 0, -1));
    EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Move_End), 0);

    // Refused from a state without a navigation run; forced into it.
    fighter->ForceComing(5.0f);
    // A refused move returns false and leaves the state as it was; the same call with true breaks
    // out of it.
    EXPECT_FALSE(fighter->AutoMoveTo({1, 0, 1}, false));
    EXPECT_TRUE(fighter->IsComing());
    EXPECT_TRUE(fighter->AutoMoveTo({1, 0, 1}, true));
    EXPECT_TRUE(fighter->IsNavRun());
}

TEST_F(FighterFrameTest, DisposingAFightingFighter) {
    const auto fighter = Spawn(Actor(Kind::Hero, 1), 0);
    fighter->IsFighting = true;
    fighter->set_AIEnable(true);
    // Slot 3 is a marker: leaving the field while fighting resets the slot to 1, as the test above
    // shows, so finding 3 after disposal tells that this reset did not run.
    fighter->AI()->mNextSelectAttack = 3;
    fighter->SeatId = 4;
    fighter->mUsedPetId = 9;
    fighter->mSkillBuffPoints[5] = 2;
    fighter->AddTriggerBuffData(nullptr);
    rpgtest::EventRecorder events;
    // The same listener stays on through both Dispose calls, so a count still at 1 after the
    // second shows that it raised no event.
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_DISPOSE);

    fighter->Dispose();
    EXPECT_TRUE(fighter->IsDisposed);
    EXPECT_FALSE(fighter->IsSpawned);
    EXPECT_FALSE(fighter->IsVisible());
    EXPECT_EQ(fighter->CurrentBattleField(), nullptr);
    EXPECT_TRUE(field->Fighters().empty());
    // The fighting end was skipped (the AI keeps its slot); the field's removal still cleared the
    // state data, switched the AI off and ended the fighting.
    EXPECT_EQ(fighter->AI()->NextSelectAttack(), 3);
    EXPECT_FALSE(fighter->AIEnable());
    EXPECT_FALSE(fighter->IsFighting);
    EXPECT_EQ(fighter->SeatId, 0);
    EXPECT_EQ(fighter->mUsedPetId, 0);
    EXPECT_TRUE(fighter->mSkillBuffPoints.empty());
    EXPECT_FALSE(fighter->TriggerBuffs().has_value());
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_DISPOSE), 1);
    EXPECT_FALSE(fighter->Ctrl()->IsLoaded());
    ASSERT_NE(fighter->Go(), nullptr) << "a disposed fighter keeps its object";

    // Once only; and it can be placed again.
    fighter->Dispose();
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_DISPOSE), 1);
    // Place loads the view again, which disposal had unloaded, and sets IsSpawned and IsDisposed
    // back before adding the fighter to the field.
    Place(fighter, {1, 0, 1});
    EXPECT_TRUE(fighter->IsVisible());
    EXPECT_EQ(field->Fighters().size(), 1u);
}

TEST_F(FighterFrameTest, DestroyTakesTheObjectAndTheStates) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    // This reference is held apart from the fighter, which drops its own at once, so the engine
    // object's end can still be observed.
    const engine::Ref<engine::GameObject> go = fighter->Go();
    fighter->Destroy();
    EXPECT_TRUE(fighter->IsDestroy);
    EXPECT_TRUE(fighter->IsDisposed);
    EXPECT_EQ(fighter->Go(), nullptr);
    EXPECT_EQ(fighter->Ctrl(), nullptr);
    EXPECT_EQ(fighter->GetPassiveMove(), nullptr);
    EXPECT_FALSE(FighterState::HasCacheFighterState(*fighter));
    EXPECT_TRUE(fighter->StateData().IsDisposed);
    // The engine object is checked after a frame has run, since a normal destroy need not take
    // effect within the call.
    RunFrames(1);
    EXPECT_EQ(go, nullptr);
    // A second Destroy must be harmless, and so must the life change below, which finds neither
    // object nor view.
    fighter->Destroy();
    // Without its object a destroyed fighter still answers.
    fighter->set_Life(0);
    EXPECT_FALSE(fighter->IsVisible());
}

TEST_F(FighterFrameTest, AnObjectDestroyedFromOutside) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    // Immediate destruction needs no frame: the fighter has to report a null object and view
    // straight away, without being told.
    engine::Object::DestroyImmediate(fighter->Go());
    EXPECT_EQ(fighter->Go(), nullptr);
    EXPECT_EQ(fighter->Ctrl(), nullptr);
    // The logic goes on without a view.
    fighter->SyncPosition({2, 0, 2});
    EXPECT_EQ(fighter->Position(), Vector3(2, 0, 2));
    // The steps run the idle state with no view to drive, so state code has to allow for a null
    // Ctrl.
    Step(3);
    EXPECT_TRUE(fighter->IsIdle());
}

} // namespace
} // namespace rpg
