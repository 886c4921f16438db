/*
 * Checks how pets grow, first at the base rate and then at the rates of their advancement steps,
 * and how a pet boss differs from a pet. Level caps come from global 208, which a test has to name
 * before LoadKinds. The expected numbers follow from the pet, pet boss and step rows of KindsTest.
 * The skill tests show what remains when a refresh brings no skills.
 */
#include "actors/PetActorData.h"

#include "actors/PetBaseData.h"
#include "skills/SkillManager.h"
#include "tests/actors/KindsTest.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <optional>

namespace rpg {
namespace {

using engine::LogType;

class PetActorDataTest : public rpgtest::KindsTest {
protected:
    // Makes pet 501 without a skill list, so it starts with the skill of its row, and then sets
    // the step.
    std::shared_ptr<PetActorData> Pet(std::int32_t level, std::int32_t step) {
        const auto pet = ActorData::CreatePetActor(0, 501, level, std::nullopt);
        pet->SetStep(step);
        return pet;
    }
};

TEST_F(PetActorDataTest, AnUnadvancedPetGrowsAtItsBaseRate) {
    globals = {{208, "40;60;80"}};
    LoadKinds();
    const auto pet = Pet(10, 0);
    EXPECT_TRUE(pet->valid);
    EXPECT_EQ(pet->IActorType(), static_cast<std::int32_t>(ActorType::Pet));
    // 500 × (1 + 0.1 × 9), the growth in single precision.
    EXPECT_NEAR(pet->Life(), 950.0, 1e-3);
    // Additional and percent values: (row × (1 + growth) + additional) × (1 + percent).
    pet->SetAdditionalAttr(ActorData::Attr_Life, 50.0f);
    pet->SetAdditionalAttrPercent(ActorData::Attr_Life_Percent, 0.5f);
    // (500 × 1.9 + 50) × 1.5 = 1500: the percent applies to the additional value too.
    EXPECT_NEAR(pet->Life(), 1500.0, 1e-3);
    pet->SetServerSecondAttr(ActorData::Attr_Life, 0.0);
    // A server value replaces the whole formula, and 0 counts as a value, not as unset.
    EXPECT_EQ(pet->Life(), 0.0);
    EXPECT_FLOAT_EQ(pet->AttackSpeed(), 1.1f);
    EXPECT_EQ(pet->CritDamagePercent(), 0.0f);
}

TEST_F(PetActorDataTest, AdvancedStepsGrowAtTheirOwnRatesWithinTheirSpans) {
    globals = {{208, "40;60;80"}};
    LoadKinds();
    struct Case {
        std::int32_t level, step;
        std::int32_t attr;
        float growth;
    };
    // The caps 40, 60 and 80 cut the levels into spans. The base rate covers the 39 levels up to
    // 40, step 1 those from 40 to 60, step 2 those from 60 to 80, and step 3 those above 80. The
    // pet's current step counts only up to its level, so step 3 at level 90 adds 10 × 400 ÷ 10000
    // = 0.4 to attack. Steps 1 and 2 list no attack rate and add nothing to it.
    const Case cases[] = {
        // 10 × 300 ÷ 10000 + 20 × 200 ÷ 10000 + 0.01 × 39.
        {70, 2, ActorData::Attr_Life, 1.09f},
        // Step 1 below the first cap: a negative span, not clamped.
        {30, 1, ActorData::Attr_Life, -10 * 200 / 10000.0f + 0.39f},
        // Step 3 lists no life rate: its span adds nothing.
        {90, 3, ActorData::Attr_Life, 0.6f + 0.4f + 0.39f},
        {90, 3, ActorData::Attr_Attack, 0.4f + 0.39f},
        // Step 4 has no cap: it adds nothing, the steps below it their whole spans.
        {90, 4, ActorData::Attr_Life, 0.6f + 0.4f + 0.39f},
        {90, 4, ActorData::Attr_Attack, 0.39f},
        // So does a step far beyond every cap and table, without walking the steps between.
        {90, std::numeric_limits<std::int32_t>::max(), ActorData::Attr_Life, 0.6f + 0.4f + 0.39f},
    };
    for (const Case& c : cases) {
        const auto pet = Pet(c.level, c.step);
        // The base rate is passed in as 0.01 here, independent of the pet row's own rates.
        EXPECT_FLOAT_EQ(pet->CalcAdvanceData(c.attr, 0.01f), c.growth) << c.level << " " << c.step << " " << c.attr;
    }
    // The loop above has built pets at step 4 too, so the log is emptied to tie the warning to the
    // single pet below.
    log.Clear();
    (void)Pet(90, 4);
    EXPECT_TRUE(log.Has(LogType::Warning, "no level cap or step table for step 4"));
}

TEST_F(PetActorDataTest, WithoutLevelCapsAnAdvancedPetDoesNotGrow) {
    // No globals are named, so 208 is absent and the pet has no caps.
    LoadKinds();
    const auto pet = Pet(70, 2);
    EXPECT_FALSE(pet->mAdvanceMaxLevels);
    // Without caps an advanced pet loses even its base growth and keeps the row's 500 life at
    // level 70. Step 0 needs no caps and still grows, as the last check shows.
    EXPECT_EQ(pet->CalcAdvanceData(ActorData::Attr_Life, 0.1f), 0.0f);
    EXPECT_DOUBLE_EQ(pet->Life(), 500.0);
    EXPECT_EQ(Pet(10, 0)->CalcAdvanceData(ActorData::Attr_Life, 0.1f), 0.1f * 9);
}

TEST_F(PetActorDataTest, TryGetValFindsTheFirstPair) {
    const std::vector<ValType> pairs = {{7, 200}, {9, 20}, {7, 300}};
    EXPECT_EQ(PetActorData::TryGetVal(7, &pairs), 200);
    // A missing id and a null list both give 0, so a caller cannot tell them from a stored 0.
    EXPECT_EQ(PetActorData::TryGetVal(8, &pairs), 0);
    EXPECT_EQ(PetActorData::TryGetVal(7, nullptr), 0);
}

TEST_F(PetActorDataTest, RefreshSkillsKeepsTheListEvenWhenAbsent) {
    LoadKinds();
    const auto pet = Pet(1, 0);
    ASSERT_TRUE(pet->SkillMgr());
    ASSERT_EQ(pet->SkillMgr()->RandomSkills().size(), 1u); // the row's skill 1002
    EXPECT_EQ(pet->SkillMgr()->ReserveSkill()->Id(), 1001);
    pet->RefreshSkills(std::vector<SkillParam>{{1003, 4, 60}, {1004, 2, 40}});
    EXPECT_EQ(pet->SkillMgr()->RandomSkills().size(), 2u);
    // For levels 4 and 2 the result is 4, the higher one, and not their mean of 3.
    EXPECT_EQ(pet->GetNverageSkillsLv(), 4);
    // An absent list clears mUsedSkills, and with it the level, but the skill manager keeps the
    // two skills of the previous refresh.
    pet->RefreshSkills(std::nullopt);
    EXPECT_FALSE(pet->mUsedSkills);
    EXPECT_EQ(pet->GetNverageSkillsLv(), 0);
    EXPECT_EQ(pet->SkillMgr()->RandomSkills().size(), 2u);
}

TEST_F(PetActorDataTest, APetBossIsAHeroOfItsAvatarsSizeThatIgnoresItsLevel) {
    globals = {{314, "0:1;5:1.2"}};
    LoadKinds();
    // The uid 0 is replaced by the row id 601, and the level 30 is not stored: Level reads 0.
    const auto boss = ActorData::CreatePetBossActor(0, 601, 30);
    EXPECT_EQ(boss->mId, 601);
    EXPECT_EQ(boss->IActorType(), static_cast<std::int32_t>(ActorType::Hero));
    EXPECT_TRUE(boss->IsHero());
    EXPECT_FALSE(boss->IsPet());
    EXPECT_FALSE(boss->IsFellow());
    EXPECT_TRUE(boss->valid);
    EXPECT_EQ(boss->Level(), 0);
    EXPECT_FALSE(boss->MEquipTotalAttrs());
    EXPECT_FALSE(boss->mPetAdvanceData);
    // The size is that of avatar 42, even with global 314 set.
    EXPECT_FLOAT_EQ(boss->GetScale(), 1.8f);
    EXPECT_EQ(boss->HeadIcon(), "head_boss");
    // At level 0 the growth is minus the base rate: 9500 × (1 − 0.15).
    EXPECT_DOUBLE_EQ(boss->Life(), 9500.0 * (1.0 - static_cast<double>(0.15f)));
}

} // namespace
} // namespace rpg
