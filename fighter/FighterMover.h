// What the two fixed-point battle movers (a skill's move of its caster, the move a hit forces on
// its target) share: the fighter they move, the straight line they move it along, stepped from
// the start point and the step number, and what they ask of the fighter (its height, its field,
// whether it stands on the field's floor).
#pragma once

#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"

#include <memory>

namespace rpg {

class BattleField;
class Fighter;

// The fighter outlives its movers.
class FighterMover {
public:
    explicit FighterMover(Fighter& fighter) : mFighter(&fighter) {}

    [[nodiscard]] bool IsMoving() const noexcept { return !mMoveEnd; }
    [[nodiscard]] Fix64 PositionHeight() const;
    [[nodiscard]] std::shared_ptr<BattleField> Field() const;
    // Not above the field's floor; true without a field.
    [[nodiscard]] bool IsGround() const;

    Fighter* mFighter;
    FixVector3 mTargetPosition;
    bool mMoveEnd = true;
    FixVector3 SelfStartPos;
    FixVector3 SelfForward;
    Fix64 fStartSpeed;
    Fix64 fAcceleration;
    int mTotalFrame = 0;
    int mFrame = 0;

protected:
    // A line from the fighter's position toward destPos, from its first step; the move time.
    Fix64 BeginLine(Fix64 initSpeed, Fix64 acceleration, const FixVector3& destPos);
    // The line's next step; true when the move has ended at it.
    bool StepLine();
};

} // namespace rpg
