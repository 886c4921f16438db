// Numbers as decimal digits, and the standard numeric formats of composite formatting: one
// letter (C, D, E, F, G, N, P, R, X) and up to two digits of precision. Shared by the format
// parser and the custom numeric formats.
#pragma once

#include "foundation/StringFormat.h"

#include <optional>
#include <string>
#include <string_view>

namespace rpg::internal {

// A number as decimal digits: value = 0.d1d2d3... × 10^scale. Digits carry no leading or
// trailing zeros; zero has no digits and scale 0.
struct Number {
    bool negative = false;
    std::string digits;
    int scale = 0;

    [[nodiscard]] bool isZero() const noexcept { return digits.empty(); }
    // Digit i counted from the first significant digit, '0' beyond the stored ones.
    [[nodiscard]] char at(int i) const noexcept {
        return (i >= 0 && i < static_cast<int>(digits.size())) ? digits[static_cast<std::size_t>(i)] : '0';
    }
};

// Keeps `pos` significant digits; the dropped part rounds away from zero at a half.
void RoundNumber(Number& n, int pos);
// The number a precision format rounds: the exact value of the argument (a float widens exactly).
[[nodiscard]] Number ArgumentNumber(const FormatArg& arg);
// `count` digits after the point, zero-filled.
[[nodiscard]] std::string FractionPart(const Number& n, int count);
// The letter, the sign and at least minDigits digits of the exponent.
[[nodiscard]] std::string ExponentText(int exponent, char letter, int minDigits, bool plusSign);

[[nodiscard]] bool IsFloating(const FormatArg& arg);
[[nodiscard]] double FloatingValue(const FormatArg& arg);

// A standard format is one letter and up to two digits of precision (-1 when absent).
struct Standard {
    char letter;
    int precision;
};

// Nothing when the format string is not a standard one (then it is a custom one); an empty
// one is "G".
[[nodiscard]] std::optional<Standard> ParseStandard(std::string_view format);
// Nothing when the argument does not take the format ("X" of a float, "Q").
[[nodiscard]] std::optional<std::string> StandardText(const FormatArg& arg, Standard spec);

} // namespace rpg::internal
