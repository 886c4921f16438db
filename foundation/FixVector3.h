// Three-component vector of Fix64 for the battle movers.
#pragma once

#include "foundation/Fix64.h"
#include "platform/engine/Vector3.h"

#include <cstdint>
#include <string>

namespace rpg {

// Arithmetic goes through Fix64 component by component, so it wraps and rounds as that type does.
// Floats appear only in the conversions from and to the engine vector.
class FixVector3 {
public:
    Fix64 x;
    Fix64 y;
    Fix64 z;

    constexpr FixVector3() noexcept = default;
    constexpr FixVector3(Fix64 x_, Fix64 y_, Fix64 z_) noexcept : x(x_), y(y_), z(z_) {}
    // Each component by the float conversion (truncated toward zero).
    constexpr explicit FixVector3(const engine::Vector3& v) noexcept : x(Fix64(v.x)), y(Fix64(v.y)), z(Fix64(v.z)) {}

    [[nodiscard]] constexpr engine::Vector3 ToVector3() const noexcept {
        // A float holds 24 significant bits, so a component beyond 4096 (raw 2^24) may lose its
        // lowest bits and not survive a round trip.
        return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
    }

    [[nodiscard]] static constexpr FixVector3 Zero() noexcept { return {}; }
    [[nodiscard]] static constexpr FixVector3 Up() noexcept { return {Fix64::Zero, Fix64::One, Fix64::Zero}; }

    // 0 is x, 1 is y, any other index is z.
    [[nodiscard]] constexpr Fix64& operator[](int index) noexcept { return index == 0 ? x : (index == 1 ? y : z); }
    [[nodiscard]] constexpr const Fix64& operator[](int index) const noexcept {
        return index == 0 ? x : (index == 1 ? y : z);
    }

    friend constexpr FixVector3 operator+(const FixVector3& a, const FixVector3& b) noexcept {
        return {a.x + b.x, a.y + b.y, a.z + b.z};
    }
    friend constexpr FixVector3 operator-(const FixVector3& a, const FixVector3& b) noexcept {
        return {a.x - b.x, a.y - b.y, a.z - b.z};
    }
    friend constexpr FixVector3 operator*(const FixVector3& a, Fix64 d) noexcept { return {a.x * d, a.y * d, a.z * d}; }
    friend constexpr FixVector3 operator*(Fix64 d, const FixVector3& a) noexcept { return {a.x * d, a.y * d, a.z * d}; }
    // A zero divisor gives the zero vector, since each component's division then yields 0.
    friend constexpr FixVector3 operator/(const FixVector3& a, Fix64 d) noexcept { return {a.x / d, a.y / d, a.z / d}; }
    // Compares raw values exactly, with no tolerance.
    friend constexpr bool operator==(const FixVector3& a, const FixVector3& b) noexcept = default;

    [[nodiscard]] static constexpr Fix64 Dot(const FixVector3& a, const FixVector3& b) noexcept {
        // Each product is shifted down before the sum, so tiny components vanish: raw 63 times raw
        // 63 is 3969, below 4096, and adds 0.
        return (a.x * b.x + a.y * b.y) + a.z * b.z;
    }
    [[nodiscard]] static constexpr FixVector3 Cross(const FixVector3& a, const FixVector3& b) noexcept {
        // Operand order matters: Up crossed with (1, 0, 0) gives (0, 0, -1), and swapping the two
        // flips the sign.
        return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
    }
    [[nodiscard]] static constexpr Fix64 SqrMagnitude(const FixVector3& a) noexcept {
        // A component's raw square must stay below 2^63, which limits its size to about 741,455.
        // Beyond that the product wraps before the shift, and the sum no longer measures length.
        return (a.x * a.x + a.y * a.y) + a.z * a.z;
    }
    // Zero (logged) when the squared magnitude has wrapped negative.
    [[nodiscard]] static Fix64 Magnitude(const FixVector3& a) noexcept { return Fix64::Sqrt(SqrMagnitude(a)); }
    [[nodiscard]] static Fix64 Distance(const FixVector3& a, const FixVector3& b) noexcept { return Magnitude(a - b); }
    // The factor is not limited to [0, 1].
    [[nodiscard]] static constexpr FixVector3 Lerp(const FixVector3& from, const FixVector3& to,
                                                   Fix64 factor) noexcept {
        // Both products round down separately, so blending two equal components of raw 1 at factor
        // 0.5 gives 0, not 1.
        return from * (Fix64::One - factor) + to * factor;
    }

    // In place; a vector too short to have a squared magnitude stays unchanged.
    void Normalize() noexcept;
    // The result is not of unit length when Normalize leaves the copy unchanged.
    [[nodiscard]] FixVector3 GetNormalized() const noexcept {
        FixVector3 copy = *this;
        copy.Normalize();
        return copy;
    }

    [[nodiscard]] constexpr bool Equals(const FixVector3& other) const noexcept { return *this == other; }
    // Sum of the component hashes, wrapping.
    [[nodiscard]] constexpr std::int32_t GetHashCode() const noexcept {
        // The sum ignores component order, so (1, 2, 3) and (3, 2, 1) share a hash.
        return WrapAdd(WrapAdd(x.GetHashCode(), y.GetHashCode()), z.GetHashCode());
    }
    // "x:{0} y:{1} z:{2}"
    [[nodiscard]] std::string ToString() const;
};

} // namespace rpg
