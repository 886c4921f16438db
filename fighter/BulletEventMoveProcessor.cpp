/*
 * Flies a bullet in two phases: it accelerates until its time runs out, then homes on a fixed
 * destination. The constructor picks the first phase, Update advances it step by step, and after
 * Stop or the loss of the transform Update does nothing.
 */
#include "fighter/BulletEventMoveProcessor.h"

#include <cmath>

namespace rpg {

namespace {

bool Within(engine::Vector3 a, engine::Vector3 b, float tolerance) {
    return std::fabs(a.x - b.x) <= tolerance && std::fabs(a.y - b.y) <= tolerance && std::fabs(a.z - b.z) <= tolerance;
}

} // namespace

BulletEventMoveProcessor::BulletEventMoveProcessor(engine::Transform* bullet, int /*moveType*/, float /*moveSpeed*/,
                                                   engine::Vector3 initVelocity, engine::Vector3 acceleration,
                                                   engine::Vector3 destPos, float accelerationTime)
    : mBullet(bullet),
      mVelocity(initVelocity),
      mAcceleration(acceleration),
      mDestPos(destPos),
      mLeftAccelerationTime(accelerationTime) {
    if (bullet != nullptr) bullet->LookAt(destPos);
    if (accelerationTime <= 0.0f) mTraceTarget = true;
}

void BulletEventMoveProcessor::Stop() {
    mBullet = engine::Ref<engine::Transform>();
    mEnabled = false;
}

void BulletEventMoveProcessor::Update(float deltaTime) {
    if (!mEnabled) return;
    engine::Transform* bullet = mBullet.get();
    if (bullet == nullptr) {
        Stop();
        return;
    }
    bullet->set_position(bullet->position() + mVelocity * deltaTime);
    if (mLeftAccelerationTime > 0.0f) {
        mVelocity = mVelocity + mAcceleration * deltaTime;
        mLeftAccelerationTime -= deltaTime;
        if (mLeftAccelerationTime <= 0.0f) {
            bullet->LookAt(mDestPos);
            const engine::Vector3 position = bullet->position();
            // Without depth speed there is no time left to aim by: the bullet only homes.
            if (std::fabs(mVelocity.z) >= 1e-5f) {
                // Time left to reach the destination's depth: 6 away at depth speed 3 gives 2, so
                // a sideways gap of 4 sets x to 2. The homing step below keeps only this vector's
                // length.
                const float remaining = (mDestPos.z - position.z) / mVelocity.z;
                // Already at the destination's depth: no time to aim by either.
                if (std::fabs(remaining) >= 1e-5f) {
                    mVelocity.x = (mDestPos.x - position.x) / remaining;
                    mVelocity.y = (mDestPos.y - position.y) / remaining;
                }
            }
            mTraceTarget = true;
        }
    }
    if (mTraceTarget && !Within(bullet->position(), mDestPos, 0.01f)) {
        // Turns the velocity without changing its speed. Within 0.01 on every axis the heading is
        // kept, which avoids normalizing a near-zero vector; arrival does not stop the bullet
        // here.
        mVelocity = (mDestPos - bullet->position()).normalized() * mVelocity.magnitude();
    }
}

} // namespace rpg
