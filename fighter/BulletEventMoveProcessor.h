// A bullet's flight in the preview of a skill timeline: accelerated for a while, then aimed so
// that it meets the destination's depth at its point, then homing on it at a constant speed;
// per rendered frame, in floats. It takes no part in battle logic.
#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace rpg {

class BulletEventMoveProcessor {
public:
    // The move type and move speed are accepted and not used. Turns the bullet toward the
    // destination; without acceleration time it homes at once. Disabled until Start.
    BulletEventMoveProcessor(engine::Transform* bullet, int moveType, float moveSpeed, engine::Vector3 initVelocity,
                             engine::Vector3 acceleration, engine::Vector3 destPos, float accelerationTime);

    void Start() { mEnabled = true; }
    void Stop();
    // One rendered frame; nothing while disabled or once the bullet is gone.
    void Update(float deltaTime);

    engine::Ref<engine::Transform> mBullet;
    engine::Vector3 mVelocity;
    engine::Vector3 mAcceleration;
    engine::Vector3 mDestPos;
    float mLeftAccelerationTime = 0.0f;
    bool mTraceTarget = false;
    bool mEnabled = false;
};

} // namespace rpg
