/*
 * Checks the hero's actor record, which draws on a role row, an attribute row for the level and a
 * job row, and computes attack, life and speeds from them with the loaded formula parameters.
 * Tests set params or globals, call LoadKinds, and then create heroes. Initialize brings in the
 * role and level, and SetProfessionId the job; the record is valid only once both are there.
 * Values sent by the server override the computed ones, and setting an unchanged level or job
 * keeps the existing rows and skills.
 */
#include "actors/HeroActorData.h"

#include "actors/ProfessionData.h"
#include "actors/RoleData.h"
#include "skills/SkillManager.h"
#include "tests/actors/KindsTest.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>

namespace rpg {
namespace {

using engine::LogType;

class HeroActorDataTest : public rpgtest::KindsTest {
protected:
    // A hero of role 1 at level 1 (Atk 100) with the job and base first attributes given.
    std::shared_ptr<HeroActorData> Hero(std::int32_t job, std::int32_t str, std::int32_t dex, std::int32_t luk) {
        // The job is set after Initialize, which in this setup leaves the hero without a job row.
        // The base attributes come last and replace the starting values of 1.
        auto hero = std::make_shared<HeroActorData>(1);
        hero->Initialize(1, 1, std::nullopt);
        hero->SetProfessionId(job, false);
        hero->set_BaseSTR(str);
        hero->set_BaseDEX(dex);
        hero->set_BaseLUK(luk);
        return hero;
    }
};

// Job 101 stands in front and builds its attack on STR, job 104 stands behind and builds it on
// DEX. The main attribute counts in full, the other one and LUK by half, and the square term uses
// the main attribute divided by ten and floored.
TEST_F(HeroActorDataTest, BaseAttackFollowsThePositionsFormula) {
    params = {{3, "1"}, {35, "0.5"}, {4, "2"}, {5, "1"}, {36, "0.5"}, {6, "2"}};
    LoadKinds();
    struct Case {
        std::int32_t job;
        std::int32_t str, dex, luk;
        float attack;
    };
    // The values 9 and 10 sit on either side of the first square step: 100 + 9 = 109, but 100 + 10
    // + 2 × 1² = 112.
    const Case cases[] = {
        {101, 25, 10, 4, 140.0f}, // 100 + (25 + 5 + 2) + 2 × ⌊2.5⌋²
        {104, 25, 10, 4, 126.5f}, // 100 + (10 + 12.5 + 2) + 2 × ⌊1.0⌋²
        {101, 9, 0, 0, 109.0f},   // ⌊0.9⌋ = 0: no square term
        {101, 10, 0, 0, 112.0f},  // ⌊1.0⌋ = 1
        {104, 0, 9, 0, 109.0f},   // behind, the square of DEX
        {104, 0, 10, 0, 112.0f},
    };
    for (const Case& c : cases) {
        const auto hero = Hero(c.job, c.str, c.dex, c.luk);
        EXPECT_EQ(hero->BaseAttack(), c.attack) << c.job << " " << c.str << " " << c.dex;
        EXPECT_EQ(hero->Attack(), c.attack); // nothing sent, nothing added
    }
}

TEST_F(HeroActorDataTest, AdditionalFirstAttributesTruncateTowardZero) {
    LoadKinds();
    const auto hero = Hero(101, 25, 1, 1);
    // The addition is cut before it is added: -2.9 becomes -2 and gives 23. Cutting the sum of
    // 22.1 instead would give 22, and -0.99 would give 24 in place of 25. A fellow's STR, by
    // contrast, is cut after the sum.
    const std::pair<float, std::int32_t> cases[] = {{2.9f, 27}, {-2.9f, 23}, {0.99f, 25}, {-0.99f, 25}};
    for (const auto& [additional, str] : cases) {
        hero->SetAdditionalAttr(ActorData::Attr_STR, additional);
        EXPECT_EQ(hero->STR(), str) << additional;
    }
    // No percent applies to a hero's first attributes.
    hero->SetAdditionalAttrPercent(ActorData::Attr_STR_Percent, 1.0f);
    // The addition of -0.99 from the last case is still set but is cut to 0, so a percentage that
    // took effect would show up here.
    EXPECT_EQ(hero->STR(), 25);
}

TEST_F(HeroActorDataTest, ServerValuesTakeOverOnceSentEvenAtZero) {
    params = {{1, "0.1"}, {24, "1"}, {25, "2"}, {28, "0.01"}};
    LoadKinds();
    const auto hero = Hero(101, 1, 3, 1);
    // Life: 500 × 1.0 × (VIT 1 × 0.1 + 1) = 550.
    EXPECT_FLOAT_EQ(hero->BaseLife(), 550.0f);
    EXPECT_DOUBLE_EQ(hero->Life(), static_cast<double>(hero->BaseLife()));
    // Attack speed: job 100, + AGI 1 × 1 + DEX 3 × 2; cast acceleration DEX × 0.01 × 1000.
    EXPECT_FLOAT_EQ(hero->LocalAttackSpeed(), 107.0f);
    // DEX 3 × 0.01 × 1000 = 30.
    EXPECT_FLOAT_EQ(hero->CastAcceleration(), 30.0f);
    // A sent 0 has to win over the computed value, so 0 cannot stand for "nothing sent"; a
    // negative value does that, and the getter then falls back to the local formula.
    for (const std::int32_t id : {7, 9, 17, 18, 21}) {
        hero->SetServerSecondAttr(id, 0.0);
        EXPECT_EQ(hero->GetSecondAttr(id), 0.0) << id;
        hero->SetServerSecondAttr(id, -1.0);
        EXPECT_EQ(hero->GetSecondAttr(id), hero->GetLocalSecondAttr(id)) << id;
    }
    hero->SetServerSecondAttr(ActorData::Attr_Life, 12345.0);
    EXPECT_DOUBLE_EQ(hero->Life(), 12345.0);
}

TEST_F(HeroActorDataTest, RowsBeforeInitializeAndAfterDispose) {
    LoadKinds();
    // Built without the helper, to see the record before Initialize: first attributes start at 1,
    // while whatever comes from a row is 0 or empty.
    const auto hero = std::make_shared<HeroActorData>(1);
    EXPECT_EQ(hero->BaseSTR(), 1);
    EXPECT_EQ(hero->IActorType(), static_cast<std::int32_t>(ActorType::Hero));
    EXPECT_EQ(hero->BaseLife(), 0.0f);
    EXPECT_EQ(hero->BaseSp(), 0.0f);
    EXPECT_EQ(hero->AnimCtrlName(), "");
    EXPECT_EQ(hero->ProfessionIcon(), "");
    hero->RefreshSkills(std::vector<SkillParam>{{1002, 1}}); // no job yet: kept, nothing built
    EXPECT_FALSE(hero->SkillMgr());

    hero->Initialize(1, 1, std::nullopt);
    EXPECT_FALSE(hero->valid); // no job row yet
    // The gender comes from the role row and is known even while the missing job keeps the record
    // invalid.
    EXPECT_EQ(hero->Gender(), 2);
    hero->SetProfessionId(101, false);
    EXPECT_TRUE(hero->valid);
    EXPECT_EQ(hero->AnimCtrlName(), "Ctrl_B");
    EXPECT_EQ(hero->ProfessionIcon(), "icon_front");
    EXPECT_EQ(hero->PositionValue(), 1);
    EXPECT_EQ(hero->HeadIcon(), "head_m");
    hero->set_HeadIcon("other");
    // The icon of the role row still wins after the setter was called.
    EXPECT_EQ(hero->HeadIcon(), "head_m");

    hero->Dispose();
    EXPECT_TRUE(hero->IsDisposed());
    EXPECT_FALSE(hero->AttrData());
    EXPECT_FALSE(hero->ProfessionData());
    EXPECT_FALSE(hero->SkillMgr());
    // With the rows gone the formulas answer 0, so a disposed hero can still be asked.
    EXPECT_EQ(hero->BaseLife(), 0.0f);
    hero->Dispose(); // once only
}

TEST_F(HeroActorDataTest, TheSameLevelOrJobChangesNothing) {
    LoadKinds();
    const auto hero = Hero(101, 1, 1, 1);
    ASSERT_TRUE(hero->SkillMgr());
    // The row and the first skill are kept to compare identity: an equal but newly built object
    // would fail the checks below.
    const auto row = hero->AttrData();
    const auto firstSkill = hero->SkillMgr()->Skills().front();
    EXPECT_EQ(firstSkill->Id(), 1002);

    hero->SetLevel(1);
    EXPECT_EQ(hero->AttrData(), row);
    hero->SetProfessionId(101, true);
    // The same job returns early even with the flag set to true, so skill objects held elsewhere
    // stay current.
    EXPECT_EQ(hero->SkillMgr()->Skills().front(), firstSkill);

    hero->SetLevel(5);
    EXPECT_NE(hero->AttrData(), row);
    // The attribute row's id is the level, which shows that the row was looked up again.
    EXPECT_EQ(hero->AttrData()->id, 5);
    // The shown level is a separate value and does not follow SetLevel.
    EXPECT_EQ(hero->ShowLevel(), 1);

    // Another job rebuilds the skills from its own list and takes its alternatives.
    hero->SetProfessionId(104, false);
    EXPECT_EQ(hero->SkillMgr()->Skills().front()->Id(), 1004);
    EXPECT_EQ(hero->SkillMgr()->AlternativeSkills().size(), 1u);
    EXPECT_EQ(hero->PositionValue(), 4);
    // Used skills, when given, take the place of the job's.
    hero->RefreshSkills(std::vector<SkillParam>{{1003, 2}});
    EXPECT_EQ(hero->SkillMgr()->Skills().front()->Id(), 1003);
    EXPECT_EQ(hero->SkillMgr()->Skills().front()->Level(), 2);
}

TEST_F(HeroActorDataTest, BodyPartsTakeTheGendersModels) {
    // The skeleton and face models come from global values, and the keys 42 to 45 hold a face pair
    // and a body pair. They have to be set before LoadKinds.
    globals = {{0, "Body_O"}, {42, "Face_M"}, {43, "Face_F"}, {44, "Body_M"}, {45, "Body_F"}};
    LoadKinds();
    struct Case {
        std::int32_t role;
        const char* skeleton;
        const char* face;
    };
    // Role 3 shows the fallback: it takes the skeleton of key 0 but shares its face with role 2.
    const Case cases[] = {{1, "Body_M", "Face_M"}, {2, "Body_F", "Face_F"}, {3, "Body_O", "Face_F"}};
    const FashionParam fashion({{BodyPartParam(static_cast<int>(BodyPart::Cloth), "Cloth_01", "Bip", {}, {}, {1, 1, 1}),
                                 BodyPartParam(static_cast<int>(BodyPart::Back), "", "Bip", {}, {}, {})}},
                               HairColorParam());
    for (const Case& c : cases) {
        auto hero = std::make_shared<HeroActorData>(c.role);
        hero->Initialize(c.role, 1, std::nullopt);
        hero->SetFashionData(fashion);
        ASSERT_TRUE(hero->PartResList()) << c.role;
        // Cloth comes from the fashion data, face and skeleton are added for the role, and the
        // back part is left out because its model name is empty.
        const HeroActorData::PartResMap expected = {
            {BodyPart::Cloth, "Cloth_01"}, {BodyPart::Face, c.face}, {BodyPart::Skeleton, c.skeleton}};
        EXPECT_EQ(*hero->PartResList(), expected) << c.role;
    }
    auto hero = std::make_shared<HeroActorData>(1);
    hero->Initialize(1, 1, std::nullopt);
    hero->SetFashionData(fashion);
    EXPECT_EQ(hero->GetBodyPartParam(static_cast<int>(BodyPart::Cloth)).modelPrefab, "Cloth_01");
    // A part that is not in the fashion data gives a blank record, not an error. Its scale is zero
    // and not one, so a caller has to look at the part or model name before using it.
    const BodyPartParam missing = hero->GetBodyPartParam(static_cast<int>(BodyPart::HeadTop));
    EXPECT_EQ(missing.part, 0);
    EXPECT_EQ(missing.modelPrefab, "");
    EXPECT_EQ(missing.scale, engine::Vector3());
}

} // namespace
} // namespace rpg
