/*
 * Fixed-point arithmetic for straight moves under constant acceleration, and the skill move built
 * on it. A move is a start, a direction and a frame number, from which each position is computed
 * afresh, so rounding does not build up from step to step.
 */
#include "fighter/SkillMoveProcessor.h"

#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "presentation/FighterGoCtrl.h"

namespace rpg {

namespace {

// One logic step in fixed point: 0.03 s (raw 122).
constexpr Fix64 kStepTime = Fix64(0.03f);
constexpr Fix64 kHalf = Fix64(0.5f);

} // namespace

Fix64 MoveTimeOf(Fix64 v, Fix64 a, Fix64 d) noexcept {
    const Fix64 absA = Fix64::Abs(a);
    if (absA > Fix64::Zero) {
        // When this is not positive, braking ends the move by the target at the latest, and the
        // time to standstill is returned instead.
        const Fix64 discriminant = Fix64(2) * a * d + v * v;
        if (discriminant > Fix64::Zero) {
            return Fix64::Abs(Fix64::Sqrt(discriminant) - v) / absA;
        }
        return v / absA;
    }
    return v > Fix64::Zero ? d / v : Fix64::Zero;
}

int MoveFramesOf(Fix64 time) noexcept {
    // A time of 1 gives 32 frames.
    return WrapAdd(static_cast<std::int32_t>(time * Fix64(30)), 2);
}

Fix64 MoveDistanceAt(Fix64 v, Fix64 a, int n) noexcept {
    const Fix64 t = Fix64(n) * kStepTime;
    return v * t + kHalf * a * t * t;
}

bool StepStraightMove(Fighter& fighter, const FixVector3& start, const FixVector3& forward, const FixVector3& target,
                      Fix64 v, Fix64 a, int n, int totalFrames) {
    const FixVector3 p = start + forward * MoveDistanceAt(v, a, n);
    FixVector3 end = target;
    // A positive product means the target is still ahead. Otherwise the step has reached or passed
    // it, and the fighter is put exactly on the target.
    if (FixVector3::Dot(forward, (target - p).GetNormalized()) > Fix64::Zero) {
        if (FighterGoCtrl* ctrl = fighter.Ctrl()) {
            ctrl->MoveTo(p);
        }
        if (n < totalFrames) {
            return false;
        }
        // Out of frames before the target: the move ends where it is.
        end = p;
    }
    fighter.SyncPosition(end.ToVector3());
    return true;
}

void SkillMoveProcessor::Start(Fix64 initSpeed, Fix64 acceleration, const FixVector3& destPos) {
    (void)BeginLine(initSpeed, acceleration, destPos);
}

void SkillMoveProcessor::Update(float) {
    if (mMoveEnd || !StepLine()) {
        return;
    }
    mMoveEnd = true;
    mFrame = 0;
}

void SkillMoveProcessor::Stop() noexcept {
    mMoveEnd = true;
    mFrame = 0;
}

bool SkillMoveProcessor::IsMovingUp() const {
    return mTargetPosition.y > PositionHeight();
}

} // namespace rpg
