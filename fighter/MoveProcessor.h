// The caster's move in the preview of a skill timeline: a straight glide of an engine transform
// toward a point with an initial speed and a constant acceleration, per rendered frame, in
// floats. It takes no part in battle logic.
#pragma once

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace rpg {

class MoveProcessor {
public:
    explicit MoveProcessor(engine::Transform* casterTrans);

    // From the transform's position toward destPos; logs the move time and the distance.
    void Start(float initSpeed, float acceleration, engine::Vector3 destPos);
    // One rendered frame; nothing once ended. A destroyed transform ends the move.
    void Update(float deltaTime);
    void Stop();

    [[nodiscard]] bool IsMoving() const noexcept { return !mMoveEnd; }
    // The target lies above the transform; false without a transform.
    [[nodiscard]] bool IsMovingUp() const;

    engine::Ref<engine::Transform> mCasterTrans;
    float mTime = 0.0f;
    float mAcceleration = 0.0f;
    float mInitSpeed = 0.0f;
    float mSpeed = 0.0f;
    float mCurrentTime = 0.0f;
    engine::Vector3 mTargetPosition;
    bool mMoveEnd = true;
};

} // namespace rpg
