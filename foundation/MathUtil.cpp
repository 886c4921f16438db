/*
 * Works on copies of the engine's vectors, component by component, so a caller's value changes
 * only through the reference that ConverFloatRound takes. The FEqual family shares one tolerance
 * test that accepts a difference equal to the tolerance, while CloseTo applies a strict limit of
 * its own. Rounding to hundredths ends in the checked truncation of NumericUtil. No state is kept,
 * so the calls need no order.
 */
#include "foundation/MathUtil.h"

#include "foundation/NumericUtil.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Quaternion.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rpg {
namespace {

// A NaN on either side or a negative deviation gives false. Two equal infinities also give false,
// since their difference is NaN.
bool Near(float a, float b, float deviation) noexcept {
    return std::fabs(a - b) <= deviation;
}

} // namespace

engine::Vector2 MathUtil::Lerp(engine::Vector2 left, engine::Vector2 right, float lerp) noexcept {
    // Clamping keeps the result between the two ends: from 0 to 10, a lerp of 1.5 counts as 1 and
    // gives 10, not 15.
    const float t = engine::Mathf::Clamp01(lerp);
    return {left.x + (right.x - left.x) * t, left.y + (right.y - left.y) * t};
}

engine::Vector3 MathUtil::Lerp(engine::Vector3 left, engine::Vector3 right, float lerp) noexcept {
    const float t = engine::Mathf::Clamp01(lerp);
    return {left.x + (right.x - left.x) * t, left.y + (right.y - left.y) * t, left.z + (right.z - left.z) * t};
}

engine::Vector4 MathUtil::Lerp(engine::Vector4 left, engine::Vector4 right, float lerp) noexcept {
    const float t = engine::Mathf::Clamp01(lerp);
    return {left.x + (right.x - left.x) * t, left.y + (right.y - left.y) * t, left.z + (right.z - left.z) * t,
            left.w + (right.w - left.w) * t};
}

bool MathUtil::FEqual(float f1, float f2, float compareDeviation) noexcept {
    return Near(f1, f2, compareDeviation);
}

bool MathUtil::FEqual(engine::Vector3 v1, engine::Vector3 v2, float compareDeviation) noexcept {
    return Near(v1.x, v2.x, compareDeviation) && Near(v1.y, v2.y, compareDeviation) &&
           Near(v1.z, v2.z, compareDeviation);
}

bool MathUtil::FEqual(engine::Vector3 v1, engine::Vector3 v2, engine::Vector3 compareDeviation) noexcept {
    // Each axis has its own tolerance, so a large compareDeviation.y loosens the height test
    // alone.
    return Near(v1.x, v2.x, compareDeviation.x) && Near(v1.y, v2.y, compareDeviation.y) &&
           Near(v1.z, v2.z, compareDeviation.z);
}

bool MathUtil::FEqualXZ(engine::Vector3 v1, engine::Vector3 v2, float compareDeviation) noexcept {
    return Near(v1.x, v2.x, compareDeviation) && Near(v1.z, v2.z, compareDeviation);
}

bool MathUtil::CloseTo(engine::Vector3 v1, engine::Vector3 v2) noexcept {
    constexpr float kClose = 0.001f;
    return std::fabs(v1.x - v2.x) < kClose && std::fabs(v1.y - v2.y) < kClose && std::fabs(v1.z - v2.z) < kClose;
}

engine::Vector3 MathUtil::SetX(engine::Vector3 v, float x) noexcept {
    return {x, v.y, v.z};
}
engine::Vector3 MathUtil::SetY(engine::Vector3 v, float y) noexcept {
    return {v.x, y, v.z};
}
engine::Vector3 MathUtil::SetZ(engine::Vector3 v, float z) noexcept {
    return {v.x, v.y, z};
}
engine::Vector3 MathUtil::SetXY(engine::Vector3 v, float x, float y) noexcept {
    return {x, y, v.z};
}
engine::Vector2 MathUtil::SetX(engine::Vector2 v, float x) noexcept {
    return {x, v.y};
}
engine::Vector2 MathUtil::SetY(engine::Vector2 v, float y) noexcept {
    return {v.x, y};
}
engine::Vector3 MathUtil::AddX(engine::Vector3 v, float x) noexcept {
    return {v.x + x, v.y, v.z};
}
engine::Vector3 MathUtil::AddY(engine::Vector3 v, float y) noexcept {
    return {v.x, v.y + y, v.z};
}
engine::Vector3 MathUtil::AddZ(engine::Vector3 v, float z) noexcept {
    return {v.x, v.y, v.z + z};
}
engine::Vector3 MathUtil::AddXY(engine::Vector3 v, engine::Vector2 xy) noexcept {
    return {v.x + xy.x, v.y + xy.y, v.z};
}
engine::Vector3 MathUtil::AddXYZ(engine::Vector3 v, engine::Vector3 xyz) noexcept {
    return v + xyz;
}

engine::Vector3 MathUtil::Multiply(engine::Vector3 a, engine::Vector3 b) noexcept {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
}
engine::Vector2 MathUtil::Multiply(engine::Vector2 a, engine::Vector2 b) noexcept {
    return {a.x * b.x, a.y * b.y};
}
engine::Vector3 MathUtil::Dividing(engine::Vector3 a, engine::Vector3 b) noexcept {
    return {a.x / b.x, a.y / b.y, a.z / b.z};
}
engine::Vector3 MathUtil::AbsVector3(engine::Vector3 a) noexcept {
    return {std::fabs(a.x), std::fabs(a.y), std::fabs(a.z)};
}

bool MathUtil::IsOverlap(const engine::Rect& r1, const engine::Rect& r2) noexcept {
    // The strict comparisons leave out shared edges: x 0 with width 10 against x 10 fails at 10 <
    // 10. The test relies on widths and heights not being negative.
    return r1.x < r2.x + r2.width && r2.x < r1.x + r1.width && r2.y < r1.y + r1.height && r1.y < r2.y + r2.height;
}

engine::Vector3 MathUtil::RotateRound(engine::Vector3 position, engine::Vector3 center, engine::Vector3 axis,
                                      float angle) noexcept {
    // The offset from center is what gets turned, and center is added back afterwards; turning
    // position itself would swing it about the origin.
    return center + engine::Quaternion::AngleAxis(angle, axis) * (position - center);
}

void MathUtil::ConverFloatRound(float& fValue) noexcept {
    // The truncation below would turn NaN into 0 and an infinity into a 64-bit bound, so both
    // leave here.
    if (!std::isfinite(fValue)) {
        return;
    }
    float hundredths = fValue * 100.0f;
    // A value meant as whole hundredths lies within float noise of them, on either side: it is
    // taken as those hundredths, so that 4.18 stays 4.18 and -0.53 stays -0.53.
    const float nearest = std::nearbyint(hundredths);
    // Float spacing grows with the value, so the tolerance does too: at 100000 hundredths it is
    // about 0.048, while small values keep the floor of 1e-4.
    const float noise = std::max(1e-4f, std::fabs(hundredths) * 4.0f * std::numeric_limits<float>::epsilon());
    if (std::fabs(hundredths - nearest) <= noise) {
        hundredths = nearest;
    } else if (hundredths - std::trunc(hundredths) > 0.0f) {
        // The added 1 makes the truncation below land one higher: 1.234 gives 123.4, then 124.4,
        // then 124 and so 1.24. A negative fraction skips this step, so -1.234 gives -123 and so
        // -1.23.
        hundredths += 1.0f; // up to the next hundredth for a positive value
    }
    fValue = static_cast<float>(TruncateToInt64(hundredths)) * 0.01f;
}

} // namespace rpg
