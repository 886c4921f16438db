/*
 * Checks what a buff-trigger row derives from its constructor arguments and when its condition on
 * the caster holds. Make fixes the id, ratio, caster type and function text, so each test varies
 * the trigger type, the extra text and the cooldown. The condition tests set the row's trigger
 * history and the fighter's life and damage total by hand, then ask CanCheckCondition, so no
 * frames need to run. The expected frame counts all follow from 30 frames a second.
 */
#include "skills/TriggerBuffData.h"

#include "fighter/Fighter.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>

namespace rpg {
namespace {

TriggerBuffData Make(BuffTriggerType type, const std::string& extend, float cd = 0.0f) {
    return TriggerBuffData(9001, 0.5f, cd, static_cast<int>(type), 1, extend, "fun");
}

TEST(TriggerBuffData, CooldownInFramesInSinglePrecision) {
    struct Case {
        float cd;
        int frames;
    };
    // 0.7 s gives 21 in single precision (a double product would truncate to 20).
    for (const Case c : {Case{2.0f, 60}, Case{0.7f, 21}, Case{0.9f, 27}, Case{0.0f, 0}, Case{0.01f, 0}}) {
        // 0.01 s is 0.3 of a frame and truncates to 0, so a cooldown shorter than one frame leaves
        // no cooldown frames at all.
        const TriggerBuffData data = Make(BuffTriggerType::Trigger_Attack, "", c.cd);
        EXPECT_EQ(data.mCDFrame, c.frames) << c.cd;
        EXPECT_EQ(data.CD(), c.cd);
    }
    const TriggerBuffData data = Make(BuffTriggerType::Trigger_Attack, "", 1.0f);
    EXPECT_EQ(data.BuffId(), 9001);
    EXPECT_EQ(data.TriggerRatio(), 0.5f);
    EXPECT_EQ(data.CasterType(), 1);
    EXPECT_EQ(data.FunParamStr(), "fun");
    // Make passes neither a level nor a last trigger frame, so these two are the values a new row
    // starts with.
    EXPECT_EQ(data.BuffLevel(), 1);
    EXPECT_EQ(data.LastTriggerFrame(), 0);
}

TEST(TriggerBuffData, ExtraParameter) {
    // The fixed-time period in whole frames: 2 s are 60 frames.
    EXPECT_EQ(Make(BuffTriggerType::Trigger_FixedTime, "2").mTriggerFrame, Fix64(60));
    EXPECT_EQ(Make(BuffTriggerType::Trigger_FixedTime, "2").mExtendParam, 2);
    // Only the fixed-time type has a period; an unparsable text reads 0.
    EXPECT_EQ(Make(BuffTriggerType::Trigger_HP_Lower, "2").mTriggerFrame, Fix64::Zero);
    // The text must be a whole number from end to end: "2.5" reads as 0, not as the 2 before the
    // point.
    EXPECT_EQ(Make(BuffTriggerType::Trigger_HP_Lower, "2.5").mExtendParam, 0);
    EXPECT_EQ(Make(BuffTriggerType::Trigger_HP_Lower, "").mExtendParam, 0);

    TriggerBuffData data = Make(BuffTriggerType::Trigger_FixedTime, "1");
    data.mLastTriggerFrame = 100;
    data.mTriggeredNum = 3;
    data.mCurFrame = Fix64(7);
    // The reset clears the running state only. The period worked out at construction stays, here 1
    // s as 30 frames.
    data.ResetData();
    EXPECT_EQ(data.mLastTriggerFrame, 0);
    EXPECT_EQ(data.mTriggeredNum, 0);
    EXPECT_EQ(data.mCurFrame, Fix64::Zero);
    EXPECT_EQ(data.mTriggerFrame, Fix64(30));
}

TEST(TriggerBuffData, ConditionsOnTheCaster) {
    Fighter fighter;
    // The maximum has to be set before the life, because set_Life caps at the current maximum and
    // would otherwise leave the life at 0.
    fighter.MaxLife = 10000;
    fighter.set_Life(10000);
    struct Step {
        const char* what;
        BuffTriggerType type;
        const char* param;
        std::int64_t life;
        int taken;
        int triggered; // triggers so far; a trigger also leaves its frame
        bool holds;
    };
    // Repeating types need the parameter times (triggers so far + 1): with 500 and two triggers
    // the next threshold is 1500, so 1400 fails. The percent types first turn the parameter into
    // damage, 10 % of 10000 being 1000, which puts the second threshold at 2000. Thresholds are
    // inclusive for damage, while the life condition is strictly below. The caster has no negative
    // functions, so a required count of 0 is met and 1 is not.
    const Step steps[] = {
        {"life 49.99 % below 50", BuffTriggerType::Trigger_HP_Lower, "50", 4999, 0, 0, true},
        {"life 50 % not below 50", BuffTriggerType::Trigger_HP_Lower, "50", 5000, 0, 0, false},
        {"no negative functions reach 0", BuffTriggerType::Trigger_Negative_Fun, "0", 10000, 0, 0, true},
        {"nor 1", BuffTriggerType::Trigger_Negative_Fun, "1", 10000, 0, 0, false},
        {"26 below 500", BuffTriggerType::Trigger_Accumulative_TakeDamage, "500", 10000, 499, 0, false},
        {"26 at 500", BuffTriggerType::Trigger_Accumulative_TakeDamage, "500", 10000, 500, 0, true},
        {"26 once only", BuffTriggerType::Trigger_Accumulative_TakeDamage, "500", 10000, 2000, 1, false},
        {"27 at 500", BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage, "500", 10000, 500, 0, true},
        {"27 then not at 999", BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage, "500", 10000, 999, 1, false},
        {"27 then at 1000", BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage, "500", 10000, 1000, 1, true},
        {"27 one threshold per trigger", BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage, "500", 10000, 1400, 2,
         false},
        {"32 below 10 % of 10000", BuffTriggerType::Trigger_Accumulative_TakeDamage_Precent, "10", 10000, 999, 0,
         false},
        {"32 at 1000", BuffTriggerType::Trigger_Accumulative_TakeDamage_Precent, "10", 10000, 1000, 0, true},
        {"32 once only", BuffTriggerType::Trigger_Accumulative_TakeDamage_Precent, "10", 10000, 5000, 1, false},
        {"31 at 1000", BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage_Precent, "10", 10000, 1000, 0, true},
        {"31 then 2000", BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage_Precent, "10", 10000, 1999, 1, false},
        {"31 at 2000", BuffTriggerType::Trigger_Multi_Accumulative_TakeDamage_Precent, "10", 10000, 2000, 1, true},
        {"no condition", BuffTriggerType::Trigger_Attack, "", 0, 0, 0, true},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.what);
        TriggerBuffData data = Make(s.type, s.param);
        data.mTriggeredNum = s.triggered;
        // The count and the last frame are set together, as a real trigger leaves both. The 100
        // only has to be non-zero.
        data.mLastTriggerFrame = s.triggered > 0 ? 100 : 0;
        fighter.set_Life(s.life);
        fighter.mTotalTakeDamage = s.taken;
        EXPECT_EQ(data.CanCheckCondition(&fighter), s.holds);
    }
}

TEST(TriggerBuffData, LifeConditionDividesAsIeeeDoes) {
    Fighter fighter; // maximum life 0
    EXPECT_EQ(fighter.Life(), 0);
    // 0 / 0 is NaN, never below anything.
    EXPECT_FALSE(Make(BuffTriggerType::Trigger_HP_Lower, "50").CanCheckCondition(&fighter));
    EXPECT_FALSE(Make(BuffTriggerType::Trigger_HP_Lower, "-50").CanCheckCondition(&fighter));
    // Percent conditions of a maximum life of 0 hold at any damage.
    EXPECT_TRUE(Make(BuffTriggerType::Trigger_Accumulative_TakeDamage_Precent, "10").CanCheckCondition(&fighter));
    // No fighter: conditions that read it fail, the others hold.
    EXPECT_FALSE(Make(BuffTriggerType::Trigger_HP_Lower, "50").CanCheckCondition(nullptr));
    // This type never reads the fighter, so a null caster does not make it fail.
    EXPECT_TRUE(Make(BuffTriggerType::Trigger_Begin_Fighting, "").CanCheckCondition(nullptr));

    // Life is capped by the maximum and never negative.
    fighter.MaxLife = 100;
    fighter.set_Life(250);
    EXPECT_EQ(fighter.Life(), 100);
    fighter.set_Life(std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(fighter.Life(), 0);
}

} // namespace
} // namespace rpg
