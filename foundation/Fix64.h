// 64-bit fixed-point numbers with 12 fraction bits for the deterministic battle quantities.
//
// All arithmetic is integer arithmetic on the raw value and wraps like two's
// complement (computed in unsigned types, so C++ has no undefined behaviour);
// only the conversions from and to floating point touch floats.
#pragma once

#include "foundation/NumericUtil.h"

#include <array>
#include <compare>
#include <concepts>
#include <cstdint>
#include <limits>
#include <string>

namespace rpg {

class Fix64;

// Why a checked operation failed; the message texts are the ones logged.
enum class FixError : std::uint8_t { None, SqrtError, Overflow, BadAsinInput };

class Fix64 {
public:
    static constexpr std::int64_t ONE = 4096;
    static constexpr std::int32_t FRACTIONAL_PLACES = 12;
    static constexpr std::int64_t Pi = 12868;
    static constexpr std::int64_t PiTimes2 = 25736;

    static const Fix64 One;
    static const Fix64 Zero;
    static const Fix64 PI;
    static const Fix64 PITimes2;
    static const Fix64 PIOver180;

    // sin(d degrees) × 4096 for d = 0..90, as the table stands (not one rounding rule).
    static constexpr std::array<std::int32_t, 91> SIN_TABLE = {
        0,    71,   142,  214,  285,  357,  428,  499,  570,  641,  711,  781,  851,  921,  990,  1060,
        1128, 1197, 1265, 1333, 1400, 1468, 1534, 1600, 1665, 1730, 1795, 1859, 1922, 1985, 2048, 2109,
        2170, 2230, 2290, 2349, 2407, 2464, 2521, 2577, 2632, 2686, 2740, 2793, 2845, 2896, 2946, 2995,
        3043, 3091, 3137, 3183, 3227, 3271, 3313, 3355, 3395, 3434, 3473, 3510, 3547, 3582, 3616, 3649,
        3681, 3712, 3741, 3770, 3797, 3823, 3849, 3872, 3895, 3917, 3937, 3956, 3974, 3991, 4006, 4020,
        4033, 4045, 4056, 4065, 4073, 4080, 4086, 4090, 4093, 4095, 4096};

    constexpr Fix64() noexcept = default;
    // A whole number: shifted left by the fraction bits.
    constexpr explicit Fix64(std::int32_t value) noexcept : m_rawValue(static_cast<std::int64_t>(value) * ONE) {}
    constexpr explicit Fix64(float value) noexcept : m_rawValue(RawFromFloat(value)) {}
    constexpr explicit Fix64(double value) noexcept : m_rawValue(RawFromDouble(value)) {}
    // No other integer converts: a raw is made with FromRaw, a 64-bit whole number with FromInt64.
    template <std::integral T>
        requires(!std::same_as<T, std::int32_t>)
    Fix64(T)
    = delete;

    // Exactly that raw value.
    [[nodiscard]] static constexpr Fix64 FromRaw(std::int64_t rawValue) noexcept { return Fix64(Raw{}, rawValue); }
    // A 64-bit whole number: shifted left by the fraction bits (bits shifted out are lost).
    [[nodiscard]] static constexpr Fix64 FromInt64(std::int64_t value) noexcept {
        return FromRaw(WrapShl(value, FRACTIONAL_PLACES));
    }

    [[nodiscard]] constexpr std::int64_t RawValue() const noexcept { return m_rawValue; }

    // Rounds toward minus infinity.
    constexpr explicit operator std::int64_t() const noexcept { return m_rawValue >> FRACTIONAL_PLACES; }
    // Through float, truncated toward zero (large values lose precision).
    constexpr explicit operator std::int32_t() const noexcept { return TruncateToInt32(static_cast<float>(*this)); }
    constexpr explicit operator float() const noexcept {
        return static_cast<float>(m_rawValue) * (1.0f / static_cast<float>(ONE));
    }
    constexpr explicit operator double() const noexcept {
        return static_cast<double>(m_rawValue) * (1.0 / static_cast<double>(ONE));
    }

    // raw = value × 4096 truncated; a finite product beyond the range saturates, an
    // infinite product (either sign) gives -2^63 and NaN gives 0, as records expect.
    [[nodiscard]] static constexpr std::int64_t RawFromFloat(float value) noexcept {
        const float product = value * static_cast<float>(ONE);
        if (product != product) {
            return 0;
        }
        if (product == std::numeric_limits<float>::infinity() || product == -std::numeric_limits<float>::infinity()) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return TruncateToInt64(product);
    }

    [[nodiscard]] static constexpr std::int64_t RawFromDouble(double value) noexcept {
        const double product = value * static_cast<double>(ONE);
        if (product != product) {
            return 0;
        }
        if (product == std::numeric_limits<double>::infinity() || product == -std::numeric_limits<double>::infinity()) {
            return std::numeric_limits<std::int64_t>::min();
        }
        return TruncateToInt64(product);
    }

    friend constexpr Fix64 operator+(Fix64 a, Fix64 b) noexcept { return FromRaw(WrapAdd(a.m_rawValue, b.m_rawValue)); }
    friend constexpr Fix64 operator-(Fix64 a, Fix64 b) noexcept { return FromRaw(WrapSub(a.m_rawValue, b.m_rawValue)); }
    // The 64-bit product wraps, then shifts: truncation toward minus infinity.
    friend constexpr Fix64 operator*(Fix64 a, Fix64 b) noexcept {
        return FromRaw(WrapMul(a.m_rawValue, b.m_rawValue) >> FRACTIONAL_PLACES);
    }
    // A zero divisor gives 0; MIN / -1 wraps.
    friend constexpr Fix64 operator/(Fix64 a, Fix64 b) noexcept {
        return FromRaw(WrapDiv(WrapShl(a.m_rawValue, FRACTIONAL_PLACES), b.m_rawValue));
    }
    // Sign of the dividend; a zero divisor gives the dividend.
    friend constexpr Fix64 operator%(Fix64 a, Fix64 b) noexcept {
        if (b.m_rawValue == 0) {
            return a;
        }
        if (b.m_rawValue == -1) {
            return FromRaw(0);
        }
        return FromRaw(a.m_rawValue % b.m_rawValue);
    }
    constexpr Fix64 operator-() const noexcept { return FromRaw(WrapNeg(m_rawValue)); }
    // The amount is taken modulo 64.
    friend constexpr Fix64 operator>>(Fix64 a, int amount) noexcept { return FromRaw(a.m_rawValue >> (amount & 63)); }
    friend constexpr Fix64 operator<<(Fix64 a, int amount) noexcept { return FromRaw(WrapShl(a.m_rawValue, amount)); }

    constexpr Fix64& operator+=(Fix64 b) noexcept { return *this = *this + b; }
    constexpr Fix64& operator-=(Fix64 b) noexcept { return *this = *this - b; }
    constexpr Fix64& operator*=(Fix64 b) noexcept { return *this = *this * b; }
    constexpr Fix64& operator/=(Fix64 b) noexcept { return *this = *this / b; }

    friend constexpr bool operator==(Fix64 a, Fix64 b) noexcept = default;
    friend constexpr std::strong_ordering operator<=>(Fix64 a, Fix64 b) noexcept = default;

    [[nodiscard]] static constexpr int Sign(Fix64 value) noexcept {
        return value.m_rawValue < 0 ? -1 : (value.m_rawValue == 0 ? 0 : 1);
    }
    // Raw -2^63 stays as it is.
    [[nodiscard]] static constexpr Fix64 Abs(Fix64 value) noexcept { return value.m_rawValue < 0 ? -value : value; }
    [[nodiscard]] static constexpr Fix64 Floor(Fix64 value) noexcept { return FromRaw(value.m_rawValue & ~(ONE - 1)); }
    [[nodiscard]] static constexpr Fix64 Ceiling(Fix64 value) noexcept {
        if ((value.m_rawValue & (ONE - 1)) == 0) {
            return value;
        }
        return FromRaw(WrapAdd(value.m_rawValue & ~(ONE - 1), ONE));
    }
    [[nodiscard]] static constexpr Fix64 Max(Fix64 value1, Fix64 value2) noexcept {
        return value1.m_rawValue > value2.m_rawValue ? value1 : value2;
    }
    [[nodiscard]] static constexpr Fix64 Clamp(Fix64 value, Fix64 Min, Fix64 Max) noexcept {
        if (value < Min) {
            return Min;
        }
        if (value > Max) {
            return Max;
        }
        return value;
    }
    // The factor is not limited to [0, 1].
    [[nodiscard]] static constexpr Fix64 Lerp(Fix64 from, Fix64 to, Fix64 factor) noexcept {
        return ((FromRaw(ONE) - factor) * from) + (factor * to);
    }
    // For n of at least 1; n below 1 gives One instead of recursing without end.
    [[nodiscard]] static Fix64 Pow(Fix64 x, int n) noexcept;

    struct Result;
    // Newton's method on raws; fails with SqrtError for a negative value and Overflow
    // when the estimate turns negative or the divisor reaches 0.
    [[nodiscard]] static Result TrySqrt(Fix64 f, int numberIterations) noexcept;
    [[nodiscard]] static Result TrySqrt(Fix64 f) noexcept;
    // Fails with BadAsinInput outside [-1, 1].
    [[nodiscard]] static Result TryAsin(Fix64 F) noexcept;
    [[nodiscard]] static Result TryAtan(Fix64 F) noexcept;
    [[nodiscard]] static Result TryAtan2(Fix64 F1, Fix64 F2) noexcept;

    // The plain forms log a failure and give Zero.
    [[nodiscard]] static Fix64 Sqrt(Fix64 f, int numberIterations) noexcept;
    [[nodiscard]] static Fix64 Sqrt(Fix64 f) noexcept;
    [[nodiscard]] static Fix64 Asin(Fix64 F) noexcept;
    [[nodiscard]] static Fix64 Atan(Fix64 F) noexcept;
    [[nodiscard]] static Fix64 Atan2(Fix64 F1, Fix64 F2) noexcept;

    // Table lookup by whole degrees.
    [[nodiscard]] static Fix64 Sin(Fix64 i) noexcept;
    [[nodiscard]] static Fix64 Cos(Fix64 i) noexcept;
    [[nodiscard]] static Fix64 Tan(Fix64 i) noexcept;

    [[nodiscard]] constexpr bool Equals(Fix64 other) const noexcept { return m_rawValue == other.m_rawValue; }
    [[nodiscard]] constexpr int CompareTo(Fix64 other) const noexcept {
        return m_rawValue < other.m_rawValue ? -1 : (m_rawValue > other.m_rawValue ? 1 : 0);
    }
    // Low 32 bits xor high 32 bits.
    [[nodiscard]] constexpr std::int32_t GetHashCode() const noexcept {
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_rawValue) ^
                                         static_cast<std::uint32_t>(static_cast<std::uint64_t>(m_rawValue) >> 32));
    }

    // The exact value in decimal, without trailing zeros (raw 1 is 0.000244140625).
    [[nodiscard]] std::string ToString() const;
    // The value as float, rounded to `round` decimals with ties to even, in the float's default text.
    [[nodiscard]] std::string ToStringRound(int round) const;

private:
    struct Raw {};
    constexpr Fix64(Raw, std::int64_t rawValue) noexcept : m_rawValue(rawValue) {}

    std::int64_t m_rawValue = 0;
};

// The value of a checked operation, or why it failed (then the value is Zero).
struct Fix64::Result {
    Fix64 value;
    FixError error = FixError::None;
    Fix64 badInput; // the |value| given to Asin, for its message

    [[nodiscard]] constexpr bool ok() const noexcept { return error == FixError::None; }
    // "sqrt error", "Overflow" or "Bad Asin Input:" with the value.
    [[nodiscard]] std::string Message() const;
};

inline constexpr Fix64 Fix64::One = Fix64::FromRaw(4096);
inline constexpr Fix64 Fix64::Zero = Fix64::FromRaw(0);
inline constexpr Fix64 Fix64::PI = Fix64::FromRaw(12868);
inline constexpr Fix64 Fix64::PITimes2 = Fix64::FromRaw(25736);
inline constexpr Fix64 Fix64::PIOver180 = Fix64::FromRaw(72);

// The other operand of a mixed operation: converted to fixed point first.
template <typename T>
concept FixOperand = std::same_as<T, int> || std::same_as<T, float> || std::same_as<T, double>;

template <FixOperand T> constexpr Fix64 operator+(Fix64 a, T b) noexcept {
    return a + Fix64(b);
}
template <FixOperand T> constexpr Fix64 operator+(T a, Fix64 b) noexcept {
    return Fix64(a) + b;
}
template <FixOperand T> constexpr Fix64 operator-(Fix64 a, T b) noexcept {
    return a - Fix64(b);
}
template <FixOperand T> constexpr Fix64 operator-(T a, Fix64 b) noexcept {
    return Fix64(a) - b;
}
template <FixOperand T> constexpr Fix64 operator*(Fix64 a, T b) noexcept {
    return a * Fix64(b);
}
template <FixOperand T> constexpr Fix64 operator*(T a, Fix64 b) noexcept {
    return Fix64(a) * b;
}
template <FixOperand T> constexpr Fix64 operator/(Fix64 a, T b) noexcept {
    return a / Fix64(b);
}
template <FixOperand T> constexpr Fix64 operator/(T a, Fix64 b) noexcept {
    return Fix64(a) / b;
}

template <typename T>
    requires std::same_as<T, int> || std::same_as<T, float>
constexpr bool operator<(Fix64 a, T b) noexcept {
    return a < Fix64(b);
}
template <typename T>
    requires std::same_as<T, int> || std::same_as<T, float>
constexpr bool operator>(Fix64 a, T b) noexcept {
    return a > Fix64(b);
}

} // namespace rpg
