/*
 * Moves a fighter along a straight line: BeginLine stores start, direction, speeds and frame
 * count, and each StepLine then works from that start and the step number, so BeginLine must come
 * first.
 */
#include "fighter/FighterMover.h"

#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "fighter/SkillMoveProcessor.h"

namespace rpg {

Fix64 FighterMover::PositionHeight() const {
    return Fix64(mFighter->Position().y);
}

std::shared_ptr<BattleField> FighterMover::Field() const {
    return mFighter->CurrentBattleField();
}

bool FighterMover::IsGround() const {
    const std::shared_ptr<BattleField> field = Field();
    return field == nullptr || PositionHeight() <= Fix64(field->FloorY());
}

Fix64 FighterMover::BeginLine(Fix64 initSpeed, Fix64 acceleration, const FixVector3& destPos) {
    SelfStartPos = FixVector3(mFighter->Position());
    mTargetPosition = destPos;
    SelfForward = (destPos - SelfStartPos).GetNormalized();
    fStartSpeed = initSpeed;
    fAcceleration = acceleration;
    mMoveEnd = false;
    mFrame = 0;
    // The duration follows from the line's length and is then turned into the frame count that
    // bounds the steps.
    const Fix64 time = MoveTimeOf(initSpeed, acceleration, FixVector3::Distance(destPos, SelfStartPos));
    mTotalFrame = MoveFramesOf(time);
    return time;
}

bool FighterMover::StepLine() {
    // Frame 0 is the start itself, so the first call asks for step 1.
    const int n = mFrame + 1;
    mFrame = n;
    return StepStraightMove(*mFighter, SelfStartPos, SelfForward, mTargetPosition, fStartSpeed, fAcceleration, n,
                            mTotalFrame);
}

} // namespace rpg
