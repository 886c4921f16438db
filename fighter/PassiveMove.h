// The move a hit forces on its target (a knock-back or a launch) and the fall back to the floor
// afterwards, in fixed point; the fighter steps it once per logic step after its state data.
#pragma once

#include "fighter/FighterMover.h"
#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"

namespace rpg {

class Fighter;

// Each fighter owns one; the fighter outlives it.
class PassiveMove : public FighterMover {
public:
    explicit PassiveMove(Fighter& fighter) : FighterMover(fighter) {}

    // Replaces a running move: stopped first (stark time to the stop time), then from the
    // fighter's position toward destPos.
    void BeHitToMove(int moveType, Fix64 initSpeed, Fix64 acceleration, const FixVector3& destPos);
    // One logic step; nothing once ended. A move that ends above the floor falls.
    void Update(float deltaTime);
    // Ended; the fighter's stark time becomes the stop time.
    void Stop();
    // A fall to the floor under gravity; the stark time becomes the fall time.
    void DownToGround();

    [[nodiscard]] Fix64 MoveTime() const noexcept { return mMoveTime; }

    int mMoveType = 0;
    Fix64 mMoveTime;
    Fix64 mCurrentTime;
};

} // namespace rpg
