// Scalar helpers of the engine, in single precision; angles in degrees unless a name says radians.
#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

namespace engine {

namespace internal {

// Float to int without undefined behaviour: NaN gives 0, out-of-range values saturate.
[[nodiscard]] constexpr int SaturateToInt(double value) noexcept {
    // NaN is unequal to itself. It must be caught first, because both range tests are false for it
    // and the cast would be undefined.
    if (value != value) return 0;
    // The parameter is double because 2147483647 has no exact float; 3e9 gives the int maximum.
    if (value >= 2147483647.0) return std::numeric_limits<int>::max();
    if (value <= -2147483648.0) return std::numeric_limits<int>::min();
    return static_cast<int>(value);
}

} // namespace internal

struct Mathf {
    static constexpr float PI = 3.14159274f;
    static constexpr float Deg2Rad = PI / 180.0f;
    static constexpr float Rad2Deg = 180.0f / PI;
    // The smallest positive float (a denormal), as the usual engine defines it.
    static constexpr float Epsilon = std::numeric_limits<float>::denorm_min();
    static constexpr float Infinity = std::numeric_limits<float>::infinity();
    static constexpr float NegativeInfinity = -std::numeric_limits<float>::infinity();

    [[nodiscard]] static float Sin(float f) noexcept { return std::sin(f); }
    [[nodiscard]] static float Cos(float f) noexcept { return std::cos(f); }
    [[nodiscard]] static float Tan(float f) noexcept { return std::tan(f); }
    [[nodiscard]] static float Asin(float f) noexcept { return std::asin(f); }
    [[nodiscard]] static float Acos(float f) noexcept { return std::acos(f); }
    [[nodiscard]] static float Atan(float f) noexcept { return std::atan(f); }
    [[nodiscard]] static float Atan2(float y, float x) noexcept { return std::atan2(y, x); }
    [[nodiscard]] static float Sqrt(float f) noexcept { return std::sqrt(f); }
    [[nodiscard]] static float Pow(float f, float p) noexcept { return std::pow(f, p); }
    [[nodiscard]] static float Exp(float f) noexcept { return std::exp(f); }
    [[nodiscard]] static float Log(float f) noexcept { return std::log(f); }
    // Change of base by a quotient of natural logs: Log(8, 2) is about 3. Base 1 divides by zero.
    [[nodiscard]] static float Log(float f, float base) noexcept { return std::log(f) / std::log(base); }
    [[nodiscard]] static float Log10(float f) noexcept { return std::log10(f); }
    [[nodiscard]] static constexpr float Abs(float f) noexcept { return f < 0.0f ? -f : f; }
    [[nodiscard]] static constexpr int Abs(int v) noexcept {
        // Negating as unsigned avoids signed overflow; the smallest int comes back unchanged,
        // still negative.
        return v < 0 ? static_cast<int>(0u - static_cast<unsigned>(v)) : v;
    }
    // Comparisons with NaN are false, so b is returned: Min(NaN, 1) is 1, but Min(1, NaN) is NaN.
    // Max behaves alike.
    [[nodiscard]] static constexpr float Min(float a, float b) noexcept { return a < b ? a : b; }
    [[nodiscard]] static constexpr float Max(float a, float b) noexcept { return a > b ? a : b; }
    [[nodiscard]] static constexpr int Min(int a, int b) noexcept { return a < b ? a : b; }
    [[nodiscard]] static constexpr int Max(int a, int b) noexcept { return a > b ? a : b; }

    [[nodiscard]] static float Floor(float f) noexcept { return std::floor(f); }
    [[nodiscard]] static float Ceil(float f) noexcept { return std::ceil(f); }
    // Halves round to the even neighbour.
    [[nodiscard]] static float Round(float f) noexcept { return std::nearbyint(f); }
    // Floor runs before the cast, which would truncate toward zero: -1.5 gives -2, not -1.
    [[nodiscard]] static int FloorToInt(float f) noexcept { return internal::SaturateToInt(std::floor(f)); }
    [[nodiscard]] static int CeilToInt(float f) noexcept { return internal::SaturateToInt(std::ceil(f)); }
    [[nodiscard]] static int RoundToInt(float f) noexcept { return internal::SaturateToInt(std::nearbyint(f)); }

    // 1 for zero and positive values, -1 for negative ones.
    [[nodiscard]] static constexpr float Sign(float f) noexcept { return f >= 0.0f ? 1.0f : -1.0f; }

    [[nodiscard]] static constexpr float Clamp(float value, float min, float max) noexcept {
        // NaN fails both tests and is returned as it is.
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    [[nodiscard]] static constexpr int Clamp(int value, int min, int max) noexcept {
        if (value < min) return min;
        if (value > max) return max;
        return value;
    }
    [[nodiscard]] static constexpr float Clamp01(float value) noexcept { return Clamp(value, 0.0f, 1.0f); }

    // t is limited to 0..1, so the result stays between the ends: Lerp(10, 20, 3) gives 20, while
    // LerpUnclamped gives 40.
    [[nodiscard]] static constexpr float Lerp(float a, float b, float t) noexcept { return a + (b - a) * Clamp01(t); }
    [[nodiscard]] static constexpr float LerpUnclamped(float a, float b, float t) noexcept { return a + (b - a) * t; }
    // 0 when a == b.
    [[nodiscard]] static constexpr float InverseLerp(float a, float b, float value) noexcept {
        // Also works for a descending range: InverseLerp(10, 0, 2.5) is -7.5 / -10 = 0.75. The
        // equality test prevents a division by zero.
        return a != b ? Clamp01((value - a) / (b - a)) : 0.0f;
    }

    [[nodiscard]] static constexpr float MoveTowards(float current, float target, float maxDelta) noexcept {
        // Returning the target itself prevents overshoot: from 9 toward 10 by 3 gives 10, from 0
        // gives 3. A negative maxDelta moves away from the target.
        if (Abs(target - current) <= maxDelta) return target;
        return current + Sign(target - current) * maxDelta;
    }

    // Equal within a relative tolerance of 1e-6, or 8 smallest floats near zero.
    [[nodiscard]] static constexpr bool Approximately(float a, float b) noexcept {
        // The comparison is strict, so the Epsilon term is what lets 0 match 0. Around 1000 the
        // tolerance is about 0.001.
        return Abs(b - a) < Max(1e-6f * Max(Abs(a), Abs(b)), Epsilon * 8.0f);
    }

    // t wrapped into [0, length).
    [[nodiscard]] static float Repeat(float t, float length) noexcept {
        // Floor rather than truncation makes negative input wrap upward: Repeat(-30, 360) is -30 +
        // 360 = 330. The clamp catches rounding errors at the borders; a length of 0 yields NaN.
        return Clamp(t - std::floor(t / length) * length, 0.0f, length);
    }
    // t bounced back and forth in [0, length].
    [[nodiscard]] static float PingPong(float t, float length) noexcept {
        // One full cycle is there and back, hence twice the length: PingPong(5, 3) wraps to 5 in a
        // cycle of 6, then 3 - |5 - 3| = 1.
        t = Repeat(t, length * 2.0f);
        return length - Abs(t - length);
    }
    // Shortest signed difference between two angles, in (-180, 180].
    [[nodiscard]] static float DeltaAngle(float current, float target) noexcept {
        // From 350 to 10 the raw difference -340 wraps to 20; from 10 to 350 it is 340, which the
        // next step turns into -20.
        float delta = Repeat(target - current, 360.0f);
        if (delta > 180.0f) delta -= 360.0f;
        return delta;
    }
    [[nodiscard]] static float LerpAngle(float a, float b, float t) noexcept {
        // The result is not wrapped back: halfway from 350 to 10 is 360, not 0.
        return a + DeltaAngle(a, b) * Clamp01(t);
    }
    [[nodiscard]] static float MoveTowardsAngle(float current, float target, float maxDelta) noexcept {
        const float delta = DeltaAngle(current, target);
        // Within reach, the target is returned as given, not as current + delta: from 350 to 10
        // with maxDelta 30 the result is 10.
        if (-maxDelta < delta && delta < maxDelta) return target;
        // Aiming at current + delta takes the short way round: from 350 to 10 by 5, the aim is 370
        // and the result 355.
        return MoveTowards(current, current + delta, maxDelta);
    }
    [[nodiscard]] static constexpr float SmoothStep(float from, float to, float t) noexcept {
        t = Clamp01(t);
        // The cubic 3t² - 2t³ has zero slope at 0 and 1, so motion eases in and out; t = 0.25
        // becomes 0.15625. Clamping first matters, as the cubic leaves 0..1 outside that range.
        t = -2.0f * t * t * t + 3.0f * t * t;
        return to * t + from * (1.0f - t);
    }
};

} // namespace engine
