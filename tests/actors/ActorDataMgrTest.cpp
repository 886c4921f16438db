// The factories and the actor registry over the sample content.
#include "actors/ActorDataMgr.h"

#include "actors/ActorParam.h"
#include "actors/FellowActorData.h"
#include "actors/HeroActorData.h"
#include "actors/MainCharacter.h"
#include "actors/NpcActorData.h"
#include "actors/PetActorData.h"
#include "app/GameMgr.h"
#include "skills/SkillManager.h"
#include "skills/TriggerBuffData.h"
#include "tests/actors/ActorsLuaTest.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <vector>

namespace rpg {
namespace {

using engine::LogType;

// Several tests compare the whole actor list with an exact expectation, so they need the singleton
// registry to be empty when each test starts.
class ActorDataMgrTest : public rpgtest::ActorsLuaTest {
protected:
    ActorDataMgr& Registry() { return ActorDataMgr::Instance(); }
};

TEST_F(ActorDataMgrTest, AUidOfZeroOrLessBecomesTheConfigurationIdExceptForNpcs) {
    struct Case {
        std::int64_t uid;
        std::int64_t expected;
    };
    // The last case needs more than 32 bits. Cut down to 32 bits, 1LL << 40 would be 0, and the
    // configuration id 301 would come back instead of the uid.
    for (const Case c : {Case{0, 301}, Case{-4, 301}, Case{9, 9}, Case{1LL << 40, 1LL << 40}}) {
        EXPECT_EQ(ActorData::CreateFellowActor(c.uid, 301, 1, std::nullopt)->mId, c.expected) << c.uid;
        EXPECT_EQ(ActorData::CreatePetActor(c.uid, 501, 1, std::nullopt)->mId, c.uid > 0 ? c.uid : 501) << c.uid;
        // An NPC keeps 0 and -4 as they are given, with no fallback to 9001.
        EXPECT_EQ(ActorData::CreateNpcPlayerActor(c.uid, 9001, 1)->mId, c.uid) << c.uid;
    }
    // The short forms take a configuration id alone. It then serves as the uid too, and the fellow
    // starts at level 1.
    EXPECT_EQ(ActorData::CreatePlayerActor(2)->mId, 2);
    EXPECT_EQ(ActorData::CreateFellowActor(301)->Level(), 1);
    EXPECT_EQ(ActorData::CreatePetBossActor(-1, 601, 1)->mId, 601);
}

TEST_F(ActorDataMgrTest, FactoriesFromCreationParameters) {
    // The typed empty pointer selects the overload for creation parameters, which answers with an
    // empty pointer.
    EXPECT_FALSE(ActorData::CreatePlayerActor(std::shared_ptr<ActorParam>()));
    auto param = std::make_shared<ActorParam>();
    param->uid = 1001;
    EXPECT_FALSE(ActorData::CreatePlayerActor(param)); // no configuration id
    param->baseId = 1;
    param->level = 4;
    param->jobId = 101;
    // The same parameter object is reused for the fellow and the pet below with a changed baseId,
    // so this flag is still set when the fellow is made.
    param->isMainRole = true;
    param->strengthLevel = 5;
    param->headFrameId = 8;
    // The four numbers are the buff id, the trigger chance in percent, the cooldown in hundredths
    // of a second and a combined type. Both the id and the chance are non-zero, so the entry
    // yields one trigger buff.
    param->buffs = std::vector<BuffParam>{{12, 50, 300, 103}};
    const auto hero = ActorData::CreatePlayerActor(param);
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->ProfessionId(), 101);
    EXPECT_TRUE(hero->valid);
    EXPECT_TRUE(hero->IsMainRole());
    EXPECT_EQ(hero->StrengthLevel(), 5);
    EXPECT_EQ(hero->HeadFrameId(), 8);
    ASSERT_TRUE(hero->TriggerBuffs());
    EXPECT_EQ(hero->TriggerBuffs()->size(), 1u);
    ASSERT_TRUE(hero->PartResList()); // resolved with the fashion
    EXPECT_TRUE(hero->PartResList()->contains(BodyPart::Skeleton));

    param->baseId = 301;
    const auto fellow = ActorData::CreateFellowActor(param);
    ASSERT_TRUE(fellow);
    // The fellow ignores the isMainRole flag that the hero took from the same parameters.
    EXPECT_FALSE(fellow->IsMainRole());
    EXPECT_EQ(fellow->StrengthLevel(), 5);
    param->baseId = 501;
    EXPECT_EQ(ActorData::CreatePetActor(param)->Level(), 4);
    // The pet factory accepted these values with uid 1001, so it is the 0 that makes it refuse.
    // The factories with separate arguments would fall back to the configuration id instead.
    param->uid = 0;
    EXPECT_FALSE(ActorData::CreatePetActor(param));
    EXPECT_FALSE(ActorData::CreateFellowActor(param));
}

TEST_F(ActorDataMgrTest, LookupsAndRemovalFollowTheOrderOfAdding) {
    // Both records share the uid and the configuration id and differ in level, so only the order
    // of adding tells them apart.
    const auto a = Registry().CreateFellow(5, 301, 1, std::nullopt);
    const auto b = Registry().CreateFellow(5, 301, 2, std::nullopt);
    // By uid alone the record added last is found. With the configuration id given as well, or
    // alone, it is the one added first.
    EXPECT_EQ(Registry().GetActorsById(5), b);
    EXPECT_EQ(Registry().GetActorsById(5, 301), a);
    EXPECT_EQ(Registry().GetActorsByBaseId(301), a);
    // The uid 0 matches no record here, and the configuration id still finds the first one.
    EXPECT_EQ(Registry().GetActorData(0, 301), a);
    EXPECT_EQ(Registry().GetFellowActorDataCountByUid(5), 2);
    EXPECT_TRUE(Registry().HasFellowActorData(301));
    EXPECT_FALSE(Registry().GetActorsById(6));

    // One call removes a single record although two carry 301. It takes the one added last,
    // disposes it and leaves the first in the list.
    Registry().DeleteFellowActorData(301);
    EXPECT_TRUE(b->IsDisposed());
    EXPECT_FALSE(a->IsDisposed());
    EXPECT_EQ(Registry().ActorList(), ActorDataMgr::Actors{a});
    Registry().CreateFellow(5, 301, 2, std::nullopt);
    // Removal by uid takes both records that carry 5 at this point, unlike the removal by
    // configuration id above.
    Registry().DeleteActorDataById(5);
    EXPECT_TRUE(Registry().ActorList().empty());
    EXPECT_TRUE(a->IsDisposed());

    // A refresh drops the records of that uid that have another configuration id.
    const auto kept = Registry().CreateFellow(7, 301, 1, std::nullopt);
    // This hero shares uid 7 with the fellow but has configuration id 2, which makes it the record
    // the refresh has to drop.
    const auto other = Registry().CreateMainRole(LuaTable("return {uid = 7, id = 2, lv = 1, jobId = 401}"));
    ASSERT_TRUE(other);
    Registry().RefreshFellowActorData(7, 301);
    EXPECT_EQ(Registry().ActorList(), ActorDataMgr::Actors{kept});
    EXPECT_TRUE(other->IsDisposed());
}

TEST_F(ActorDataMgrTest, FellowAndPetLookupsCreateWhatIsMissing) {
    const auto fellow = Registry().GetFellowActorData(2001, 301);
    ASSERT_TRUE(fellow);
    EXPECT_EQ(fellow->Level(), 1);
    EXPECT_EQ(fellow->mId, 2001);
    // The configuration id decides the fellow lookup. The uid 9 belongs to no record, yet the
    // existing fellow comes back, so the uid matters only when one has to be created.
    EXPECT_EQ(Registry().GetFellowActorData(9, 301), fellow);
    // A configuration id held by a hero gives none and creates nothing.
    ASSERT_TRUE(Registry().CreateMainRole(LuaTable("return {uid = 1001, id = 1, lv = 3, jobId = 101}")));
    EXPECT_FALSE(Registry().GetFellowActorData(1002, 1));
    // The two records are the fellow and the hero, so the failed lookup added nothing.
    EXPECT_EQ(Registry().ActorList().size(), 2u);

    EXPECT_FALSE(Registry().HasPetActorData(7001));
    const auto pet = Registry().GetPetActorData(7001, 501);
    EXPECT_EQ(pet->Level(), 1);
    // For pets the uid decides instead. Configuration id 999 is disregarded because a pet with uid
    // 7001 exists already.
    EXPECT_EQ(Registry().GetPetActorData(7001, 999), pet);
    const auto boss = Registry().CreatePetBossActor(8001, 601, 1);
    // A boss pet goes into the same list as ordinary pets and is found by the same uid lookup.
    EXPECT_EQ(Registry().GetPetDataById(8001), boss);
    EXPECT_EQ(Registry().PetActorList().size(), 2u);
    Registry().DeletePetActorData(7001);
    EXPECT_TRUE(pet->IsDisposed());
    EXPECT_EQ(Registry().PetActorList().size(), 1u);

    // Clear forgets the records without disposing them; NPCs are never registered.
    const auto npc = Registry().CreateNpc(3, 9001, 4, 2);
    // The position is the third argument of CreateNpc, ahead of the level.
    EXPECT_EQ(npc->PositionValue(), 4);
    Registry().Clear();
    EXPECT_TRUE(Registry().ActorList().empty());
    EXPECT_TRUE(Registry().PetActorList().empty());
    // The local pointer keeps the boss alive after Clear, so its disposal state can still be asked
    // for.
    EXPECT_FALSE(boss->IsDisposed());
}

TEST_F(ActorDataMgrTest, ThePreviewsOfARegisteredRecord) {
    // No record has uid 1001 yet, and both previews answer with an empty result, not with zeros.
    EXPECT_FALSE(Registry().GetIncreaseSecondAttrVal(1001, 1, 1, 1, 1, 1, 1));
    EXPECT_FALSE(Registry().GetLvUpPreviewSecondAttrVal(1001, 2));
    const auto hero = Registry().CreateMainRole(LuaTable("return {uid = 1001, id = 1, lv = 3, jobId = 101}"));
    ASSERT_TRUE(hero);
    // The six numbers are target values for the first attributes, not increments. The hero's base
    // values are 1, so only the first one rises, by 10, which lifts attack and leaves defence at a
    // difference of 0.
    const auto delta = Registry().GetRoleIncreaseSecondAttrVal(1001, 11, 1, 1, 1, 1, 1);
    ASSERT_TRUE(delta);
    EXPECT_GT(delta->at(ActorData::Attr_Attack), 0.0);
    EXPECT_EQ(delta->at(ActorData::Attr_Defense), 0.0);
    EXPECT_EQ(hero->BaseSTR(), 1); // a preview changes nothing
    const auto level5 = Registry().GetLvUpLocalPreviewSecondAttrVal(1001, 5);
    ASSERT_TRUE(level5);
    EXPECT_EQ(level5->size(), 10u);
    // The preview for level 5 must not leave the registered hero at that level.
    EXPECT_EQ(hero->Level(), 3);
}

TEST_F(ActorDataMgrTest, ResetDataDropsTheDropBuffs) {
    // The fellow and the pet sit in separate lists, so one record of each shows that ResetData
    // goes through both.
    const auto fellow = Registry().CreateFellow(2001, 301, 1, std::nullopt);
    const auto pet = Registry().CreatePet(7001, 501, 1, std::nullopt);
    fellow->SetDropBuffs(std::vector<BuffParam>{{12, 50, 300, 103}});
    pet->SetDropBuffs(std::vector<BuffParam>{{12, 50, 300, 103}});
    Registry().ResetData();
    EXPECT_FALSE(fellow->DropBuffList());
    EXPECT_FALSE(pet->DropBuffList());
}

TEST_F(ActorDataMgrTest, TheHeroOfTheRootObjectsCharacter) {
    // Without a root object the lookup gives nothing and logs a warning, so callers must expect an
    // empty pointer.
    EXPECT_FALSE(Registry().GetHeroActorData(1));
    EXPECT_TRUE(log.Has(LogType::Warning, "no root object with a character record"));
    GameMgr* root = engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
    root->mCharacterInfo = std::make_shared<MainCharacter>();
    // The root object now has a character, but the character has no actor until its team is set,
    // so the result is still empty.
    EXPECT_FALSE(Registry().GetActorData(1, 1));
    root->mCharacterInfo->SetTeamActors(LuaTable("return {{uid = 1001, id = 1, lv = 3, jobId = 101}}"));
    ASSERT_TRUE(root->mCharacterInfo->Actor());
    // The hero's uid is 1001 and its configuration id is 1, so neither 0 here nor 99 below names
    // it. The character's own hero is returned all the same.
    EXPECT_EQ(Registry().GetHeroActorData(0), root->mCharacterInfo->Actor());
    EXPECT_EQ(Registry().GetActorData(1, 99), root->mCharacterInfo->Actor());
}

TEST_F(ActorDataMgrTest, ACopyIsANewRecordOfTheSameKind) {
    const auto hero = ActorData::CreatePlayerActor(1001, 1, 4, std::vector<SkillParam>{{1003, 2, 100}});
    // The values set from here on differ from those of a fresh record, so each check on the copy
    // tells a copied value from a default.
    hero->SetProfessionId(101, false);
    hero->set_IsMainRole(true);
    hero->set_HeadFrameId(3);
    hero->SetAdditionalAttr(ActorData::Attr_Attack, 30.0f);
    hero->SetServerSecondAttr(ActorData::Attr_Life, 999.0);
    hero->SetBuffs(std::vector<BuffParam>{{12, 50, 300, 103}});
    hero->SetPet(ActorData::CreatePetActor(7001, 501, 1, std::nullopt));
    const auto copy = std::dynamic_pointer_cast<HeroActorData>(ActorData::CloneActorData(hero));
    ASSERT_TRUE(copy);
    EXPECT_NE(copy, hero);
    EXPECT_EQ(copy->mId, 1001);
    EXPECT_EQ(copy->ProfessionId(), 101);
    EXPECT_TRUE(copy->IsMainRole());
    EXPECT_EQ(copy->HeadFrameId(), 3);
    EXPECT_EQ(copy->GetAdditionalAttr(ActorData::Attr_Attack), 30.0f);
    EXPECT_EQ(copy->GetSeverSecondAttr(ActorData::Attr_Life), -1.0f); // a fresh server store
    EXPECT_FALSE(copy->TriggerBuffs());
    // The copy keeps the pet's id but gets no link to the pet record, so the two heroes do not
    // share one pet object.
    EXPECT_EQ(copy->PetId(), 7001);
    EXPECT_FALSE(copy->HasPet());
    ASSERT_TRUE(copy->mUsedSkills);
    // The addresses differ while the contents match: the copy owns its skill list, and a change to
    // one list cannot reach the other.
    EXPECT_NE(&*copy->mUsedSkills, &*hero->mUsedSkills);
    EXPECT_EQ(*copy->mUsedSkills, *hero->mUsedSkills);

    const auto boss = ActorData::CreatePetBossActor(8001, 601, 1);
    const auto bossCopy = ActorData::CloneActorData(boss);
    EXPECT_TRUE(std::dynamic_pointer_cast<PetActorData>(bossCopy));
    EXPECT_FALSE(std::dynamic_pointer_cast<PetBossActorData>(bossCopy)); // an ordinary pet

    const auto npc = ActorData::CreateNpcPlayerActor(4, 9001, 2);
    // Both flags are set on the original so that the copy has to carry them over to pass.
    npc->set_IsBoss(true);
    npc->set_IgnoreLife(true);
    const auto npcCopy = ActorData::CloneActorData(npc);
    ASSERT_TRUE(std::dynamic_pointer_cast<NpcActorData>(npcCopy));
    EXPECT_TRUE(npcCopy->IsBoss());
    EXPECT_TRUE(npcCopy->IgnoreLife());
    // A plain base record is none of the concrete kinds, so there is nothing to copy it into, and
    // the result is empty.
    EXPECT_FALSE(ActorData::CloneActorData(std::make_shared<ActorData>()));
    EXPECT_FALSE(ActorData::CloneActorData(nullptr));
}

TEST_F(ActorDataMgrTest, LuaRowsAreReadFromTheirText) {
    // Rows without a positive whole level or a whole skill id are dropped, which removes the first
    // 11, 13 and 14.5. Numbers written as text are accepted, and a missing rate becomes 100.
    const auto skills = ActorData::ParseSkillParam(LuaTable(R"(return {
        {skillId = 11}, {skillId = 11, lv = 2}, {skillId = "12", lv = "3", rate = 40}, {skillId = 13, lv = 0},
        {skillId = 14.5, lv = 1}, "not a row", {skillId = 15, lv = 1, rate = "x"}})"));
    ASSERT_TRUE(skills);
    EXPECT_EQ(*skills, (std::vector<SkillParam>{{11, 2, 100}, {12, 3, 40}, {15, 1, 0}})); // a rate "x" reads as 0
    EXPECT_TRUE(log.Has(LogType::Warning, "row 6 is not a table"));
    // Buff rows are read by position. An id or chance of 0 drops the row, and the id "x" counts as
    // 0. In the row for 14, the nil gives a cooldown of 0 and the fifth value is not taken over.
    const auto buffs = ActorData::ParseBuffParam(LuaTable(R"(return {
        {12, 50, 300, 103}, {0, 50}, {13, 0}, {14, "20", nil, 5, 99}, {"x", 1}})"));
    ASSERT_TRUE(buffs);
    ASSERT_EQ(buffs->size(), 2u);
    EXPECT_EQ((*buffs)[0], BuffParam(12, 50, 300, 103));
    // The fourth number 103 is split into type 3 and caster type 1.
    EXPECT_EQ((*buffs)[0].type, 3);
    EXPECT_EQ((*buffs)[0].casterType, 1);
    EXPECT_EQ((*buffs)[0].extendPara, 0);
    EXPECT_EQ((*buffs)[0].funStr, "");
    EXPECT_EQ((*buffs)[1], BuffParam(14, 20, 0, 5));
    // No table at all gives an empty optional, which callers can tell from a table whose rows were
    // all dropped.
    EXPECT_FALSE(ActorData::ParseSkillParam(luabind::LuaTable()));
    EXPECT_FALSE(ActorData::ParseBuffParam(luabind::LuaTable()));
}

TEST_F(ActorDataMgrTest, AHeroFromALuaTable) {
    // The uid arrives as text and the flag with spaces and a capital letter, and both must still
    // be understood.
    const auto hero = ActorData::CreatePlayerActor(LuaTable(R"(return {
        uid = "1001", id = 1, lv = 6, jobId = 101, mainRole = " True ", strengthLevel = 2,
        skills = {{skillId = 1004, lv = 3}}, buffs = {{12, 50, 300, 103}}})"));
    ASSERT_TRUE(hero);
    EXPECT_EQ(hero->mId, 1001);
    EXPECT_EQ(hero->Level(), 6);
    EXPECT_TRUE(hero->IsMainRole());
    EXPECT_EQ(hero->StrengthLevel(), 7); // always 7
    EXPECT_EQ(hero->SkillMgr()->Skills().front()->Id(), 1004);
    EXPECT_EQ(hero->SkillMgr()->Skills().front()->Level(), 3);
    ASSERT_TRUE(hero->TriggerBuffs());
    EXPECT_EQ(hero->TriggerBuffs()->size(), 1u);
    // A uid outside 32 bits does not parse and counts as 0: no hero.
    EXPECT_FALSE(ActorData::CreatePlayerActor(LuaTable("return {uid = 4294967296, id = 1, lv = 1}")));
    // A fraction is not rounded to a uid. It fails to parse, just as a number that is too large
    // does.
    EXPECT_FALSE(ActorData::CreatePlayerActor(LuaTable("return {uid = 1.5, id = 1, lv = 1}")));
    EXPECT_FALSE(ActorData::CreatePlayerActor(luabind::LuaTable()));
    // The registry registers nothing for a table without a hero.
    EXPECT_FALSE(Registry().CreateMainRole(LuaTable("return {id = 1}")));
    EXPECT_TRUE(Registry().ActorList().empty());
    EXPECT_TRUE(log.Has(LogType::Error, "the table gives no hero"));
}

} // namespace
} // namespace rpg
