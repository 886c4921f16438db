// The logic-side box of a battle field: an oriented box turned only about the vertical axis, with
// the conversions between world and field space and a few box queries. Single-precision floats in
// world units, y up.
#pragma once

#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Vector3.h"

namespace rpg {

class LogicField {
public:
    // The box centred on pos (floor Size.y / 2 below it), facing forward flattened to the horizontal
    // and normalised (a horizontal part shorter than 1e-5 gives the zero vector).
    LogicField(engine::Vector3 pos, engine::Vector3 size, engine::Vector3 forward);
    virtual ~LogicField() = default;

    // Plain reads and writes: writing does not rebuild the bounds or matrices.
    [[nodiscard]] engine::Vector3 Position() const noexcept { return mPosition; }
    void set_Position(engine::Vector3 value) noexcept { mPosition = value; }
    [[nodiscard]] engine::Vector3 Forward() const noexcept { return mForward; }
    void set_Forward(engine::Vector3 value) noexcept { mForward = value; }
    [[nodiscard]] engine::Vector3 Up() const noexcept { return mUp; }
    void set_Up(engine::Vector3 value) noexcept { mUp = value; }
    [[nodiscard]] engine::Vector3 Right() const noexcept { return mRight; }
    void set_Right(engine::Vector3 value) noexcept { mRight = value; }
    [[nodiscard]] engine::Vector3 Size() const noexcept { return mSize; }
    void set_Size(engine::Vector3 value) noexcept { mSize = value; }

    // Field space to world space, and back.
    [[nodiscard]] engine::Vector3 TransformPoint(engine::Vector3 v) const noexcept;
    [[nodiscard]] engine::Vector3 TransformDirection(engine::Vector3 d) const noexcept;
    [[nodiscard]] engine::Vector3 InverseTransformPoint(engine::Vector3 v) const noexcept;
    [[nodiscard]] engine::Vector3 InverseTransformDirection(engine::Vector3 d) const noexcept;

    // Bounds included.
    [[nodiscard]] bool IsInField(engine::Vector3 pos) const noexcept;
    // A move from inside the box to outside it ends where it leaves the box; any other move is kept.
    [[nodiscard]] engine::Vector3 FixMove(engine::Vector3 from, engine::Vector3 to) const noexcept;
    // In field space: where the move from the inside point toward the outside one leaves the box.
    // A move that leaves within 0.1 % of its end, or not at all, is clamped into the box instead.
    [[nodiscard]] engine::Vector3 LocalCrossPosition(engine::Vector3 localInside,
                                                     engine::Vector3 localOutside) const noexcept;
    // The point dropped to the box floor.
    [[nodiscard]] engine::Vector3 ProjectGround(engine::Vector3 pos) const noexcept;
    // The point clamped into the box.
    [[nodiscard]] engine::Vector3 Closest(engine::Vector3 pos) const noexcept;
    // The point's height above the box floor.
    [[nodiscard]] float PositionHeight(engine::Vector3 pos) const noexcept;

    engine::Vector3 mPosition;
    engine::Vector3 mForward;
    engine::Vector3 mUp;
    engine::Vector3 mRight;
    engine::Vector3 mSize;
    engine::Vector3 mLocalMin;
    engine::Vector3 mLocalMax;
    engine::Matrix4x4 mLocalToWorld;
    engine::Matrix4x4 mWorldToLocal;
};

} // namespace rpg
