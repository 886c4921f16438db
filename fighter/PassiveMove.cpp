#include "fighter/PassiveMove.h"

#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "fighter/FighterStateTypes.h"
#include "fighter/SkillMoveProcessor.h"
#include "foundation/Constants.h"
#include "presentation/FighterGoCtrl.h"

namespace rpg {

void PassiveMove::BeHitToMove(int moveType, Fix64 initSpeed, Fix64 acceleration, const FixVector3& destPos) {
    Stop();
    mMoveType = moveType;
    SelfStartPos = FixVector3(mFighter->Position());
    mTargetPosition = destPos;
    SelfForward = (destPos - SelfStartPos).GetNormalized();
    fStartSpeed = initSpeed;
    fAcceleration = acceleration;
    mMoveEnd = false;
    mFrame = 0;
    mMoveTime = MoveTimeOf(initSpeed, acceleration, FixVector3::Distance(destPos, SelfStartPos));
    mTotalFrame = MoveFramesOf(mMoveTime);
}

void PassiveMove::Update(float) {
    if (mMoveEnd) {
        return;
    }
    const int n = mFrame + 1;
    mFrame = n;
    if (!StepStraightMove(*mFighter, SelfStartPos, SelfForward, mTargetPosition, fStartSpeed, fAcceleration, n,
                          mTotalFrame)) {
        return;
    }
    Stop();
    if (!IsGround()) {
        DownToGround();
    }
}

void PassiveMove::Stop() {
    mMoveEnd = true;
    mCurrentTime = Fix64::Zero;
    mFighter->StateData().SetStarkTime(Fix64(Constants::s_starkStopTime));
}

void PassiveMove::DownToGround() {
    const std::shared_ptr<BattleField> field = Field();
    FixVector3 target(mFighter->Position());
    target.y = Fix64(field != nullptr ? field->FloorY() : mFighter->Position().y);
    BeHitToMove(static_cast<int>(FighterMoveType::Beat_Down), Fix64::Zero, Fix64(Constants::gravity), target);
    mFighter->StateData().SetStarkTime(mMoveTime);
}

} // namespace rpg
