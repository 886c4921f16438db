// Four-component float vector of the engine (matrix rows and columns, shader values).
#pragma once

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector3.h"

namespace engine {

// Plain value type: functions take it by copy and, apart from the compound operators, Normalize,
// Set and the non-const index operator, leave their operands alone. Default construction gives all
// zeros through the member initialisers.
struct Vector4 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 0.0f;

    constexpr Vector4() noexcept = default;
    constexpr Vector4(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}
    // Leaves w at its initialiser of 0, so a braced list of three floats converts to a
    // direction-like value rather than one with w = 1.
    constexpr Vector4(float x_, float y_, float z_) noexcept : x(x_), y(y_), z(z_) {}
    // Explicit, so a Vector3 does not silently gain a w; pass it when 0 is not wanted.
    constexpr explicit Vector4(Vector3 v, float w_ = 0.0f) noexcept : x(v.x), y(v.y), z(v.z), w(w_) {}
    constexpr explicit Vector4(Vector2 v) noexcept : x(v.x), y(v.y) {}
    [[nodiscard]] constexpr explicit operator Vector3() const noexcept { return {x, y, z}; }
    [[nodiscard]] constexpr explicit operator Vector2() const noexcept { return {x, y}; }

    [[nodiscard]] static constexpr Vector4 zero() noexcept { return {0.0f, 0.0f, 0.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vector4 one() noexcept { return {1.0f, 1.0f, 1.0f, 1.0f}; }

    // Indices 0, 1 and 2 select x, y and z. Every other value, not only 3, lands on w, so callers
    // must keep i within 0 to 3 themselves.
    [[nodiscard]] float& operator[](int i) noexcept { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    [[nodiscard]] float operator[](int i) const noexcept { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }

    [[nodiscard]] constexpr float sqrMagnitude() const noexcept { return x * x + y * y + z * z + w * w; }
    [[nodiscard]] float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
    [[nodiscard]] Vector4 normalized() const noexcept {
        const float m = magnitude();
        // Lengths up to 1e-5 give the zero vector, which keeps the division away from 0. For (0,
        // 0, 3, 4) m is 5 and the result is (0, 0, 0.6, 0.8).
        return m > 1e-5f ? Vector4(x / m, y / m, z / m, w / m) : zero();
    }
    void Normalize() noexcept { *this = normalized(); }
    void Set(float x_, float y_, float z_, float w_) noexcept {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    [[nodiscard]] static constexpr float Dot(Vector4 a, Vector4 b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    [[nodiscard]] static float Distance(Vector4 a, Vector4 b) noexcept {
        return Vector4(a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w).magnitude();
    }
    [[nodiscard]] static constexpr Vector4 Scale(Vector4 a, Vector4 b) noexcept {
        return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w};
    }
    // Works per component, so the result may equal neither input: x and y of (1, 5) and (2, 3)
    // give (1, 3).
    [[nodiscard]] static constexpr Vector4 Min(Vector4 a, Vector4 b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z), Mathf::Min(a.w, b.w)};
    }
    [[nodiscard]] static constexpr Vector4 Max(Vector4 a, Vector4 b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z), Mathf::Max(a.w, b.w)};
    }
    // t is used as given: from 2 to 6, t = 0.5 gives 4 and t = 1.5 overshoots to 8. Lerp clamps t
    // first.
    [[nodiscard]] static constexpr Vector4 LerpUnclamped(Vector4 a, Vector4 b, float t) noexcept {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t, a.w + (b.w - a.w) * t};
    }
    [[nodiscard]] static constexpr Vector4 Lerp(Vector4 a, Vector4 b, float t) noexcept {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Steps along the straight line by at most maxDistanceDelta and never passes the target. From
    // the origin to (0, 0, 3, 4) with a step of 1, sq is 25, f is 0.2 and the result is (0, 0,
    // 0.6, 0.8).
    [[nodiscard]] static Vector4 MoveTowards(Vector4 current, Vector4 target, float maxDistanceDelta) noexcept {
        const Vector4 d(target.x - current.x, target.y - current.y, target.z - current.z, target.w - current.w);
        const float sq = d.sqrMagnitude();
        // Comparing squares avoids a root when the target is within reach, and the test for 0
        // prevents 0 / 0 below. A negative step skips the snap and moves away from the target,
        // since its square would otherwise look like reach.
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        const float f = maxDistanceDelta / std::sqrt(sq);
        return {current.x + d.x * f, current.y + d.y * f, current.z + d.z * f, current.w + d.w * f};
    }

    friend constexpr Vector4 operator+(Vector4 a, Vector4 b) noexcept {
        return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a, Vector4 b) noexcept {
        return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w};
    }
    friend constexpr Vector4 operator-(Vector4 a) noexcept { return {-a.x, -a.y, -a.z, -a.w}; }
    friend constexpr Vector4 operator*(Vector4 a, float d) noexcept { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator*(float d, Vector4 a) noexcept { return {a.x * d, a.y * d, a.z * d, a.w * d}; }
    friend constexpr Vector4 operator/(Vector4 a, float d) noexcept { return {a.x / d, a.y / d, a.z / d, a.w / d}; }
    Vector4& operator+=(Vector4 b) noexcept { return *this = *this + b; }
    Vector4& operator-=(Vector4 b) noexcept { return *this = *this - b; }
    Vector4& operator*=(float d) noexcept { return *this = *this * d; }
    Vector4& operator/=(float d) noexcept { return *this = *this / d; }
    // Equal when the squared distance is below 1e-10.
    friend constexpr bool operator==(Vector4 a, Vector4 b) noexcept {
        // A difference of 5e-6 in one component squares to 2.5e-11 and counts as equal; 2e-5
        // squares to 4e-10 and does not. Because of this tolerance equality is not transitive, and
        // a vector holding NaN is not equal even to itself.
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z, dw = a.w - b.w;
        return dx * dx + dy * dy + dz * dz + dw * dw < 9.99999944e-11f;
    }
};

} // namespace engine
