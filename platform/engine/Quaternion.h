// Rotation of the engine, as a unit quaternion (x, y, z, w).
//
// Left-handed, Y up, Z forward. Euler angles are in degrees and apply Z first,
// then X, then Y: Euler(x, y, z) = AngleAxis(y, up) * AngleAxis(x, right) * AngleAxis(z, forward).
// Read back, each Euler angle lies in [0, 360).
#pragma once

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector3.h"

namespace engine {

struct Quaternion {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    float w = 1.0f;

    constexpr Quaternion() noexcept = default;
    constexpr Quaternion(float x_, float y_, float z_, float w_) noexcept : x(x_), y(y_), z(z_), w(w_) {}

    [[nodiscard]] static constexpr Quaternion identity() noexcept { return {0.0f, 0.0f, 0.0f, 1.0f}; }

    [[nodiscard]] float& operator[](int i) noexcept { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    [[nodiscard]] float operator[](int i) const noexcept { return i == 0 ? x : (i == 1 ? y : (i == 2 ? z : w)); }
    void Set(float x_, float y_, float z_, float w_) noexcept {
        x = x_;
        y = y_;
        z = z_;
        w = w_;
    }

    [[nodiscard]] static Quaternion Euler(float xDeg, float yDeg, float zDeg) noexcept;
    [[nodiscard]] static Quaternion Euler(Vector3 degrees) noexcept { return Euler(degrees.x, degrees.y, degrees.z); }
    // Near x = +-90 degrees the roll cannot be told from the yaw; it is folded into y and z reads 0.
    [[nodiscard]] Vector3 eulerAngles() const noexcept;
    void set_eulerAngles(Vector3 degrees) noexcept { *this = Euler(degrees); }

    // A zero axis gives the identity.
    [[nodiscard]] static Quaternion AngleAxis(float angleDeg, Vector3 axis) noexcept;
    void ToAngleAxis(float& angleDeg, Vector3& axis) const noexcept;
    // The rotation that maps forward (0, 0, 1) onto `forward` with its up as near `upwards`
    // as possible. A zero forward gives the identity; an up parallel to forward gives the
    // shortest turn from (0, 0, 1).
    [[nodiscard]] static Quaternion LookRotation(Vector3 forward, Vector3 upwards = Vector3::up()) noexcept;
    // The shortest rotation turning `from` onto `to`; opposite vectors turn half a turn about a perpendicular.
    [[nodiscard]] static Quaternion FromToRotation(Vector3 from, Vector3 to) noexcept;
    void SetLookRotation(Vector3 view, Vector3 up = Vector3::up()) noexcept { *this = LookRotation(view, up); }
    void SetFromToRotation(Vector3 from, Vector3 to) noexcept { *this = FromToRotation(from, to); }

    [[nodiscard]] static constexpr float Dot(Quaternion a, Quaternion b) noexcept {
        return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
    }
    [[nodiscard]] static Quaternion Inverse(Quaternion q) noexcept;
    // Angle in degrees between two rotations.
    [[nodiscard]] static float Angle(Quaternion a, Quaternion b) noexcept;
    // Spherical interpolation along the shorter arc.
    [[nodiscard]] static Quaternion Slerp(Quaternion a, Quaternion b, float t) noexcept;
    [[nodiscard]] static Quaternion SlerpUnclamped(Quaternion a, Quaternion b, float t) noexcept;
    // Normalised linear interpolation along the shorter arc.
    [[nodiscard]] static Quaternion Lerp(Quaternion a, Quaternion b, float t) noexcept;
    [[nodiscard]] static Quaternion LerpUnclamped(Quaternion a, Quaternion b, float t) noexcept;
    [[nodiscard]] static Quaternion RotateTowards(Quaternion from, Quaternion to, float maxDegreesDelta) noexcept;
    // A (nearly) zero quaternion gives the identity.
    [[nodiscard]] static Quaternion Normalize(Quaternion q) noexcept;
    [[nodiscard]] Quaternion normalized() const noexcept { return Normalize(*this); }
    void Normalize() noexcept { *this = Normalize(*this); }

    // a * b applies b first, then a.
    friend constexpr Quaternion operator*(Quaternion a, Quaternion b) noexcept {
        return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
                a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
    }
    Quaternion& operator*=(Quaternion b) noexcept { return *this = *this * b; }
    friend constexpr Vector3 operator*(Quaternion q, Vector3 v) noexcept {
        const float x2 = q.x * 2.0f, y2 = q.y * 2.0f, z2 = q.z * 2.0f;
        const float xx = q.x * x2, yy = q.y * y2, zz = q.z * z2;
        const float xy = q.x * y2, xz = q.x * z2, yz = q.y * z2;
        const float wx = q.w * x2, wy = q.w * y2, wz = q.w * z2;
        return {(1.0f - (yy + zz)) * v.x + (xy - wz) * v.y + (xz + wy) * v.z,
                (xy + wz) * v.x + (1.0f - (xx + zz)) * v.y + (yz - wx) * v.z,
                (xz - wy) * v.x + (yz + wx) * v.y + (1.0f - (xx + yy)) * v.z};
    }
    // Equal when the dot product is above 0.999999 (q and -q compare unequal, as usual).
    friend constexpr bool operator==(Quaternion a, Quaternion b) noexcept { return Dot(a, b) > 0.999999f; }
};

namespace internal {
// The rotation whose axes are the given orthonormal right, up and forward vectors.
[[nodiscard]] Quaternion QuaternionFromBasis(Vector3 right, Vector3 up, Vector3 forward) noexcept;
} // namespace internal

} // namespace engine
