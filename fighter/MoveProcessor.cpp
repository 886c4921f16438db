/*
 * Glides one transform in a straight line to a point under constant acceleration. Start works out
 * the duration from the distance, and Update then steps the position until that time is up or the
 * point is reached.
 */
#include "fighter/MoveProcessor.h"

#include "foundation/StringFormat.h"

#include "platform/engine/Log.h"

#include <cmath>
#include <string>

namespace rpg {

namespace {

// Compares each axis on its own, so the tolerance is a box and not a sphere.
bool Within(engine::Vector3 a, engine::Vector3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

} // namespace

MoveProcessor::MoveProcessor(engine::Transform* casterTrans) : mCasterTrans(casterTrans) {}

void MoveProcessor::Start(float initSpeed, float acceleration, engine::Vector3 destPos) {
    mCurrentTime = 0.0f;
    mTargetPosition = destPos;
    mInitSpeed = initSpeed;
    mAcceleration = acceleration;
    mSpeed = initSpeed;
    mMoveEnd = false;
    const engine::Transform* trans = mCasterTrans.get();
    const float dist = trans != nullptr ? engine::Vector3::Distance(trans->position(), destPos) : 0.0f;
    if (acceleration == 0.0f) {
        // Without speed the move would never end: it ends at once, as the battle movers do.
        mTime = initSpeed > 0.0f ? dist / initSpeed : 0.0f;
    } else {
        // Solves d = v * t + a * t * t / 2 for t: v = 2, a = 4 and d = 4 give root 36 and a time
        // of 1. A root of zero or less means braking stops the move by the target at the latest,
        // so the time to standstill is used: v = 4, a = -2 and d = 10 give 2.
        const float root = 2.0f * acceleration * dist + initSpeed * initSpeed;
        mTime = root > 0.0f ? std::fabs(std::sqrt(root) - initSpeed) / std::fabs(acceleration)
                            : initSpeed / std::fabs(acceleration);
    }
    engine::Debug::LogError("击退时间:" + StringFormat::DefaultText(mTime) +
                            " dist:" + StringFormat::DefaultText(dist));
}

void MoveProcessor::Update(float deltaTime) {
    if (mMoveEnd) return;
    engine::Transform* trans = mCasterTrans.get();
    if (trans == nullptr) {
        Stop();
        return;
    }
    // Taken from the time before this frame, so the first frame runs at the initial speed.
    mSpeed = mInitSpeed + mCurrentTime * mAcceleration;
    const float step = mSpeed * deltaTime;
    const engine::Vector3 position = trans->position();
    const engine::Vector3 toTarget = mTargetPosition - position;
    const float remaining = toTarget.magnitude();
    // Guards the division below when the transform already stands on the target.
    if (remaining > 0.0f) {
        trans->set_position(step >= remaining ? mTargetPosition : position + toTarget * (step / remaining));
    }
    mCurrentTime += deltaTime;
    if (mCurrentTime >= mTime || Within(trans->position(), mTargetPosition, 1e-5f)) Stop();
}

void MoveProcessor::Stop() {
    mCurrentTime = 0.0f;
    mMoveEnd = true;
}

bool MoveProcessor::IsMovingUp() const {
    const engine::Transform* trans = mCasterTrans.get();
    return trans != nullptr && mTargetPosition.y > trans->position().y;
}

} // namespace rpg
