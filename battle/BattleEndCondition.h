// One end condition of a battle's fields: an end type of Constants (EndBattle_By_...) and how it
// decides the result.
#pragma once

#include <cstdint>

namespace rpg {

struct BattleEndCondition {
    std::int32_t endType = 0;    // EndBattle_By_UndeadCount ... EndBattle_By_PetDead
    std::int32_t endVal = 0;     // the damage total of EndBattle_By_TeamTotalDamage
    std::int32_t resultType = 0; // ResultType_Normal: the end type decides; ResultType_Special: win decides
    bool win = false;            // with ResultType_Special: Win when set, else Failed

    BattleEndCondition() = default;
    BattleEndCondition(std::int32_t endType_, std::int32_t resultType_) : endType(endType_), resultType(resultType_) {}
    BattleEndCondition(std::int32_t endType_, std::int32_t endVal_, std::int32_t resultType_, bool win_)
        : endType(endType_), endVal(endVal_), resultType(resultType_), win(win_) {}

    friend bool operator==(const BattleEndCondition&, const BattleEndCondition&) = default;
};

} // namespace rpg
