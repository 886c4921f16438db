// The player's team built from Lua's team table over the sample content.
#include "actors/MainCharacter.h"

#include "actors/ActorDataMgr.h"
#include "actors/FellowActorData.h"
#include "actors/HeroActorData.h"
#include "actors/PetActorData.h"
#include "battle/BattleMgr.h"
#include "skills/SkillManager.h"
#include "tests/actors/ActorsLuaTest.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <memory>

namespace rpg {
namespace {

using engine::LogType;

// Row 1 becomes the main hero with a pet and a buff, row 2 a fellow. The fellow's isTransferred is
// the string "true", not a Lua boolean, and has to be read as true all the same.
constexpr const char* kTeam = R"(return {
    {uid = 1001, id = 1, lv = 5, jobId = 101, Name = "Ann", headFrameId = 2, mainRole = true,
     skills = {{skillId = 1003, lv = 2}, {skillId = 1004, lv = 1}}, buffs = {{12, 50, 300, 103}},
     petId = 7001, petBaseId = 501, petLv = 4},
    {uid = 2001, id = 301, lv = 4, isTransferred = "true"},
})";

// Googletest makes a new fixture for each test, so character starts without a team. ActorDataMgr
// and BattleMgr are reached through their Instance functions and are not members of it.
class MainCharacterTest : public rpgtest::ActorsLuaTest {
protected:
    MainCharacter character;
};

// Follows one call of SetTeamActors into the three places it fills: the character's team, the
// fields of each record and the registry.
TEST_F(MainCharacterTest, TheTeamIsBuiltAndRegistered) {
    character.SetTeamActors(LuaTable(kTeam));
    // An ASSERT, because the lines below index both members.
    ASSERT_EQ(character.TeamActors().size(), 2u);
    const auto hero = character.Actor();
    ASSERT_TRUE(hero);
    EXPECT_EQ(character.TeamActors()[0], hero);
    EXPECT_EQ(hero->mId, 1001);
    EXPECT_EQ(hero->Level(), 5);
    EXPECT_EQ(hero->ProfessionId(), 101);
    EXPECT_EQ(hero->Name(), "Ann");
    EXPECT_EQ(hero->HeadFrameId(), 2);
    EXPECT_TRUE(hero->IsMainRole());
    EXPECT_TRUE(hero->valid);
    // Level 2 is what the row gives skill 1003; skill 1004 has level 1, so a mix-up of the two
    // would show here.
    EXPECT_EQ(hero->SkillMgr()->Skills().front()->Level(), 2);
    ASSERT_TRUE(hero->TriggerBuffs());
    ASSERT_TRUE(hero->PetData());
    EXPECT_EQ(hero->PetId(), 7001);
    EXPECT_EQ(hero->PetData()->Level(), 4);
    // The pet is registered under its petId. It is looked up apart from the team: the actor list
    // compared at the end of this test holds the hero and the fellow only.
    EXPECT_EQ(ActorDataMgr::Instance().GetPetDataById(7001), hero->PetData());

    // The cast gives null if row 2 was built as any other kind.
    const auto fellow = std::dynamic_pointer_cast<FellowActorData>(character.TeamActors()[1]);
    ASSERT_TRUE(fellow);
    EXPECT_EQ(fellow->mId, 2001);
    EXPECT_EQ(fellow->Level(), 4);
    EXPECT_TRUE(fellow->IsTransferred());
    EXPECT_FALSE(fellow->HasPet());
    // Compares shared pointers, so the registry must hold the very same records in the same order,
    // not equal copies.
    EXPECT_EQ(ActorDataMgr::Instance().ActorList(), character.TeamActors());
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

// Updates the team twice and checks which values are overwritten, which survive and which are
// reset, while the records themselves stay the same objects.
TEST_F(MainCharacterTest, ASecondUpdateKeepsTheSameRecords) {
    character.SetTeamActors(LuaTable(kTeam));
    // Holding these pointers keeps the first records alive, so a new record cannot take an old
    // one's address and pass the identity checks by chance.
    const auto hero = character.Actor();
    const auto fellow = character.TeamActors()[1];
    const auto pet = hero->PetData();
    const auto slot = hero->SkillMgr()->Skills().front();

    // The same job: the hero is not initialised again; its skills go through the battle
    // manager, its level and head frame follow the row.
    character.SetTeamActors(LuaTable(R"(return {
        {uid = 1001, id = 1, lv = 6, jobId = 101, headFrameId = 9, petId = 7001,
         skills = {{skillId = 1003, lv = 4}, {skillId = 1004, lv = 1}}},
        {uid = 2001, id = 301, lv = 5}})"));
    ASSERT_EQ(character.TeamActors().size(), 2u);
    EXPECT_EQ(character.Actor(), hero);
    EXPECT_EQ(character.TeamActors()[1], fellow);
    // This row names petId 7001 without petBaseId or petLv, which is enough to keep the linked
    // pet.
    EXPECT_EQ(hero->PetData(), pet);
    EXPECT_EQ(hero->Level(), 6);
    // ShowLevel still has the 5 of the first build, while Level has followed the row to 6. The
    // difference shows that the hero was updated and not initialised.
    EXPECT_EQ(hero->ShowLevel(), 5); // no Initialize
    EXPECT_EQ(hero->HeadFrameId(), 9);
    // The second row has no Name, and the old one stays.
    EXPECT_EQ(hero->Name(), "Ann");
    EXPECT_EQ(hero->SkillMgr()->Skills().front(), slot);
    EXPECT_EQ(slot->Level(), 4);
    ASSERT_TRUE(BattleMgr::HasInstance());
    // The skill change goes through the battle manager, which marks the hero's uid as having
    // changed skills.
    EXPECT_TRUE(BattleMgr::Instance()->dirtySkills.contains(1001));
    EXPECT_EQ(fellow->Level(), 5);
    // Unlike the missing Name, a missing isTransferred does not keep the old value: the flag goes
    // back to false.
    EXPECT_FALSE(fellow->IsTransferred());
    EXPECT_EQ(ActorDataMgr::Instance().ActorList().size(), 2u);

    // Another job initialises the hero again and changes the job at once outside a battle.
    character.SetTeamActors(LuaTable("return {{uid = 1001, id = 1, lv = 7, jobId = 201}}"));
    EXPECT_EQ(character.Actor(), hero);
    EXPECT_EQ(hero->ProfessionId(), 201);
    EXPECT_EQ(hero->ShowLevel(), 7);
    // The new job is already in place, so no change is left pending for the battle manager.
    EXPECT_FALSE(BattleMgr::Instance()->ProfessionDirty());
    // No "petId": the pet is unlinked.
    EXPECT_FALSE(hero->HasPet());
    EXPECT_EQ(hero->PetId(), 0);
    // The team takes exactly the rows of the latest table, so the fellow, which has no row here,
    // drops out.
    EXPECT_EQ(character.TeamActors().size(), 1u);
}

// Covers rows and tables that yield no member. They are passed over quietly, with no error logged,
// unlike the broken rows of the next test.
TEST_F(MainCharacterTest, RowsWithoutUidOrIdAreSkipped) {
    character.SetTeamActors(LuaTable("return {{uid = 0, id = 5}, {uid = 9, id = 0}}"));
    EXPECT_TRUE(character.TeamActors().empty());
    EXPECT_FALSE(character.Actor());
    character.SetTeamActors(LuaTable("return {}"));
    EXPECT_TRUE(character.TeamActors().empty());
    // A default-constructed LuaTable, which refers to no Lua table, gives an empty team just as
    // "{}" does.
    character.SetTeamActors(luabind::LuaTable());
    EXPECT_TRUE(character.TeamActors().empty());
    EXPECT_EQ(log.Count(LogType::Error), 0);

    // A fellow's uid of 0 or less becomes its configuration id.
    character.SetTeamActors(LuaTable("return {{uid = 1001, id = 1, lv = 1, jobId = 101}, {uid = -1, id = 301}}"));
    ASSERT_EQ(character.TeamActors().size(), 2u);
    EXPECT_EQ(character.TeamActors()[1]->mId, 301);
}

// Rows that cannot be built are logged and skipped; the rest of the team is still built.
TEST_F(MainCharacterTest, ARowThatCannotBeBuiltIsSkipped) {
    // The field logged is a part of the expected error text, members the team size that remains,
    // and hero whether a main hero exists afterwards.
    struct Case {
        const char* what;
        const char* team;
        const char* logged;
        std::size_t members;
        bool hero;
    };
    // A bad first row costs the hero but not the fellow after it. The uid 4294967297 is 2^32 + 1,
    // which would turn into 1 if it were cut to 32 bits instead of refused. Row numbers in the
    // messages count from 1, as Lua does, so the 5 in the last case is row 2.
    const Case cases[] = {
        {"row 1 without jobId", "return {{uid = 1001, id = 1, lv = 1}, {uid = 2001, id = 301}}", "has no \"jobId\"", 1,
         false},
        {"row 1 uid beyond 32 bits", "return {{uid = 4294967297, id = 1, lv = 1, jobId = 101}, {uid = 2001, id = 301}}",
         "gives no main hero", 1, false},
        {"the hero's id again",
         "return {{uid = 1001, id = 1, lv = 1, jobId = 101}, {uid = 2, id = 1}, {uid = 3, id = 301}}",
         "registered as another kind than a fellow", 2, true},
        {"a row not a table", "return {{uid = 1001, id = 1, lv = 1, jobId = 101}, 5, {uid = 3, id = 301}}",
         "team row 2 is not a table", 2, true},
    };
    for (const Case& c : cases) {
        MainCharacter fresh;
        // The registry and the log outlive an iteration. Without these two calls the records of
        // uid 1001 and the messages of an earlier case would leak into the next one.
        ActorDataMgr::Instance().Clear();
        log.Clear();
        fresh.SetTeamActors(LuaTable(c.team));
        EXPECT_TRUE(log.Has(LogType::Error, c.logged)) << c.what;
        EXPECT_EQ(fresh.TeamActors().size(), c.members) << c.what;
        EXPECT_EQ(fresh.Actor() != nullptr, c.hero) << c.what;
        for (const auto& member : fresh.TeamActors()) {
            // A skipped row must not leave a null entry in the team.
            EXPECT_TRUE(member) << c.what;
        }
        // Nothing half-built stays registered.
        EXPECT_EQ(ActorDataMgr::Instance().ActorList(), fresh.TeamActors()) << c.what;
    }
}

TEST_F(MainCharacterTest, BattleCopiesAreFreshEachTime) {
    character.SetTeamActors(LuaTable(kTeam));
    // Taken by reference: the character owns this vector and refills it on the next call.
    const MainCharacter::Actors& copies = character.NormleBattleTeamActors();
    ASSERT_EQ(copies.size(), 2u);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        // Another object with the same JSON is a full copy. A shared pointer would fail the first
        // check, an incomplete copy the second.
        EXPECT_NE(copies[i], character.TeamActors()[i]);
        EXPECT_EQ(copies[i]->ToJson(), character.TeamActors()[i]->ToJson()) << i;
    }
    ASSERT_TRUE(character.mBattleActor());
    EXPECT_EQ(character.mBattleActor(), copies[0]);
    EXPECT_EQ(character.mBattleActor()->Name(), "Ann");
    ASSERT_TRUE(copies[0]->PetData());
    // The pet is copied along with its owner. Copying only the link would let a battle change the
    // team's pet.
    EXPECT_NE(copies[0]->PetData(), character.Actor()->PetData());
    EXPECT_EQ(copies[0]->PetData()->ToJson(), character.Actor()->PetData()->ToJson());
    // The copies share nothing with the team: a change to one leaves the other.
    copies[0]->SetServerSecondAttr(ActorData::Attr_Life, 1.0);
    // A server value of -1 means that none was set, so the write to the copy has not reached the
    // team's hero.
    EXPECT_EQ(character.Actor()->GetSeverSecondAttr(ActorData::Attr_Life), -1.0f);
    // The registry holds the team, not the copies.
    EXPECT_EQ(ActorDataMgr::Instance().ActorList().size(), 2u);

    // Taken by value, because the next call replaces the elements of the same vector. It also
    // keeps the old copy alive, so the new one must have a different address.
    const auto first = copies[0];
    const MainCharacter::Actors& again = character.NormleBattleTeamActors();
    EXPECT_EQ(&again, &copies);
    ASSERT_EQ(again.size(), 2u);
    EXPECT_NE(again[0], first);
}

// Clear drops only the character's own references and leaves the registry filled; Dispose empties
// the registry as well, pets included.
TEST_F(MainCharacterTest, ClearForgetsAndDisposeEmptiesTheRegistry) {
    character.SetTeamActors(LuaTable(kTeam));
    // Keeps the hero reachable after both calls, so that the test can ask whether it was disposed.
    const auto hero = character.Actor();
    character.Clear();
    EXPECT_FALSE(character.Actor());
    EXPECT_TRUE(character.TeamActors().empty());
    EXPECT_EQ(ActorDataMgr::Instance().ActorList().size(), 2u);
    character.Dispose();
    EXPECT_TRUE(character.mbDisposed);
    EXPECT_TRUE(ActorDataMgr::Instance().ActorList().empty());
    EXPECT_TRUE(ActorDataMgr::Instance().PetActorList().empty());
    EXPECT_FALSE(hero->IsDisposed()); // the records are only forgotten

    MainCharacter offline;
    // Set before the team is given: an offline character ignores the table, and its map and level
    // read 0 and 1.
    offline.offline = true;
    offline.SetTeamActors(LuaTable(kTeam));
    EXPECT_TRUE(offline.TeamActors().empty());
    EXPECT_EQ(offline.CurMapId(), 0);
    EXPECT_EQ(offline.CurLevelId(), 1);
}

} // namespace
} // namespace rpg
