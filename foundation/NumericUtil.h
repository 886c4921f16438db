// Checked number conversions and wrapping integer arithmetic for the battle logic.
//
// A raw cast of an out-of-range float to an integer, or a signed overflow, is
// undefined behaviour in C++ and differs between processors. Every such step in
// the system goes through these helpers, so results are the same everywhere.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace rpg {

// Truncation toward zero; NaN gives 0, values beyond the range saturate.
[[nodiscard]] constexpr std::int32_t TruncateToInt32(double value) noexcept {
    if (value != value) {
        return 0;
    }
    if (value >= 2147483648.0) {
        return std::numeric_limits<std::int32_t>::max();
    }
    if (value <= -2147483649.0) {
        return std::numeric_limits<std::int32_t>::min();
    }
    return static_cast<std::int32_t>(value);
}

[[nodiscard]] constexpr std::int64_t TruncateToInt64(double value) noexcept {
    if (value != value) {
        return 0;
    }
    // 2^63 is exact in double; every double below it and at or above -2^63 truncates into range.
    if (value >= 9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::max();
    }
    if (value < -9223372036854775808.0) {
        return std::numeric_limits<std::int64_t>::min();
    }
    return static_cast<std::int64_t>(value);
}

// A float widens to double exactly, so the double forms serve floats too.
[[nodiscard]] constexpr std::int32_t TruncateToInt32(float value) noexcept {
    return TruncateToInt32(static_cast<double>(value));
}

[[nodiscard]] constexpr std::int64_t TruncateToInt64(float value) noexcept {
    return TruncateToInt64(static_cast<double>(value));
}

// Round half to even, as the battle logic rounds (default rounding mode).
[[nodiscard]] inline double RoundHalfEven(double value) noexcept {
    return std::nearbyint(value);
}

[[nodiscard]] inline float RoundHalfEven(float value) noexcept {
    return std::nearbyint(value);
}

// Round half to even, then the checked truncation.
[[nodiscard]] inline std::int32_t RoundToInt32(double value) noexcept {
    return TruncateToInt32(std::nearbyint(value));
}

[[nodiscard]] inline std::int64_t RoundToInt64(double value) noexcept {
    return TruncateToInt64(std::nearbyint(value));
}

// Two's-complement wrapping arithmetic, computed in unsigned types.
[[nodiscard]] constexpr std::int32_t WrapAdd(std::int32_t a, std::int32_t b) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) + static_cast<std::uint32_t>(b));
}

[[nodiscard]] constexpr std::int32_t WrapSub(std::int32_t a, std::int32_t b) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) - static_cast<std::uint32_t>(b));
}

[[nodiscard]] constexpr std::int32_t WrapMul(std::int32_t a, std::int32_t b) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

[[nodiscard]] constexpr std::int32_t WrapNeg(std::int32_t a) noexcept {
    return static_cast<std::int32_t>(0u - static_cast<std::uint32_t>(a));
}

[[nodiscard]] constexpr std::int64_t WrapAdd(std::int64_t a, std::int64_t b) noexcept {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) + static_cast<std::uint64_t>(b));
}

[[nodiscard]] constexpr std::int64_t WrapSub(std::int64_t a, std::int64_t b) noexcept {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) - static_cast<std::uint64_t>(b));
}

[[nodiscard]] constexpr std::int64_t WrapMul(std::int64_t a, std::int64_t b) noexcept {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) * static_cast<std::uint64_t>(b));
}

[[nodiscard]] constexpr std::int64_t WrapNeg(std::int64_t a) noexcept {
    return static_cast<std::int64_t>(0ull - static_cast<std::uint64_t>(a));
}

// Addition and subtraction that stop at the bounds instead of wrapping: a fighter's life and
// its changes, where a wrap would turn a heal into a death.
[[nodiscard]] constexpr std::int64_t SaturatingAdd(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum)) {
        return b > 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return sum;
}

[[nodiscard]] constexpr std::int64_t SaturatingSub(std::int64_t a, std::int64_t b) noexcept {
    std::int64_t difference = 0;
    if (__builtin_sub_overflow(a, b, &difference)) {
        return b < 0 ? std::numeric_limits<std::int64_t>::max() : std::numeric_limits<std::int64_t>::min();
    }
    return difference;
}

// Left shift that drops the bits shifted out; the amount is taken modulo the width.
[[nodiscard]] constexpr std::int64_t WrapShl(std::int64_t a, int amount) noexcept {
    return static_cast<std::int64_t>(static_cast<std::uint64_t>(a) << (amount & 63));
}

[[nodiscard]] constexpr std::int32_t WrapShl(std::int32_t a, int amount) noexcept {
    return static_cast<std::int32_t>(static_cast<std::uint32_t>(a) << (amount & 31));
}

// Truncating division where a zero divisor gives 0 and MIN / -1 wraps to MIN.
[[nodiscard]] constexpr std::int32_t WrapDiv(std::int32_t a, std::int32_t b) noexcept {
    if (b == 0) {
        return 0;
    }
    if (b == -1) {
        return WrapNeg(a);
    }
    return a / b;
}

[[nodiscard]] constexpr std::int64_t WrapDiv(std::int64_t a, std::int64_t b) noexcept {
    if (b == 0) {
        return 0;
    }
    if (b == -1) {
        return WrapNeg(a);
    }
    return a / b;
}

} // namespace rpg
