// The logic-side pose of a battle object: where it stands, where it faces and how large it is.
// Fighters and bullets derive from it; the engine object that shows them follows it.
#pragma once

#include "platform/engine/Vector3.h"

namespace rpg {

class LogicTransform {
public:
    LogicTransform() = default;
    virtual ~LogicTransform() = default;
    LogicTransform(const LogicTransform&) = default;
    LogicTransform& operator=(const LogicTransform&) = default;

    // Plain properties: reading and writing the field, nothing else.
    [[nodiscard]] engine::Vector3 Position() const noexcept { return mPosition; }
    void set_Position(engine::Vector3 value) noexcept { mPosition = value; }
    [[nodiscard]] engine::Vector3 Forward() const noexcept { return mForward; }
    void set_Forward(engine::Vector3 value) noexcept { mForward = value; }
    [[nodiscard]] engine::Vector3 Up() const noexcept { return mUp; }
    void set_Up(engine::Vector3 value) noexcept { mUp = value; }
    [[nodiscard]] float Scale() const noexcept { return mScale; }
    void set_Scale(float value) noexcept { mScale = value; }

    // Stores the position; the cached matrices are stale from then on.
    virtual void SetPosition(engine::Vector3 position);

    engine::Vector3 mPosition = engine::Vector3::zero();
    engine::Vector3 mForward = engine::Vector3::forward();
    engine::Vector3 mUp = engine::Vector3::up();
    float mScale = 1.0f;
    bool mMatrixDirty = true;
};

} // namespace rpg
