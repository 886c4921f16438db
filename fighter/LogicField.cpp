/*
 * Describes a box once, as local bounds plus a matrix pair, then answers queries by taking world
 * points into field space, comparing or clamping them axis by axis, and taking results back.
 * FixMove joins two of these steps: IsInField decides whether a move leaves the box, and
 * LocalCrossPosition finds where. The queries read only the bounds and matrices, which the
 * constructor derives.
 */
#include "fighter/LogicField.h"

#include "foundation/PocHelper.h"

#include <algorithm>

namespace rpg {

using engine::Vector3;
using engine::Vector4;

// Members initialise in declaration order, so the axes must stay declared before the matrix built
// from them, and that matrix before its inverse.
LogicField::LogicField(Vector3 pos, Vector3 size, Vector3 forward)
    : mPosition(pos),
      mForward(Vector3(forward.x, 0.0f, forward.z).normalized()),
      mUp(Vector3::up()),
      mRight(Vector3::Cross(mUp, mForward)),
      mSize(size),
      mLocalMin(size * -0.5f),
      mLocalMax(size * 0.5f),
      mLocalToWorld(Vector4(mRight, 0.0f), Vector4(mUp, 0.0f), Vector4(mForward, 0.0f), Vector4(mPosition, 1.0f)),
      mWorldToLocal(mLocalToWorld.inverse()) {}

Vector3 LogicField::TransformPoint(Vector3 v) const noexcept {
    return mLocalToWorld.MultiplyPoint3x4(v);
}

Vector3 LogicField::TransformDirection(Vector3 d) const noexcept {
    return mLocalToWorld.MultiplyVector(d);
}

Vector3 LogicField::InverseTransformPoint(Vector3 v) const noexcept {
    return mWorldToLocal.MultiplyPoint3x4(v);
}

Vector3 LogicField::InverseTransformDirection(Vector3 d) const noexcept {
    return mWorldToLocal.MultiplyVector(d);
}

bool LogicField::IsInField(Vector3 pos) const noexcept {
    const Vector3 local = InverseTransformPoint(pos);
    for (int axis = 0; axis < 3; ++axis) {
        if (local[axis] < mLocalMin[axis] || local[axis] > mLocalMax[axis]) {
            return false;
        }
    }
    return true;
}

Vector3 LogicField::FixMove(Vector3 from, Vector3 to) const noexcept {
    if (!IsInField(from) || IsInField(to)) {
        return to;
    }
    return TransformPoint(LocalCrossPosition(InverseTransformPoint(from), InverseTransformPoint(to)));
}

Vector3 LogicField::LocalCrossPosition(Vector3 localInside, Vector3 localOutside) const noexcept {
    constexpr float kTolerance = 0.001f;
    // The smallest ratio over the axes is the first face met. With a bound of 5, a move from x = 0
    // to x = 10 gives (5 - 0) / (10 - 0) = 0.5 and stops at x = 5.
    float t = 1.0f;
    for (int axis = 0; axis < 3; ++axis) {
        const float inside = localInside[axis];
        const float outside = localOutside[axis];
        float ratio = 1.0f;
        if (outside < mLocalMin[axis] - kTolerance) {
            ratio = (mLocalMin[axis] - inside) / (outside - inside);
        } else if (outside > mLocalMax[axis] + kTolerance) {
            ratio = (mLocalMax[axis] - inside) / (outside - inside);
        }
        t = std::min(t, ratio);
    }
    if (t >= 0.999f) {
        return PocHelper::ClampPosition(localOutside, mLocalMin, mLocalMax);
    }
    // A start already past the face gives a negative ratio; raising it to 0 returns the start
    // itself.
    t = std::clamp(t, 0.0f, 1.0f);
    return localInside + (localOutside - localInside) * t;
}

Vector3 LogicField::ProjectGround(Vector3 pos) const noexcept {
    Vector3 local = InverseTransformPoint(pos);
    local.y = mLocalMin.y;
    return TransformPoint(local);
}

Vector3 LogicField::Closest(Vector3 pos) const noexcept {
    return TransformPoint(PocHelper::ClampPosition(InverseTransformPoint(pos), mLocalMin, mLocalMax));
}

// Negative below the floor. With a height of 4 centred on y = 10, a point at y = 11 gives 1 - (-2)
// = 3.
float LogicField::PositionHeight(Vector3 pos) const noexcept {
    return InverseTransformPoint(pos).y - mLocalMin.y;
}

} // namespace rpg
