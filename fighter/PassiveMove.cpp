/*
 * Runs the forced move of a hit fighter and chains a fall to it when it ends in the air. BeginLine
 * and StepLine do the motion; this code keeps the stark time in step with it.
 */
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
    mMoveTime = BeginLine(initSpeed, acceleration, destPos);
}

void PassiveMove::Update(float) {
    if (mMoveEnd || !StepLine()) {
        return;
    }
    // Must come before the fall starts, or it would end the fall at once.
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
    // Set last, because BeHitToMove calls Stop, which writes the stop time.
    mFighter->StateData().SetStarkTime(mMoveTime);
}

} // namespace rpg
