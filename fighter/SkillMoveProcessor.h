// The fixed-point battle movers: a skill's move of its caster and the move a hit forces on its
// target, each along a straight line with an initial speed and a constant acceleration. Each
// step's position comes from the start point and the step number alone, never from summed
// velocities; it is handed to the fighter's view as its glide target, and the end of the move
// puts the fighter there directly.
#pragma once

#include "fighter/FighterMover.h"
#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"

namespace rpg {

class Fighter;

// The move time of a mover from speed v, acceleration a and distance d: the time at which it
// reaches d, or at which a deceleration stops it short; d / v without acceleration.
[[nodiscard]] Fix64 MoveTimeOf(Fix64 v, Fix64 a, Fix64 d) noexcept;
// Steps of a move: the time x 30 truncated, plus 2.
[[nodiscard]] int MoveFramesOf(Fix64 time) noexcept;
// The distance covered after step n (from 1): v t + ((a / 2) t) t with t = n x 0.03 s.
[[nodiscard]] Fix64 MoveDistanceAt(Fix64 v, Fix64 a, int n) noexcept;
// Step n (from 1) of a straight move: while the target still lies ahead, the view glides to the
// step's point; at the last step, or once past the target, the fighter stands at the end. True
// when the move has ended.
[[nodiscard]] bool StepStraightMove(Fighter& fighter, const FixVector3& start, const FixVector3& forward,
                                    const FixVector3& target, Fix64 v, Fix64 a, int n, int totalFrames);

// The skill state data owns one per fighter; the fighter outlives it.
class SkillMoveProcessor : public FighterMover {
public:
    explicit SkillMoveProcessor(Fighter& fighter) : FighterMover(fighter) {}

    // From the fighter's position toward destPos.
    void Start(Fix64 initSpeed, Fix64 acceleration, const FixVector3& destPos);
    // One logic step; nothing once ended.
    void Update(float deltaTime);
    void Stop() noexcept;

    // The target lies above the fighter.
    [[nodiscard]] bool IsMovingUp() const;
};

} // namespace rpg
