// The attribute formulas that heroes and fellows share: the first-attribute terms of the base
// attributes and the local attack speed and cast acceleration. Single precision, each sum taken
// left to right as written, so that a hero's and a fellow's values match the battle's peers.
#pragma once

#include "actors/ActorData.h"
#include "foundation/BattleFormulaParamMgr.h"

#include <cmath>
#include <cstdint>

namespace rpg::internal {

// Battle formula parameter n; 0 when not configured.
[[nodiscard]] inline float FormulaParam(int n) {
    return BattleFormulaParamMgr::Instance().GetParam(n);
}

// ⌊x × 0.1⌋²: the floor of a tenth of a first attribute, squared.
[[nodiscard]] inline float TenthFloorSquared(std::int32_t attr) {
    const float floored = std::floor(static_cast<float>(attr) * 0.1f);
    return floored * floored;
}

[[nodiscard]] inline float F(std::int32_t value) noexcept {
    return static_cast<float>(value);
}

// rowTerm + p3 × (STR + p35 × DEX + p35 × LUK) + p4 × ⌊STR × 0.1⌋² at a front position (3 or
// less); rowTerm + p5 × (DEX + p36 × STR + p36 × LUK) + p6 × ⌊DEX × 0.1⌋² behind.
[[nodiscard]] inline float AttackFormula(float rowTerm, std::int32_t positionValue, std::int32_t str, std::int32_t dex,
                                         std::int32_t luk) {
    if (positionValue <= 3) {
        const float p35 = FormulaParam(35);
        return rowTerm + FormulaParam(3) * (F(str) + p35 * F(dex) + p35 * F(luk)) +
               FormulaParam(4) * TenthFloorSquared(str);
    }
    const float p36 = FormulaParam(36);
    return rowTerm + FormulaParam(5) * (F(dex) + p36 * F(str) + p36 * F(luk)) +
           FormulaParam(6) * TenthFloorSquared(dex);
}

// rowTerm + INT × p7 + p8 × ⌊INT × 0.1⌋².
[[nodiscard]] inline float MagicAttackFormula(float rowTerm, std::int32_t intel) {
    return rowTerm + F(intel) * FormulaParam(7) + FormulaParam(8) * TenthFloorSquared(intel);
}

// (BaseAttackSpeed + additional 17) × (1 + percent 47) + AGI × p24 + DEX × p25.
[[nodiscard]] inline float LocalAttackSpeedFormula(const ActorData& actor, std::int32_t agi, std::int32_t dex) {
    return (actor.BaseAttackSpeed() + actor.GetAdditionalAttr(ActorData::Attr_AttackSpeed)) *
               (1.0f + actor.GetAdditionalAttrPercent(ActorData::Attr_AttackSpeed_Percent)) +
           F(agi) * FormulaParam(24) + F(dex) * FormulaParam(25);
}

// DEX × p28 × 1000.
[[nodiscard]] inline float LocalCastAccelerationFormula(std::int32_t dex) {
    return F(dex) * FormulaParam(28) * 1000.0f;
}

// The server's value of the id when it has sent one (0 or more), else the local value.
[[nodiscard]] inline float ServerOr(const ActorData& actor, std::int32_t id, float local) {
    const float server = actor.GetSeverSecondAttr(id);
    return server >= 0.0f ? server : local;
}

[[nodiscard]] inline double ServerOr(const ActorData& actor, std::int32_t id, double local) {
    const float server = actor.GetSeverSecondAttr(id);
    return server >= 0.0f ? static_cast<double>(server) : local;
}

} // namespace rpg::internal
