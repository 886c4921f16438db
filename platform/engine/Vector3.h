// Three-component float vector of the engine.
//
// Coordinates are left-handed with Y up and Z forward: right = up x forward.
// Angles are in degrees unless a name or parameter says radians.
#pragma once

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector2.h"

namespace engine {

struct Vector3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    constexpr Vector3() noexcept = default;
    constexpr Vector3(float x_, float y_, float z_) noexcept : x(x_), y(y_), z(z_) {}
    constexpr Vector3(float x_, float y_) noexcept : x(x_), y(y_) {}
    // Conversions between 2D and 3D are explicit: a silent loss of z hides mistakes.
    constexpr explicit Vector3(Vector2 v) noexcept : x(v.x), y(v.y) {}
    [[nodiscard]] constexpr explicit operator Vector2() const noexcept { return {x, y}; }

    [[nodiscard]] static constexpr Vector3 zero() noexcept { return {0.0f, 0.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vector3 one() noexcept { return {1.0f, 1.0f, 1.0f}; }
    [[nodiscard]] static constexpr Vector3 up() noexcept { return {0.0f, 1.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vector3 down() noexcept { return {0.0f, -1.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vector3 left() noexcept { return {-1.0f, 0.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vector3 right() noexcept { return {1.0f, 0.0f, 0.0f}; }
    [[nodiscard]] static constexpr Vector3 forward() noexcept { return {0.0f, 0.0f, 1.0f}; }
    [[nodiscard]] static constexpr Vector3 back() noexcept { return {0.0f, 0.0f, -1.0f}; }
    [[nodiscard]] static constexpr Vector3 positiveInfinity() noexcept {
        return {Mathf::Infinity, Mathf::Infinity, Mathf::Infinity};
    }
    [[nodiscard]] static constexpr Vector3 negativeInfinity() noexcept {
        return {Mathf::NegativeInfinity, Mathf::NegativeInfinity, Mathf::NegativeInfinity};
    }

    // Index 0, 1, 2; any other index reads z.
    [[nodiscard]] float& operator[](int i) noexcept { return i == 0 ? x : (i == 1 ? y : z); }
    [[nodiscard]] float operator[](int i) const noexcept { return i == 0 ? x : (i == 1 ? y : z); }

    [[nodiscard]] constexpr float sqrMagnitude() const noexcept { return x * x + y * y + z * z; }
    [[nodiscard]] float magnitude() const noexcept { return std::sqrt(sqrMagnitude()); }
    // The zero vector (and any shorter than 1e-5) stays zero.
    [[nodiscard]] Vector3 normalized() const noexcept {
        const float m = magnitude();
        return m > 1e-5f ? Vector3(x / m, y / m, z / m) : zero();
    }
    void Normalize() noexcept { *this = normalized(); }
    void Set(float x_, float y_, float z_) noexcept {
        x = x_;
        y = y_;
        z = z_;
    }
    void Scale(Vector3 s) noexcept {
        x *= s.x;
        y *= s.y;
        z *= s.z;
    }

    [[nodiscard]] static constexpr float Dot(Vector3 a, Vector3 b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z;
    }
    [[nodiscard]] static constexpr Vector3 Cross(Vector3 a, Vector3 b) noexcept {
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] static float Magnitude(Vector3 v) noexcept { return v.magnitude(); }
    [[nodiscard]] static constexpr float SqrMagnitude(Vector3 v) noexcept { return v.sqrMagnitude(); }
    [[nodiscard]] static Vector3 Normalize(Vector3 v) noexcept { return v.normalized(); }
    [[nodiscard]] static float Distance(Vector3 a, Vector3 b) noexcept {
        return Vector3(a.x - b.x, a.y - b.y, a.z - b.z).magnitude();
    }
    [[nodiscard]] static constexpr Vector3 Scale(Vector3 a, Vector3 b) noexcept {
        return {a.x * b.x, a.y * b.y, a.z * b.z};
    }
    [[nodiscard]] static constexpr Vector3 Min(Vector3 a, Vector3 b) noexcept {
        return {Mathf::Min(a.x, b.x), Mathf::Min(a.y, b.y), Mathf::Min(a.z, b.z)};
    }
    [[nodiscard]] static constexpr Vector3 Max(Vector3 a, Vector3 b) noexcept {
        return {Mathf::Max(a.x, b.x), Mathf::Max(a.y, b.y), Mathf::Max(a.z, b.z)};
    }
    [[nodiscard]] static constexpr Vector3 LerpUnclamped(Vector3 a, Vector3 b, float t) noexcept {
        return {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t};
    }
    [[nodiscard]] static constexpr Vector3 Lerp(Vector3 a, Vector3 b, float t) noexcept {
        return LerpUnclamped(a, b, Mathf::Clamp01(t));
    }
    // Moves at most maxDistanceDelta toward target, landing on it when the step reaches it.
    [[nodiscard]] static Vector3 MoveTowards(Vector3 current, Vector3 target, float maxDistanceDelta) noexcept;
    // Unsigned angle in degrees; 0 when either vector is (nearly) zero.
    [[nodiscard]] static float Angle(Vector3 from, Vector3 to) noexcept;
    // Angle signed by the side of `axis` on which from x to lies (0 counts as positive).
    [[nodiscard]] static float SignedAngle(Vector3 from, Vector3 to, Vector3 axis) noexcept;
    // Zero when onNormal is zero.
    [[nodiscard]] static Vector3 Project(Vector3 vector, Vector3 onNormal) noexcept;
    [[nodiscard]] static Vector3 ProjectOnPlane(Vector3 vector, Vector3 planeNormal) noexcept;
    [[nodiscard]] static constexpr Vector3 Reflect(Vector3 direction, Vector3 normal) noexcept {
        const float f = -2.0f * Dot(normal, direction);
        return {f * normal.x + direction.x, f * normal.y + direction.y, f * normal.z + direction.z};
    }
    [[nodiscard]] static Vector3 ClampMagnitude(Vector3 v, float maxLength) noexcept;
    // Direction turned by the angle fraction t, length interpolated linearly. Opposite
    // vectors turn about a fixed perpendicular: about -y for vectors in the ground plane.
    [[nodiscard]] static Vector3 Slerp(Vector3 a, Vector3 b, float t) noexcept;
    [[nodiscard]] static Vector3 SlerpUnclamped(Vector3 a, Vector3 b, float t) noexcept;
    // Turns current toward target by at most maxRadiansDelta (radians) and changes its
    // length by at most maxMagnitudeDelta.
    [[nodiscard]] static Vector3 RotateTowards(Vector3 current, Vector3 target, float maxRadiansDelta,
                                               float maxMagnitudeDelta) noexcept;
    // A unit vector perpendicular to v (v need not be unit length; zero gives a unit vector too).
    [[nodiscard]] static Vector3 OrthoNormal(Vector3 v) noexcept;

    friend constexpr Vector3 operator+(Vector3 a, Vector3 b) noexcept { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
    friend constexpr Vector3 operator-(Vector3 a, Vector3 b) noexcept { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
    friend constexpr Vector3 operator-(Vector3 a) noexcept { return {-a.x, -a.y, -a.z}; }
    friend constexpr Vector3 operator*(Vector3 a, float d) noexcept { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator*(float d, Vector3 a) noexcept { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr Vector3 operator/(Vector3 a, float d) noexcept { return {a.x / d, a.y / d, a.z / d}; }
    Vector3& operator+=(Vector3 b) noexcept { return *this = *this + b; }
    Vector3& operator-=(Vector3 b) noexcept { return *this = *this - b; }
    Vector3& operator*=(float d) noexcept { return *this = *this * d; }
    Vector3& operator/=(float d) noexcept { return *this = *this / d; }
    // Equal when the squared distance is below 1e-10.
    friend constexpr bool operator==(Vector3 a, Vector3 b) noexcept {
        const float dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
        return dx * dx + dy * dy + dz * dz < 9.99999944e-11f;
    }
};

} // namespace engine
