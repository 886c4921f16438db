// What the two fixed-point battle movers (a skill's move of its caster, the move a hit forces on
// its target) ask of the fighter they move: its height, its field and whether it stands on the
// field's floor.
#pragma once

#include "foundation/Fix64.h"

#include <memory>

namespace rpg {

class BattleField;
class Fighter;

// The fighter outlives its movers.
class FighterMover {
public:
    explicit FighterMover(Fighter& fighter) : mFighter(&fighter) {}

    [[nodiscard]] Fix64 PositionHeight() const;
    [[nodiscard]] std::shared_ptr<BattleField> Field() const;
    // Not above the field's floor; true without a field.
    [[nodiscard]] bool IsGround() const;

    Fighter* mFighter;
};

} // namespace rpg
