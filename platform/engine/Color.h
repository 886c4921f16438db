// Colours of the engine: float RGBA (usually 0..1) and 8-bit-per-channel RGBA.
#pragma once

#include <cstdint>

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector4.h"

namespace engine {

// Channels are stored as given, without clamping, so arithmetic may leave 0..1; the conversion to
// Color32 is where they get clamped.
struct Color {
    float r = 0.0f;
    float g = 0.0f;
    float b = 0.0f;
    float a = 0.0f;

    constexpr Color() noexcept = default;
    // Alpha defaults to 1 here, while the default constructor leaves it at 0: Color(0, 0, 0) is
    // opaque black, Color() is transparent.
    constexpr Color(float r_, float g_, float b_, float a_ = 1.0f) noexcept : r(r_), g(g_), b(b_), a(a_) {}
    constexpr explicit Color(Vector4 v) noexcept : r(v.x), g(v.y), b(v.z), a(v.w) {}
    [[nodiscard]] constexpr explicit operator Vector4() const noexcept { return {r, g, b, a}; }

    [[nodiscard]] static constexpr Color white() noexcept { return {1, 1, 1, 1}; }
    [[nodiscard]] static constexpr Color black() noexcept { return {0, 0, 0, 1}; }
    [[nodiscard]] static constexpr Color red() noexcept { return {1, 0, 0, 1}; }
    [[nodiscard]] static constexpr Color green() noexcept { return {0, 1, 0, 1}; }
    [[nodiscard]] static constexpr Color blue() noexcept { return {0, 0, 1, 1}; }
    // Not pure {1, 1, 0}: the green and blue offsets are large enough that the two compare
    // unequal.
    [[nodiscard]] static constexpr Color yellow() noexcept { return {1, 0.921568632f, 0.0156862754f, 1}; }
    [[nodiscard]] static constexpr Color cyan() noexcept { return {0, 1, 1, 1}; }
    [[nodiscard]] static constexpr Color magenta() noexcept { return {1, 0, 1, 1}; }
    [[nodiscard]] static constexpr Color gray() noexcept { return {0.5f, 0.5f, 0.5f, 1}; }
    [[nodiscard]] static constexpr Color grey() noexcept { return gray(); }
    // Equal to a default-constructed Color.
    [[nodiscard]] static constexpr Color clear() noexcept { return {0, 0, 0, 0}; }

    // Indices 0, 1 and 2 select r, g and b; every other value, negative ones included, selects
    // alpha, so a wrong index raises no error.
    [[nodiscard]] float& operator[](int i) noexcept { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }
    [[nodiscard]] float operator[](int i) const noexcept { return i == 0 ? r : (i == 1 ? g : (i == 2 ? b : a)); }

    // The weights add up to 1, so white gives 1 and pure green 0.587. Alpha has no influence.
    [[nodiscard]] constexpr float grayscale() const noexcept { return 0.299f * r + 0.587f * g + 0.114f * b; }
    // Leaves alpha out, so opaque black gives 0.
    [[nodiscard]] constexpr float maxColorComponent() const noexcept { return Mathf::Max(Mathf::Max(r, g), b); }

    // Values of t outside 0..1 extrapolate: from 0.2 to 0.6 at t = 1.5 a channel reaches 0.2 + 0.4
    // * 1.5 = 0.8.
    [[nodiscard]] static constexpr Color LerpUnclamped(Color x, Color y, float t) noexcept {
        return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
    }
    // Limits t first, so t = 1.5 gives the same result as t = 1.
    [[nodiscard]] static constexpr Color Lerp(Color x, Color y, float t) noexcept {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    // The arithmetic operators treat alpha like the colour channels: the sum of two opaque colours
    // has alpha 2.
    friend constexpr Color operator+(Color x, Color y) noexcept { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
    friend constexpr Color operator-(Color x, Color y) noexcept { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
    friend constexpr Color operator*(Color x, Color y) noexcept { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
    // Scales alpha too, so halving an opaque colour also makes it half transparent. To darken
    // only, restore alpha afterwards.
    friend constexpr Color operator*(Color x, float d) noexcept { return {x.r * d, x.g * d, x.b * d, x.a * d}; }
    friend constexpr Color operator*(float d, Color x) noexcept { return x * d; }
    friend constexpr Color operator/(Color x, float d) noexcept { return {x.r / d, x.g / d, x.b / d, x.a / d}; }
    // Equal when the squared distance is below 1e-10, as vectors compare.
    friend constexpr bool operator==(Color x, Color y) noexcept { return Vector4(x) == Vector4(y); }
};

// Conversions to and from Color are explicit because the way into bytes loses range and precision.
struct Color32 {
    std::uint8_t r = 0;
    std::uint8_t g = 0;
    std::uint8_t b = 0;
    std::uint8_t a = 0;

    constexpr Color32() noexcept = default;
    constexpr Color32(std::uint8_t r_, std::uint8_t g_, std::uint8_t b_, std::uint8_t a_) noexcept
        : r(r_), g(g_), b(b_), a(a_) {}
    // Each channel clamped to [0, 1], scaled by 255 and rounded half to even.
    explicit Color32(Color c) noexcept : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}
    // Dividing by 255 maps 255 to exactly 1, and ToByte's rounding brings a converted byte back to
    // its old value.
    [[nodiscard]] constexpr explicit operator Color() const noexcept {
        return {r / 255.0f, g / 255.0f, b / 255.0f, a / 255.0f};
    }

    // Channels truncate toward zero, as 8-bit interpolation does.
    [[nodiscard]] static Color32 LerpUnclamped(Color32 x, Color32 y, float t) noexcept {
        return {Channel(x.r, y.r, t), Channel(x.g, y.g, t), Channel(x.b, y.b, t), Channel(x.a, y.a, t)};
    }
    // With t held in 0..1 each channel stays between its two ends, so the wrap in Channel does not
    // come into play.
    [[nodiscard]] static Color32 Lerp(Color32 x, Color32 y, float t) noexcept {
        return LerpUnclamped(x, y, Mathf::Clamp01(t));
    }

    // Compares the bytes exactly, unlike Color, which allows a small distance.
    friend constexpr bool operator==(Color32 x, Color32 y) noexcept = default;

private:
    // Clamping before scaling keeps the product in 0..255, so the cast cannot wrap. For example
    // 0.5 gives 127.5, which rounds to the even 128.
    static std::uint8_t ToByte(float f) noexcept {
        return static_cast<std::uint8_t>(Mathf::RoundToInt(Mathf::Clamp01(f) * 255.0f));
    }
    // The subtraction is done in int, so a falling channel works: from 200 to 100 at t = 0.5 gives
    // 200 - 50 = 150.
    static std::uint8_t Channel(std::uint8_t from, std::uint8_t to, float t) noexcept {
        // Unclamped t can leave the byte range: wrap it as a byte cast of the integer would.
        const int v = internal::SaturateToInt(static_cast<float>(from) + static_cast<float>(to - from) * t);
        // Keeps the low eight bits: from 0 to 200 at t = 1.5 gives 300, stored as 44, and -10
        // would be stored as 246.
        return static_cast<std::uint8_t>(static_cast<unsigned>(v) & 0xFFu);
    }
};

} // namespace engine
