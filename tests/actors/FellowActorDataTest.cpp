/*
 * Checks the fellow's actor record, which combines its table row, its level and the formula
 * parameters into life, attack and first attributes. Tests set params first, then call LoadKinds,
 * then create fellows, since the formulas read the loaded parameters. A value sent by the server
 * replaces the computed one until a negative value withdraws it.
 */
#include "actors/FellowActorData.h"

#include "actors/FellowData.h"
#include "skills/SkillManager.h"
#include "tests/actors/KindsTest.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

namespace rpg {
namespace {

class FellowActorDataTest : public rpgtest::KindsTest {
protected:
    // Gives a new record of row 301 on each call, with no used skills passed, so the row's own
    // skills are built.
    std::shared_ptr<FellowActorData> Fellow(std::int32_t level) {
        auto fellow = std::make_shared<FellowActorData>(301);
        fellow->Initialize(301, level, std::nullopt);
        return fellow;
    }
};

TEST_F(FellowActorDataTest, LifeGrowsWithTheSquareOfTheLevel) {
    params = {{31, "2"}, {32, "5"}};
    LoadKinds();
    struct Case {
        std::int32_t level;
        float life;
    };
    // (Hp 100 + 2 × (lv² − 1) + 5 × (lv − 1)) × (VIT × p1 0 + 1).
    const Case cases[] = {{1, 100.0f}, {10, 343.0f}, {2, 111.0f}};
    // For level 10 that is 100 + 2 × 99 + 5 × 9 = 343, and for level 2 it is 100 + 2 × 3 + 5 =
    // 111; at level 1 both growth terms vanish.
    for (const Case& c : cases) {
        const auto fellow = Fellow(c.level);
        EXPECT_EQ(fellow->BaseLife(), c.life) << c.level;
        EXPECT_EQ(fellow->Life(), static_cast<double>(c.life));
    }
    // lv² − 1 wraps as 32-bit integers do instead of overflowing.
    const auto huge = Fellow(std::numeric_limits<std::int32_t>::max());
    (void)huge->BaseLife();
}

TEST_F(FellowActorDataTest, FirstAttributesGrowAtTheRowsRates) {
    LoadKinds();
    // STRRate 0.35: 1 + 0.35 × (lv − 1) + additional, truncated.
    const auto fellow = Fellow(11);
    EXPECT_FLOAT_EQ(fellow->BaseData()->STRRate, 0.35f);
    // 1 + 0.35 × 10 = 4.5 is cut to 4.
    EXPECT_EQ(fellow->STR(), 4);
    fellow->SetAdditionalAttr(ActorData::Attr_STR, 0.6f);
    // The addition joins before the cut: 4.5 + 0.6 = 5.1 gives 5, where cutting 0.6 on its own
    // would have left 4.
    EXPECT_EQ(fellow->STR(), 5);
    EXPECT_EQ(Fellow(1)->STR(), 1);
    EXPECT_EQ(fellow->AGI(), 1); // a rate of 0
}

TEST_F(FellowActorDataTest, TheServerValueWinsAndTheStepChangesNothing) {
    params = {{31, "2"}, {32, "5"}, {3, "1"}};
    LoadKinds();
    const auto fellow = Fellow(10);
    const double life = fellow->Life();
    const float attack = fellow->Attack();
    // The values before the step are kept above, so the checks compare the same record before and
    // after.
    fellow->SetStep(3);
    EXPECT_EQ(fellow->Step(), 3);
    EXPECT_EQ(fellow->Life(), life);
    EXPECT_EQ(fellow->Attack(), attack);
    // Zero counts as a sent value; only the negative one below brings the computed life back.
    fellow->SetServerSecondAttr(ActorData::Attr_Life, 0.0);
    EXPECT_EQ(fellow->Life(), 0.0);
    fellow->SetServerSecondAttr(ActorData::Attr_Life, -1.0);
    EXPECT_EQ(fellow->Life(), life);
}

TEST_F(FellowActorDataTest, InitializeReadsTheRowAndItsSkills) {
    LoadKinds();
    const auto fellow = Fellow(3);
    EXPECT_TRUE(fellow->valid);
    EXPECT_EQ(fellow->IActorType(), static_cast<std::int32_t>(ActorType::Fellow));
    EXPECT_TRUE(fellow->IsFellow());
    EXPECT_EQ(fellow->Gender(), 2);
    EXPECT_EQ(fellow->PositionValue(), 2);
    EXPECT_EQ(fellow->HeadIcon(), "head_cat");
    EXPECT_EQ(fellow->Profession(), 2);
    ASSERT_TRUE(fellow->SkillMgr());
    ASSERT_EQ(fellow->SkillMgr()->Skills().size(), 1u);
    EXPECT_EQ(fellow->SkillMgr()->Skills().front()->Id(), 1003);
    fellow->RefreshSkills(std::vector<SkillParam>{{1004, 3}});
    EXPECT_EQ(fellow->SkillMgr()->Skills().front()->Id(), 1004);
    EXPECT_FALSE(fellow->mUsedSkills); // the refreshed list is not kept

    // Without a row the record is invalid with the formula-parameter terms only.
    auto missing = std::make_shared<FellowActorData>(999);
    missing->Initialize(999, 1, std::nullopt);
    EXPECT_FALSE(missing->valid);
    // There is no Hp to start from, and level 1 makes both growth terms 0.
    EXPECT_EQ(missing->BaseLife(), 0.0f);
    missing->Dispose();
    EXPECT_FALSE(missing->BaseData());
}

} // namespace
} // namespace rpg
