// The kinds, the factories, the JSON form and the registry as Lua scripts use them.
#include "actors/ActorDataMgr.h"
#include "tests/actors/ActorsLuaTest.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::LogType;

// Runs Lua chunks against the actor bindings, to check that scripts can make, change, copy,
// serialise and register records. The checks are mostly Lua asserts inside each chunk: a failed
// one ends the chunk with an error, which Check reports together with the code, and the closing
// return gives Check the boolean it needs. Statements in a chunk build on earlier ones, so their
// order matters. The state and its bindings are set up anew for each test by the base class, but
// the registry is a single instance shared with C++.
class ActorKindsLuaTest : public rpgtest::ActorsLuaTest {};

TEST_F(ActorKindsLuaTest, FactoriesAndTheJsonFormBothWays) {
    // The uid may be text or a number. An id of 0 becomes the base id for a fellow (301) but stays
    // 0 for an NPC. The NPC id 31290012 is made of the digits 3, 12, 9001 and 2, so the fourth
    // argument comes before the third. Two entries for skill 11 give one, with the rate defaulting
    // to 100, and buff value 103 splits into type 3 and caster type 1.
    EXPECT_TRUE(Check(R"(
        local hero = ActorData.CreatePlayerActor({uid = "1001", id = 1, lv = 5, jobId = 101})
        assert(hero.IsHero and hero.ProfessionId == 101 and hero.StrengthLevel == 7 and hero.valid)
        local text = hero:ToJson()
        local copy = ActorData.CreateActorFromJson(text)
        assert(copy ~= nil and copy ~= hero and copy:ToJson() == text)
        assert(copy.ProfessionId == 101)
        assert(ActorData.CreatePlayerActor(1).ID == 1)
        assert(ActorData.CreatePlayerActor(0, 2, 3, {SkillParam.New(1002, 2)}).Level == 3)
        assert(ActorData.CreateFellowActor(0, 301, 1, nil).ID == 301)
        assert(ActorData.CreateNpcPlayerActor(0, 9001, 1).ID == 0)
        assert(ActorData.CreateNpcPlayerActor(3, 12, 2, 9001, 1).ID == 31290012)
        local pet = ActorData.CreatePetActor(7001, 501, 10, nil)
        pet:SetStep(1)
        assert(pet.Step == 1 and pet.IsPet and pet.BaseData.petId == 501)
        assert(ActorData.CloneActorData(pet):ToJson() == pet:ToJson())
        local skills = ActorData.ParseSkillParam({{skillId = 11}, {skillId = 11, lv = 2}})
        assert(#skills == 1 and skills[1].skillId == 11 and skills[1].skillRate == 100)
        local buffs = ActorData.ParseBuffParam({{12, 50, 300, 103}})
        assert(#buffs == 1 and buffs[1].type == 3 and buffs[1].casterType == 1)
        return true)"));
    // Text that is not an actor's JSON gives nil, logged.
    EXPECT_TRUE(Check(R"(
        return ActorData.CreateActorFromJson("{") == nil and ActorData.CreateActorFromJson(string.rep("[", 5000)) == nil
            and ActorData.CreateActorFromJson('{"Base": 1}') == nil and ActorData.CreateActorFromJson("{}") == nil)"));
    // The log is not cleared between the texts, so one entry naming the function is enough.
    EXPECT_TRUE(log.Has(LogType::Error, "ActorData.CreateActorFromJson"));
}

TEST_F(ActorKindsLuaTest, TheKindsOwnMembers) {
    // New takes only the base id; Initialize then gives the level and loads the rows, so it comes
    // before the calls that use them. The fashion names only a Cloth part, yet PartResList also
    // has an entry for the Skeleton. STR equals the 20 put into BaseSTR because nothing else adds
    // to it here.
    EXPECT_TRUE(Check(R"(
        local hero = HeroActorData.New(1)
        hero:Initialize(1, 3, nil)
        hero:SetProfessionId(101, false)
        assert(hero.valid and hero.ProfessionData.ID == 101 and hero.BaseData.Id == 1 and hero.AttrData.id == 3)
        hero.Name = "Ann"
        hero.BaseSTR = 20
        assert(hero.Name == "Ann" and hero.STR == 20 and hero.Attack > 0)
        local fashion = FashionParam.New()
        fashion.parts = {BodyPartParam.New(BodyPart.Cloth, "Cloth_01", "Bip", Vector3.New(0, 0, 0),
                                           Vector3.New(0, 0, 0), Vector3.New(1, 1, 1))}
        hero:SetFashionData(fashion)
        assert(hero.PartResList[BodyPart.Cloth] == "Cloth_01" and hero.PartResList[BodyPart.Skeleton] ~= nil)
        assert(hero:GetBodyPartParam(BodyPart.Cloth).modelPrefab == "Cloth_01")
        assert(hero.FashionData.parts[1].linkPoint == "Bip")
        local fellow = FellowActorData.New(301)
        fellow:Initialize(301, 10, nil)
        fellow:SetStep(2)
        assert(fellow.Step == 2 and fellow.IsFellow and fellow.BaseData.Id == 301 and fellow.Life > 0)
        local pet = PetActorData.New(501)
        pet:Initialize(501, 10, nil)
        pet:RefreshSkills(nil)
        assert(pet.IsPet and pet.Life > 0 and pet:GetNverageSkillsLv() == 0)
        return true)"));
}

TEST_F(ActorKindsLuaTest, TheRegistry) {
    // Pet lookups find the pet boss although it counts as a hero. Pet 7001 was never created in
    // this chunk, yet asking for it gives a level 1 record. RefreshFellowActorData drops fellow
    // 2001 and disposes the record, which the script can still query through its own variable. The
    // deletes and Clear at the end keep records out of later tests.
    EXPECT_TRUE(Check(R"(
        local registry = ActorDataMgr.Instance
        local hero = registry:CreateMainRole({uid = 1001, id = 1, lv = 3, jobId = 101})
        assert(hero ~= nil and registry:GetActorsById(1001).ID == 1001)
        assert(registry:GetActorsById(1001, 1).ID == 1001 and registry:GetActorsById(1001, 2) == nil)
        local fellow = registry:CreateFellow(2001, 301, 2, nil)
        assert(registry:GetFellowActorData(0, 301).ID == 2001 and registry:HasFellowActorData(301))
        assert(registry:GetFellowActorData(0, 1) == nil)
        assert(registry:GetFellowActorDataCountByUid(2001) == 1)
        local boss = registry:CreatePetBossActor(8001, 601, 1)
        assert(boss.IsHero and not boss.IsPet and registry:GetPetDataById(8001).ID == 8001)
        assert(registry:HasPetActorData(8001) and registry:GetPetActorData(7001, 501).Level == 1)
        local delta = registry:GetIncreaseSecondAttrVal(1001, 11, 1, 1, 1, 1, 1)
        assert(delta[ActorData.Attr_Attack] > 0)
        assert(registry:GetLvUpPreviewSecondAttrVal(9, 2) == nil)
        assert(registry:CreateNpc(3, 9001, 4, 2).PositionValue == 4)
        registry:RefreshFellowActorData(2001, 302)
        assert(registry:GetActorsById(2001) == nil and fellow.IsDisposed)
        registry:DeletePetActorData(8001)
        registry:DeleteActorDataById(1001)
        registry:ResetData()
        registry:Clear()
        return registry:GetActorsByBaseId(1) == nil)"));
    // Asks the same instance from C++, which confirms that the script emptied the shared registry
    // and not a copy.
    EXPECT_TRUE(ActorDataMgr::Instance().ActorList().empty());
}

} // namespace
} // namespace rpg
