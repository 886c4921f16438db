/*
 * Joins one config row with the numbers a buff gives it, then scales those numbers by level on
 * demand. The constructor fills the fields once; a level change only stores the level, and value()
 * and duration() compute from it at each call, so nothing has to be refreshed.
 */
#include "skills/BuffFunctionData.h"

#include "foundation/NumericUtil.h"
#include "skills/ConfigCells.h"

#include <optional>
#include <utility>

namespace rpg {

using internal::IntCell;
using internal::TextCell;

BuffFunctionData::BuffFunctionData(std::int32_t id_, float value, float valueIncrease, float duration,
                                   float durationIncrease, std::vector<std::int32_t> fromAttributes, float interval,
                                   std::string extraParam) {
    const std::optional<ConfigRow> row = internal::ConfigLine(id_, Config::FunctionCfgName);
    // The check comes before the first assignment, so an unknown id also drops the caller's
    // numbers, not just the row's.
    if (!row) {
        return;
    }
    id = id_;
    mVal = value;
    mIncVal = valueIncrease;
    mDuration = duration;
    mIncDur = durationIncrease;
    fromAttr = std::move(fromAttributes);
    intervalTime = interval;
    extendParam = std::move(extraParam);

    functionType = IntCell(*row, "FunctionType");
    buffType = IntCell(*row, "BuffType");
    canHurtStop = IntCell(*row, "HurtStop") > 0;
    forbidMove = IntCell(*row, "ForbidMove") > 0;
    forbidNormalAttack = IntCell(*row, "ForbidAttack") > 0;
    forbidSkill = IntCell(*row, "ForbidSkill") > 0;
    canIgnoreDodge = IntCell(*row, "Dodge") > 0;
    icon = TextCell(*row, "Icon");
    effectId = IntCell(*row, "Effect");
    endeffectId = IntCell(*row, "EndEffect");
    word = TextCell(*row, "Word");
    mGroup = IntCell(*row, "Group");
}

float BuffFunctionData::value() const noexcept {
    // Level 1 gives the base value: with mVal 10 and mIncVal 2, level 3 gives 10 + 2 × 2 = 14.
    return mVal + mIncVal * static_cast<float>(WrapSub(mSkillLv, 1));
}

float BuffFunctionData::duration() const noexcept {
    return mDuration + mIncDur * static_cast<float>(WrapSub(mSkillLv, 1));
}

} // namespace rpg
