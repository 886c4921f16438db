// One function record of a buff: a "FunctionCfg" row with the value, duration and level that
// the buff's "Function" cell gives it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace rpg {

// The kind of a buff function record.
enum class BattleBuffType : int {
    None = 0,
    Hurt = 1,
    Enhance = 2,
    Negative = 3,
    Special = 4,
    Heal = 5,
    SpecialNegative = 6,
};

class BuffFunctionData {
public:
    // Reads the "FunctionCfg" row of the id. Without the row the record keeps every default
    // (id 0, values 0).
    BuffFunctionData(std::int32_t id, float value, float valueIncrease, float duration, float durationIncrease,
                     std::vector<std::int32_t> fromAttributes, float interval, std::string extraParam);

    void SetLevel(std::int32_t level) noexcept { mSkillLv = level; }
    void Dispose() noexcept {}

    // mVal + mIncVal × (level - 1), in single precision.
    [[nodiscard]] float value() const noexcept;
    // mDuration + mIncDur × (level - 1), seconds.
    [[nodiscard]] float duration() const noexcept;
    [[nodiscard]] bool IsInstantFunc() const noexcept { return duration() <= 0.0f; }
    [[nodiscard]] std::int32_t TargetType() const noexcept { return mTargetType; }
    void set_TargetType(std::int32_t value) noexcept { mTargetType = value; }
    [[nodiscard]] std::int32_t Group() const noexcept { return mGroup; }
    [[nodiscard]] std::int32_t SkillLv() const noexcept { return mSkillLv; }
    [[nodiscard]] float IncVal() const noexcept { return mIncVal; }
    [[nodiscard]] float BaseValue() const noexcept { return mVal; }
    [[nodiscard]] float BaseDuration() const noexcept { return mDuration; }

    std::int32_t id = 0;
    std::int32_t buffType = 0;     // a BattleBuffType value
    std::int32_t functionType = 0; // a Buff_Function_Type value
    bool canHurtStop = false;
    bool forbidMove = false;
    bool forbidNormalAttack = false;
    bool forbidSkill = false;
    bool canIgnoreDodge = false;
    float intervalTime = 0.0f; // seconds
    std::vector<std::int32_t> fromAttr;
    std::string icon;
    std::int32_t effectId = 0;
    std::int32_t endeffectId = 0;
    std::string word;
    std::string extendParam;
    std::int32_t mTargetType = 0;
    std::int32_t mGroup = 0;
    float mVal = 0.0f;
    float mDuration = 0.0f;
    float mIncVal = 0.0f;
    float mIncDur = 0.0f;
    std::int32_t mSkillLv = 1;
};

} // namespace rpg
