// Small float helpers on the engine's vectors and rectangles: component-wise arithmetic,
// tolerant comparisons and clamped interpolation.
#pragma once

#include "platform/engine/Rect.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

namespace rpg {

class MathUtil {
public:
    // left + (right - left) * t per component, t clamped to [0, 1].
    [[nodiscard]] static engine::Vector2 Lerp(engine::Vector2 left, engine::Vector2 right, float lerp) noexcept;
    [[nodiscard]] static engine::Vector3 Lerp(engine::Vector3 left, engine::Vector3 right, float lerp) noexcept;
    [[nodiscard]] static engine::Vector4 Lerp(engine::Vector4 left, engine::Vector4 right, float lerp) noexcept;

    // Bounds included.
    [[nodiscard]] static bool FEqual(float f1, float f2, float compareDeviation) noexcept;
    [[nodiscard]] static bool FEqual(engine::Vector3 v1, engine::Vector3 v2, float compareDeviation) noexcept;
    [[nodiscard]] static bool FEqual(engine::Vector3 v1, engine::Vector3 v2, engine::Vector3 compareDeviation) noexcept;
    // y is ignored.
    [[nodiscard]] static bool FEqualXZ(engine::Vector3 v1, engine::Vector3 v2, float compareDeviation) noexcept;
    // Every axis closer than 0.001.
    [[nodiscard]] static bool CloseTo(engine::Vector3 v1, engine::Vector3 v2) noexcept;

    [[nodiscard]] static engine::Vector3 SetX(engine::Vector3 v, float x) noexcept;
    [[nodiscard]] static engine::Vector3 SetY(engine::Vector3 v, float y) noexcept;
    [[nodiscard]] static engine::Vector3 SetZ(engine::Vector3 v, float z) noexcept;
    [[nodiscard]] static engine::Vector3 SetXY(engine::Vector3 v, float x, float y) noexcept;
    [[nodiscard]] static engine::Vector2 SetX(engine::Vector2 v, float x) noexcept;
    [[nodiscard]] static engine::Vector2 SetY(engine::Vector2 v, float y) noexcept;
    [[nodiscard]] static engine::Vector3 AddX(engine::Vector3 v, float x) noexcept;
    [[nodiscard]] static engine::Vector3 AddY(engine::Vector3 v, float y) noexcept;
    [[nodiscard]] static engine::Vector3 AddZ(engine::Vector3 v, float z) noexcept;
    [[nodiscard]] static engine::Vector3 AddXY(engine::Vector3 v, engine::Vector2 xy) noexcept;
    [[nodiscard]] static engine::Vector3 AddXYZ(engine::Vector3 v, engine::Vector3 xyz) noexcept;

    [[nodiscard]] static engine::Vector3 Multiply(engine::Vector3 a, engine::Vector3 b) noexcept;
    [[nodiscard]] static engine::Vector2 Multiply(engine::Vector2 a, engine::Vector2 b) noexcept;
    [[nodiscard]] static engine::Vector3 Dividing(engine::Vector3 a, engine::Vector3 b) noexcept;
    [[nodiscard]] static engine::Vector3 AbsVector3(engine::Vector3 a) noexcept;

    // Overlap with positive area: rectangles that only share an edge do not overlap.
    [[nodiscard]] static bool IsOverlap(const engine::Rect& r1, const engine::Rect& r2) noexcept;
    // position turned by angle degrees about axis through center.
    [[nodiscard]] static engine::Vector3 RotateRound(engine::Vector3 position, engine::Vector3 center,
                                                     engine::Vector3 axis, float angle) noexcept;
    // Two decimals, rounded up for positive values and toward zero for negative ones. A
    // fraction of the hundredths below 1e-4 is float noise (1.2 * 100 is 120.0000076) and
    // does not round up. Infinities and NaN stay as they are.
    static void ConverFloatRound(float& fValue) noexcept;
};

} // namespace rpg
