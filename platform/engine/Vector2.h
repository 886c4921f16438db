// Two-component float vector of the engine (UI and screen positions).
#pragma once

#include "platform/engine/Mathf.h"

namespace engine {

struct Vector2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vector2() noexcept = default;
    constexpr Vector2(float x_, float y_) noexcept : x(x_), y(y_) {}

    [[nodiscard]] static constexpr Vector2 zero() noexcept { return {0.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vector2 one() noexcept { return {1.0f, 1.0f}; }
    [[nodiscard]] static constexpr Vector2 up() noexcept { return {0.0f, 1.0f}; }
    [[nodiscard]] static constexpr Vector2 down() noexcept { return {0.0f, -1.0f}; }
    [[nodiscard]] static constexpr Vector2 left() noexcept { return {-1.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vector2 right() noexcept { return {1.0f, 0.0f}; }

    [[nodiscard]] float& operator[](int i) noexcept { return i == 0 ? x : y; }
    [[nodiscard]] float operator[](int i) const noexcept { return i == 0 ? x : y; }

    [[nodiscard]] constexpr float sqrMagnitude() const noexcept { return x * x + y * y; }
    [[nodiscard]] float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
    // The zero vector (and any shorter than 1e-5) stays zero.
    [[nodiscard]] Vector2 normalized() const noexcept {
        const float m = magnitude();
        return m > 1e-5f ? Vector2(x / m, y / m) : zero();
    }
    void Normalize() noexcept { *this = normalized(); }
    void Set(float x_, float y_) noexcept {
        x = x_;
        y = y_;
    }
    void Scale(Vector2 s) noexcept {
        x *= s.x;
        y *= s.y;
    }

    [[nodiscard]] static constexpr float Dot(Vector2 a, Vector2 b) noexcept { return a.x * b.x + a.y * b.y; }
    [[nodiscard]] static float Distance(Vector2 a, Vector2 b) noexcept {
        return Vector2(a.x - b.x, a.y - b.y).magnitude();
    }
    [[nodiscard]] static constexpr Vector2 Scale(Vector2 a, Vector2 b) noexcept { return {a.x * b.x, a.y * b.y}; }
    [[nodiscard]] static constexpr Vector2 Min(Vector2 a, Vector2 b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y)};
    }
    [[nodiscard]] static constexpr Vector2 Max(Vector2 a, Vector2 b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y)};
    }
    [[nodiscard]] static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) noexcept {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
    [[nodiscard]] static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) noexcept {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    [[nodiscard]] static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) noexcept {
        const float dx = target.x - current.x, dy = target.y - current.y;
        const float sq = dx * dx + dy * dy;
        if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
        const float d = std::sqrt(sq);
        return {current.x + dx / d * maxDistanceDelta, current.y + dy / d * maxDistanceDelta};
    }
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    [[nodiscard]] static float Angle(Vector2 from, Vector2 to) noexcept {
        const float denom = std::sqrt(from.sqrMagnitude() * to.sqrMagnitude());
        if (denom < 1e-15f) return 0.0f;
        return std::acos(Mathf::Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * Mathf::Rad2Deg;
    }
    // Positive when `to` is counter-clockwise from `from`.
    [[nodiscard]] static float SignedAngle(Vector2 from, Vector2 to) noexcept {
        return Angle(from, to) * Mathf::Sign(from.x * to.y - from.y * to.x);
    }
    [[nodiscard]] static constexpr Vector2 Reflect(Vector2 direction, Vector2 normal) noexcept {
        const float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y};
    }
    [[nodiscard]] static constexpr Vector2 Perpendicular(Vector2 v) noexcept { return {-v.y, v.x}; }
    [[nodiscard]] static Vector2 ClampMagnitude(Vector2 v, float maxLength) noexcept {
        const float sq = v.sqrMagnitude();
        if (sq > maxLength * maxLength) {
            const float m = std::sqrt(sq);
            return {v.x / m * maxLength, v.y / m * maxLength};
        }
        return v;
    }

    friend constexpr Vector2 operator+(Vector2 a, Vector2 b) noexcept { return {a.x + b.x, a.y + b.y}; }
    friend constexpr Vector2 operator-(Vector2 a, Vector2 b) noexcept { return {a.x - b.x, a.y - b.y}; }
    friend constexpr Vector2 operator-(Vector2 a) noexcept { return {-a.x, -a.y}; }
    friend constexpr Vector2 operator*(Vector2 a, float d) noexcept { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(float d, Vector2 a) noexcept { return {a.x * d, a.y * d}; }
    friend constexpr Vector2 operator*(Vector2 a, Vector2 b) noexcept { return {a.x * b.x, a.y * b.y}; }
    friend constexpr Vector2 operator/(Vector2 a, float d) noexcept { return {a.x / d, a.y / d}; }
    friend constexpr Vector2 operator/(Vector2 a, Vector2 b) noexcept { return {a.x / b.x, a.y / b.y}; }
    Vector2& operator+=(Vector2 b) noexcept { return *this = *this + b; }
    Vector2& operator-=(Vector2 b) noexcept { return *this = *this - b; }
    Vector2& operator*=(float d) noexcept { return *this = *this * d; }
    Vector2& operator/=(float d) noexcept { return *this = *this / d; }
    // Equal when the squared distance is below 1e-10.
    friend constexpr bool operator==(Vector2 a, Vector2 b) noexcept {
        const float dx = a.x - b.x, dy = a.y - b.y;
        return dx * dx + dy * dy < 9.99999944e-11f;
    }
};

} // namespace engine
