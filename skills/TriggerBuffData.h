// A trigger buff held by a fighter: a buff cast when a battle occurrence of its type meets its
// caster rule, cooldown, chance and condition.
#pragma once

#include "foundation/Fix64.h"

#include <cstdint>
#include <string>

namespace rpg {

class Fighter;

// Which fighter's occurrence counts for a trigger buff held by fighter F.
enum class BuffTriggerCasterType : int {
    None = 0,
    Self = 1,    // the occurrence's fighter is F
    Target = 2,  // it is F's selected target
    Friends = 3, // same team as F
    Enemies = 4, // the other team
    Host = 5,    // F is a pet of that fighter's team and F's owner is that fighter
};

// The battle occurrence that fires a trigger buff.
enum class BuffTriggerType : int {
    None = 0,
    Trigger_Attack = 1,
    Trigger_Hit = 2,
    Trigger_Heal = 3,
    Trigger_Healed = 4,
    Trigger_Vertigo = 5,
    Trigger_Damage_From_Crit = 6,
    Trigger_Damage_With_Crit = 7,
    Trigger_Miss = 8,
    Trigger_Damage_Missed = 9,
    Trigger_HP_Lower = 10,
    Trigger_Negative_Fun = 11,
    Trigger_CastingSkill = 12,
    Trigger_Break_SingSkill = 13,
    Trigger_SingSkill_Broken = 14,
    Trigger_FixedTime = 15,
    Trigger_AddSp = 16,
    Trigger_FixedSkill_CritDamage = 17,
    Trigger_FixedSkill_Broken = 18,
    Trigger_FixedSkill_Break_Skill = 19,
    Trigger_FixedSkill_Avoid = 20,
    Trigger_FixedSkill_KillTarget = 21,
    Trigger_FixedSkill_DisperseBuff = 22,
    Trigger_FixedSkill_PurifyDeBuff = 23,
    Trigger_Add_Shield = 24,
    Trigger_Clear_Shield = 25,
    Trigger_Accumulative_TakeDamage = 26,
    Trigger_Multi_Accumulative_TakeDamage = 27,
    Trigger_Begin_Fighting = 28,
    Trigger_Silence = 29,
    Trigger_Curse = 30,
    Trigger_Multi_Accumulative_TakeDamage_Precent = 31,
    Trigger_Accumulative_TakeDamage_Precent = 32,
};

class TriggerBuffData {
public:
    // The cooldown in seconds is also kept as whole logic frames (× 30 in single precision,
    // truncated). A non-empty extra parameter is read as an integer (0 when it is none); for
    // the fixed-time type it is the period in seconds.
    TriggerBuffData(std::int32_t buffId, float ratio, float cd, std::int32_t triggerType, std::int32_t casterType,
                    const std::string& extendParam, std::string funParam);

    // A closed unit draw of the current battle's generator below the ratio; false without a battle.
    [[nodiscard]] bool CanExcut() const;
    // False within the cooldown after the last trigger (a trigger at frame 0 counts as none);
    // otherwise CanExcut.
    [[nodiscard]] bool CanTrigger(std::int32_t frame) const;
    // The condition of the trigger type on the occurrence's fighter; true for types without
    // one, false for a missing fighter where the type reads it.
    [[nodiscard]] bool CanCheckCondition(const Fighter* fighter) const;
    // The holder casts the buff at the trigger's level; the frame and the count are kept.
    void DoTrigger(Fighter& fighter, std::int32_t frame);
    // The fixed-time type: at every (period + 1)-th call a roll (CanExcut), on success a trigger,
    // and the counter starts again; otherwise the counter grows by one frame.
    void DoUpdateTrigger(Fighter& fighter, std::int32_t frame);
    void ResetData() noexcept;

    [[nodiscard]] std::int32_t BuffLevel() const noexcept { return mBuffLevel; }
    void set_BuffLevel(std::int32_t value) noexcept { mBuffLevel = value; }
    [[nodiscard]] std::int32_t BuffId() const noexcept { return mBuffId; }
    [[nodiscard]] float TriggerRatio() const noexcept { return mTriggerRatio; }
    [[nodiscard]] float CD() const noexcept { return mCD; }
    [[nodiscard]] std::int32_t TriggerType() const noexcept { return mTriggerType; }
    [[nodiscard]] std::int32_t CasterType() const noexcept { return mCasterType; }
    [[nodiscard]] float LastTriggerTime() const noexcept { return mLastTriggerTime; }
    void set_LastTriggerTime(float value) noexcept { mLastTriggerTime = value; }
    [[nodiscard]] std::int32_t LastTriggerFrame() const noexcept { return mLastTriggerFrame; }
    [[nodiscard]] std::int32_t CheckVal() const noexcept { return mCheckVal; }
    void set_CheckVal(std::int32_t value) noexcept { mCheckVal = value; }
    [[nodiscard]] const std::string& FunParamStr() const noexcept { return mFunParamStr; }

    std::int32_t mBuffId = 0;
    float mTriggerRatio = 0.0f;    // probability 0 to 1
    std::int32_t mTriggerType = 0; // a BuffTriggerType value
    std::int32_t mCasterType = 0;  // a BuffTriggerCasterType value
    float mCD = 0.0f;              // seconds
    float mLastTriggerTime = 0.0f;
    std::int32_t mCDFrame = 0;
    std::int32_t mBuffLevel = 1;
    std::int32_t mLastTriggerFrame = 0; // 0: never triggered
    std::int32_t mTriggeredNum = 0;
    Fix64 mTriggerFrame; // fixed-time period in frames
    Fix64 mCurFrame;     // fixed-time counter
    std::int32_t mCheckVal = 0;
    std::string mFunParamStr;
    std::int32_t mExtendParam = 0;
};

} // namespace rpg
