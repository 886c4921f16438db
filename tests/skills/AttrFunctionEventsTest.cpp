// The attribute modifiers: life-ratio percents with their caps, values that follow another
// fighter's attributes, and the fighter's readers that take them.
#include "tests/skills/FunctionEffectTest.h"

#include "actors/ActorData.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/AttrFunctionEvents.h"
#include "skills/BuffFunctionType.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <string>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;

// Adds nothing to its base, which supplies the two fighters and the Record and Admit helpers. In
// most tests here the bearer holds the modifier and the caster is the fighter credited with it.
class AttrFunctionEventsTest : public rpgtest::FunctionEffectTest {};

TEST_F(AttrFunctionEventsTest, LifeRatioPercentsAreCappedByTheRecord) {
    // The value is a share of life, lost or left, of the bearer (target) or the caster (source),
    // times value / 100, then cut by the cap. First row: 750 of 1000 lost gives 0.75 x 2 = 1.5,
    // under the cap of 50. The cap bounds from above only, so -1.5 passes even where the cap reads
    // 0.
    struct Case {
        const char* name;
        BFT type;
        float value;
        // Goes into extendParam as text. Text that is not wholly an integer counts as a cap of 0,
        // not as no cap, so a positive result is cut to 0.
        const char* cap;
        std::int64_t bearerLife; // of 1000
        std::int64_t casterLife; // of 1000
        float expected;
    };
    const Case cases[] = {
        {"target's lost life, below the cap", BFT::Attack_Change_ByTargetCostHpPercent, 200, "50", 250, 1000, 1.5f},
        {"the cap cuts", BFT::Attack_Change_ByTargetCostHpPercent, 200, "1", 250, 1000, 1.0f},
        {"no cap: 0", BFT::Attack_Change_ByTargetCostHpPercent, 200, "", 250, 1000, 0.0f},
        {"a cap that is no integer: 0", BFT::MagicAttack_Change_ByTargetCostHpPercent, 200, "5x", 250, 1000, 0.0f},
        {"caster at full life", BFT::Attack_Change_BySourceCostHpPercent, 200, "50", 250, 1000, 0.0f},
        {"caster's lost life", BFT::MagicAttack_Change_BySourceCostHpPercent, 200, "50", 1000, 400, 1.2f},
        {"target's life left", BFT::Attack_Change_ByTargetCurHpPercent, 200, "50", 250, 1000, 0.5f},
        {"caster's life left", BFT::MagicAttack_Change_BySourceCurHpPercent, 100, "50", 1000, 400, 0.4f},
        {"a negative result stays under the cap", BFT::Attack_Change_ByTargetCostHpPercent, -200, "", 250, 1000, -1.5f},
        {"another type is its value", BFT::Attack_Change_Percent, 30, "1", 250, 1000, 30.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both lives are set in each pass, since the rows differ in whose life they read and the
        // two fighters are shared by all of them.
        bearer->set_Life(c.bearerLife);
        caster->set_Life(c.casterLife);
        auto data = Record(static_cast<int>(c.type), c.value);
        data->extendParam = c.cap;
        const auto event = Admit(&ChangeAttrPercentFunEvent::Creator, *bearer, data, caster);
        ASSERT_NE(event, nullptr);
        EXPECT_FLOAT_EQ(event->GetValue(), c.expected);
        // The bearer outlives the pass, so its entry is dropped here and the next row starts
        // without it.
        bearer->FuncMgr()->Clear();
    }
}

TEST_F(AttrFunctionEventsTest, TheRatioFollowsLifeAndAZeroMaximumGivesTheCap) {
    auto data = Record(static_cast<int>(BFT::Attack_Change_ByTargetCostHpPercent), 200);
    data->extendParam = "50";
    bearer->set_Life(250);
    const auto event = Admit(&ChangeAttrPercentFunEvent::Creator, *bearer, data, caster);
    ASSERT_NE(event, nullptr);
    // 1.5 in the percent sum, divided by 100 by the reader: 200 x 1.015.
    EXPECT_FLOAT_EQ(bearer->Attack(), 203.0f);
    // The same entry is read again without a new admission: half the life lost gives 0.5 x 2 =
    // 1.0. The ratio is worked out on reading, not fixed when the entry is admitted.
    bearer->set_Life(500);
    EXPECT_FLOAT_EQ(event->GetValue(), 1.0f);
    // A caster that is gone gives no ratio.
    auto fromCaster = Record(static_cast<int>(BFT::Attack_Change_BySourceCostHpPercent), 200);
    fromCaster->extendParam = "50";
    fromCaster->mGroup = 2;
    const auto gone = Admit(&ChangeAttrPercentFunEvent::Creator, *bearer, fromCaster, caster);
    ASSERT_NE(gone, nullptr);
    // 900 of 1000 lost gives 0.9 x 2 = 1.8. This reading shows that the 0 after it comes from the
    // caster being gone.
    caster->set_Life(100);
    EXPECT_FLOAT_EQ(gone->GetValue(), 1.8f);
    // The caster is held by the hit info, which is reached through the duration event type. The
    // reference stays valid after the cast's temporary pointer is gone because the event is still
    // owned by the pointer above.
    const auto& hit = std::static_pointer_cast<DurationFunctionEvent>(gone)->mHitInfo;
    hit->set_Caster(nullptr);
    EXPECT_FLOAT_EQ(gone->GetValue(), 0.0f);
    // 0 over 0 is not a number, and the engine's minimum then takes the cap.
    bearer->MaxLife = 0;
    // The life must be 0 along with the maximum, as a non-zero number over zero is an infinity and
    // not a NaN.
    bearer->set_Life(0);
    EXPECT_FLOAT_EQ(event->GetValue(), 50.0f);
}

TEST_F(AttrFunctionEventsTest, AttributeValuesFollowTheirFighter) {
    // The attributes a record names are summed and the percent is taken of the sum: 50 % of 1000 +
    // 600 is 800.
    const std::vector<std::int32_t> attackAndMagic{ActorData::Attr_Attack, ActorData::Attr_MagicAttack};
    bearer->mActorBattleAttr.attack = 1000.0f;
    bearer->mActorBattleAttr.magic_attack = 600.0f;
    const auto onBearer = Admit(
        &ChangeAttrValueFunEvent::Creator, *bearer,
        Record(static_cast<int>(BFT::Attack_Change_ByTargetAttr), 50, 10.0f, BattleBuffType::Special, attackAndMagic),
        caster);
    ASSERT_NE(onBearer, nullptr);
    // The bearer's own attack feeds the value it adds to: the value reads it without itself.
    EXPECT_FLOAT_EQ(onBearer->GetValue(), 800.0f);
    // The stored 1000 plus the 800. If the value read the attack with itself included, the two
    // would call each other without end.
    EXPECT_FLOAT_EQ(bearer->Attack(), 1800.0f);
    // The sum is now 2000, and half of it is 1000.
    bearer->mActorBattleAttr.magic_attack = 1000.0f;
    EXPECT_FLOAT_EQ(onBearer->GetValue(), 1000.0f) << "no new entry needed";

    // From the caster: its defence feeds the bearer's defence.
    caster->mActorBattleAttr.defense = 300.0f;
    // The entry sits on the bearer but reads the caster: 10 % of 300 is 30, on top of the bearer's
    // stored defence of 50.
    const auto fromCaster = Admit(&ChangeAttrValueFunEvent::Creator, *bearer,
                                  Record(static_cast<int>(BFT::AttackDefense_Change_BySourceAttr), 10, 10.0f,
                                         BattleBuffType::Special, {ActorData::Attr_Defense}),
                                  caster);
    ASSERT_NE(fromCaster, nullptr);
    EXPECT_FLOAT_EQ(fromCaster->GetValue(), 30.0f);
    EXPECT_FLOAT_EQ(bearer->Defense(), 80.0f);
    std::static_pointer_cast<DurationFunctionEvent>(fromCaster)->mHitInfo->set_Caster(nullptr);
    EXPECT_FLOAT_EQ(fromCaster->GetValue(), 0.0f) << "a caster that is gone sums 0";

    // Two fighters whose values read each other's attack end.
    const auto mutualA = Admit(&ChangeAttrValueFunEvent::Creator, *bearer,
                               Record(static_cast<int>(BFT::Attack_Change_BySourceAttr), 10, 10.0f,
                                      BattleBuffType::Special, {ActorData::Attr_Attack}),
                               caster);
    // The same record with the roles swapped, so each fighter's attack now depends on the other's.
    const auto mutualB = Admit(&ChangeAttrValueFunEvent::Creator, *caster,
                               Record(static_cast<int>(BFT::Attack_Change_BySourceAttr), 10, 10.0f,
                                      BattleBuffType::Special, {ActorData::Attr_Attack}),
                               bearer);
    ASSERT_NE(mutualA, nullptr);
    ASSERT_NE(mutualB, nullptr);
    // The caster's 200 plus 10 % of the bearer's attack read without the caster's value.
    const float bearerAttack = bearer->Attack();
    EXPECT_TRUE(std::isfinite(bearerAttack));
    // More than the stored 200 means the bearer's attack still counts. Ending the loop by giving 0
    // for both values would fail here.
    EXPECT_GT(caster->Attack(), 200.0f);
}

TEST_F(AttrFunctionEventsTest, ReadersTakeTheirTypes) {
    using Reader = std::function<float(const Fighter&)>;
    struct Case {
        BFT type;
        // Chooses the event class, not the unit of the value: AttackSpeed_Change_Percent is
        // admitted as a plain value in spite of its name.
        bool percent;
        // The unit depends on the type. An attack percent of 50 gives 200 x 1.5 = 300 and an
        // attack speed of 40 reads back as 0.4, but crit damage and the other damage percents are
        // already fractions and come back unscaled.
        float value;
        Reader reader;
        // For the cooldown row the speeds add up first: (100 - (20 + 30)) x 0.01 = 0.5, down from
        // 0.8 without the entry.
        float expected;
    };
    // Stored: attack 200, magic attack 150, defence 50, magic defence 40, crit 10, hit 90,
    // dodge 5, tenacity 3, attack speed 20 (cooldown (100 - speed) x 0.01).
    const Case cases[] = {
        {BFT::Attack_Change_Percent, true, 50, &Fighter::Attack, 300.0f},
        {BFT::Attack_Change_Value, false, 25, &Fighter::Attack, 225.0f},
        {BFT::MagicAttack_Change_Percent, true, -50, &Fighter::MagicAttack, 75.0f},
        {BFT::MagicAttack_Change_Value, false, 10, &Fighter::MagicAttack, 160.0f},
        {BFT::Phyx_Defense_Change_Percent, true, 100, &Fighter::Defense, 100.0f},
        {BFT::Magic_Defense_Change_Value, false, 5, &Fighter::MagicDefense, 45.0f},
        {BFT::Crit_Change_Percent, true, 100, &Fighter::Crit, 20.0f},
        {BFT::Hit_Change_Value, false, 10, &Fighter::Hit, 100.0f},
        {BFT::Dodge_Change_Percent, true, 100, &Fighter::Dodge, 10.0f},
        {BFT::Ten_Change_Value, false, 2, &Fighter::Ten, 5.0f},
        {BFT::AttackCD_Change_Value, false, 30, &Fighter::AttackCD, 0.5f},
        {BFT::AttackSpeed_Change_Percent, false, 40, &Fighter::SkillAttackSpeedPercent, 0.4f},
        {BFT::IgnorePhysicDefense_Change_Value, false, 7, &Fighter::IgnoreDefense, 7.0f},
        {BFT::CritDamagePercent_Change_Value, false, 0.5f, &Fighter::CritDamagePercent, 0.5f},
        {BFT::PhysicDamageReflectPercent_Change_Value, false, 0.25f, &Fighter::PhysicDamageReflectPercent, 0.25f},
        {BFT::AntiMagicDamagePercent_Change_Value, false, 0.1f, &Fighter::AntiMagicDamPercent, 0.1f},
        {BFT::Nature_Fire_Change_Value, false, 0.3f, [](const Fighter& f) { return f.GetNatureDamagePercent(4); },
         0.3f},
        {BFT::AntiNature_Dark_Change_Value, false, 0.2f,
         [](const Fighter& f) { return f.GetAntiNatureDamagePercent(7); }, 0.2f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        auto data = Record(static_cast<int>(c.type), c.value);
        const auto event = c.percent ? Admit(&ChangeAttrPercentFunEvent::Creator, *bearer, data, caster)
                                     : Admit(&ChangeAttrValueFunEvent::Creator, *bearer, data, caster);
        ASSERT_NE(event, nullptr);
        EXPECT_NEAR(c.reader(*bearer), c.expected, 1e-4f);
        // Several rows feed the same reader. The second expects 200 + 25, so the 50 % of the first
        // must be gone by then.
        bearer->FuncMgr()->Clear();
    }
}

TEST_F(AttrFunctionEventsTest, AModelSizePulsesTheViewAndGoesBackToTheSavedScale) {
    const auto viewed = Viewed(Actor(Kind::Hero, 9), 1);
    ASSERT_NE(viewed->Ctrl(), nullptr);
    // Set before the admission, because the event saves the scale it finds and puts that one back
    // at its end.
    viewed->SetScale(1.2f);
    const int type = static_cast<int>(BFT::Body_Size_Change_Value);
    const auto event = Admit(&ChangeModelSizeFunEvent::Creator, *viewed, Record(type, 50, 2.0f), caster);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Type(), type);
    EXPECT_FLOAT_EQ(viewed->Scale(), 1.5f) << "1 + 50 %, not of the scale it had";
    ASSERT_TRUE(viewed->Ctrl()->ScaleInfo().has_value());
    const FighterScaleInfo& pulse = *viewed->Ctrl()->ScaleInfo();
    EXPECT_FLOAT_EQ(pulse.fadeInTime, 0.1f);
    // The time at full size is the record's duration; the fades on either side are 0.1 each.
    EXPECT_FLOAT_EQ(pulse.continueTime, 2.0f);
    EXPECT_FLOAT_EQ(pulse.fadeOutTime, 0.1f);
    // Sixty steps are enough to run out the duration of 2, as the empty list shows.
    Step(*viewed, 60);
    EXPECT_TRUE(viewed->FuncMgr()->FunEventList().empty());
    EXPECT_FLOAT_EQ(viewed->Scale(), 1.2f);
    // The restored scale reaches the view's control as well as the fighter.
    EXPECT_FLOAT_EQ(viewed->Ctrl()->ScaleInfo()->scaleValue, 1.2f);

    // A bearer that dies meanwhile keeps the scale it has.
    ASSERT_NE(Admit(&ChangeModelSizeFunEvent::Creator, *viewed, Record(type, 50, 2.0f), caster), nullptr);
    viewed->set_Life(0);
    // No step runs between the death and this reading, so the death itself must not bring back the
    // saved 1.2.
    EXPECT_FLOAT_EQ(viewed->Scale(), 1.5f);
}

} // namespace
} // namespace rpg
