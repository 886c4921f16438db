// Decimal digits of numbers and the standard numeric formats.
#include "foundation/StandardNumericFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace rpg::internal {
namespace {

// Digits below which the general form of the shortest text stays plain.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;

// Restores the Number invariant that isZero and at rely on: digits "0012" with scale 2 become "12"
// with scale 0. Zero also loses its sign, so a value rounded to nothing does not print as "-0".
void Normalise(Number& n) {
    const auto first = n.digits.find_first_not_of('0');
    if (first == std::string::npos) {
        n.digits.clear();
        n.scale = 0;
        n.negative = false;
        return;
    }
    n.digits.erase(0, first);
    n.scale -= static_cast<int>(first);
    n.digits.erase(n.digits.find_last_not_of('0') + 1);
}

Number FromMagnitude(std::uint64_t magnitude, bool negative) {
    Number n;
    n.negative = negative;
    n.digits = std::to_string(magnitude);
    n.scale = static_cast<int>(n.digits.size());
    Normalise(n);
    return n;
}

// Digits from a "d.ddde±x" text of to_chars.
Number FromScientific(std::string_view text, bool negative) {
    Number n;
    n.negative = negative;
    const auto e = text.find('e');
    int exponent = 0;
    // from_chars rejects a leading plus, which to_chars writes for exponents of zero and up, so it
    // is skipped.
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            n.digits += c;
        }
    }
    // The point moves from after the first digit to before it: "1.25e+02" is 0.125 × 10^3, so the
    // scale is 3.
    n.scale = exponent + 1;
    Normalise(n);
    return n;
}

// The exact decimal expansion of a finite double (at most 767 significant digits).
Number ExactDigits(double value) {
    char buffer[800];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 767);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), std::signbit(value));
}

template <typename F> Number ShortestDigits(F value) {
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific);
    return FromScientific(std::string_view(buffer, static_cast<std::size_t>(result.ptr - buffer)), std::signbit(value));
}

bool IsInteger(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::Signed || arg.kind() == FormatArg::Kind::Unsigned;
}

Number IntegerNumber(const FormatArg& arg) {
    if (arg.kind() == FormatArg::Kind::Unsigned) {
        return FromMagnitude(arg.unsignedValue(), false);
    }
    const std::int64_t v = arg.signedValue();
    // Negating in unsigned arithmetic handles the smallest int64, whose magnitude 2^63 does not
    // fit the signed type.
    const std::uint64_t magnitude = v < 0 ? 0ull - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return FromMagnitude(magnitude, v < 0);
}

// Expects a number already rounded, as digits past the scale are cut off. A scale of zero or less
// yields no digits, so minDigits 1 supplies the "0" of 0.5.
std::string IntegerPart(const Number& n, int minDigits, bool grouped) {
    std::string digits;
    for (int i = 0; i < n.scale; ++i) {
        digits += n.at(i);
    }
    if (static_cast<int>(digits.size()) < minDigits) {
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    if (!grouped || digits.size() <= 3) {
        return digits;
    }
    std::string out;
    // The first group takes the leftover digits so that the rest splits in threes: 1234567 has
    // lead 1 and gives 1,234,567.
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += ',';
        out.append(digits, i, 3);
    }
    return out;
}

std::string Sign(const Number& n) {
    return n.negative && !n.isZero() ? "-" : "";
}

std::string FixedText(Number n, int decimals, bool grouped) {
    // Scale plus decimals is the number of significant digits to keep: 1234.567 with 2 decimals
    // keeps 4 + 2. Rounding must come before Sign and IntegerPart because it can clear the sign or
    // raise the scale, as when 9.96 becomes 10.0.
    RoundNumber(n, n.scale + decimals);
    std::string out = Sign(n) + IntegerPart(n, 1, grouped);
    if (decimals > 0) {
        out += '.';
        out += FractionPart(n, decimals);
    }
    return out;
}

std::string ScientificText(Number n, int decimals, char letter) {
    RoundNumber(n, decimals + 1);
    // Zero has scale 0, which would otherwise give exponent -1.
    const int exponent = n.isZero() ? 0 : n.scale - 1;
    std::string out = Sign(n);
    out += n.at(0);
    if (decimals > 0) {
        out += '.';
        for (int i = 1; i <= decimals; ++i) {
            out += n.at(i);
        }
    }
    return out + ExponentText(exponent, letter, 3, true);
}

// The general form: plain unless the exponent is beyond the digits shown or below -5.
std::string GeneralText(Number n, int maxDigits, char letter) {
    RoundNumber(n, maxDigits);
    std::string out = Sign(n);
    const int count = static_cast<int>(n.digits.size());
    // Tested after rounding: 0.0001 has scale -3 and stays plain, 0.00001 has scale -4 and becomes
    // 1E-05, and 1234567 at 3 digits becomes 1.23E+06.
    if (!n.isZero() && (n.scale > maxDigits || n.scale < -3)) {
        out += n.at(0);
        if (count > 1) {
            out += '.';
            out.append(n.digits, 1);
        }
        return out + ExponentText(n.scale - 1, letter, 2, true);
    }
    if (n.scale <= 0) {
        out += '0';
        if (count > 0) {
            out += '.';
            out.append(static_cast<std::size_t>(-n.scale), '0');
            out += n.digits;
        }
        return out;
    }
    out += IntegerPart(n, 1, false);
    if (count > n.scale) {
        out += '.';
        out.append(n.digits, static_cast<std::size_t>(n.scale));
    }
    return out;
}

// The shortest text that reads back to the same value, in the general layout: plain up to
// 15 digits for doubles and 7 for floats, or as many as the shortest text has.
std::string ShortestText(const FormatArg& arg, char letter) {
    const bool isFloat = arg.kind() == FormatArg::Kind::Float;
    const Number n = isFloat ? ShortestDigits(arg.floatValue()) : ShortestDigits(arg.doubleValue());
    const int typeDigits = isFloat ? kFloatDigits : kDoubleDigits;
    // Taking the larger count keeps GeneralText from rounding digits away, which would break the
    // round trip: the float 16777216 needs 8 digits, one more than kFloatDigits.
    return GeneralText(n, std::max(typeDigits, static_cast<int>(n.digits.size())), letter);
}

std::string HexText(const FormatArg& arg, int minDigits, bool upper) {
    std::uint64_t bits =
        arg.kind() == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(arg.signedValue()) : arg.unsignedValue();
    // Cuts a sign-extended negative to its own width, so a 32-bit -1 gives eight f digits and not
    // sixteen. A 64-bit argument skips this because shifting by 64 is undefined.
    if (arg.bits() < 64) {
        bits &= (std::uint64_t{1} << arg.bits()) - 1;
    }
    char buffer[17];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, bits, 16);
    std::string out(buffer, result.ptr);
    if (upper) {
        for (char& c : out) {
            if (c >= 'a' && c <= 'f') {
                c = static_cast<char>(c - 'a' + 'A');
            }
        }
    }
    if (static_cast<int>(out.size()) < minDigits) {
        out.insert(0, static_cast<std::size_t>(minDigits) - out.size(), '0');
    }
    return out;
}

} // namespace

void RoundNumber(Number& n, int pos) {
    if (pos >= static_cast<int>(n.digits.size())) {
        return;
    }
    // The value is below a tenth of the last kept place, so it rounds to zero: 0.004 to one
    // decimal has scale -2 and pos -1.
    if (pos < 0) {
        n.digits.clear();
        Normalise(n);
        return;
    }
    const bool up = n.digits[static_cast<std::size_t>(pos)] >= '5';
    n.digits.resize(static_cast<std::size_t>(pos));
    if (up) {
        int i = pos - 1;
        // Carries through nines. When no digit is left to raise, a new leading 1 moves the scale
        // up: "996" with scale 1, cut to 2 digits, goes "99", "00", "100" with scale 2, which is
        // 10. With pos 0 this turns 0.6 into 1.
        while (i >= 0 && n.digits[static_cast<std::size_t>(i)] == '9') {
            n.digits[static_cast<std::size_t>(i)] = '0';
            --i;
        }
        if (i < 0) {
            n.digits.insert(n.digits.begin(), '1');
            ++n.scale;
        } else {
            ++n.digits[static_cast<std::size_t>(i)];
        }
    }
    Normalise(n);
}

bool IsFloating(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::Float || arg.kind() == FormatArg::Kind::Double;
}

double FloatingValue(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::Float ? static_cast<double>(arg.floatValue()) : arg.doubleValue();
}

// Rounding sees the exact value: the double 2.675 is stored slightly below that, so two decimals
// give 2.67. The value must be finite, as FromScientific needs an exponent in the text.
Number ArgumentNumber(const FormatArg& arg) {
    if (IsInteger(arg)) {
        return IntegerNumber(arg);
    }
    return ExactDigits(FloatingValue(arg));
}

std::string FractionPart(const Number& n, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        // The index may be negative, where at returns '0': 0.05 has scale -1, so two places read
        // at(-1) and at(0) and give "05".
        out += n.at(n.scale + i);
    }
    return out;
}

std::string ExponentText(int exponent, char letter, int minDigits, bool plusSign) {
    std::string out(1, letter);
    if (exponent < 0) {
        out += '-';
    } else if (plusSign) {
        out += '+';
    }
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) {
        digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
    }
    return out + digits;
}

std::optional<Standard> ParseStandard(std::string_view format) {
    if (format.empty()) {
        return Standard{'G', -1};
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) || format.size() > 3) {
        return std::nullopt;
    }
    // -1 keeps "F", which defaults to two decimals, apart from "F0", which shows none.
    int precision = -1;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') {
            return std::nullopt;
        }
        precision = (precision < 0 ? 0 : precision * 10) + (format[i] - '0');
    }
    return Standard{c, precision};
}

// Expects a finite number: ArgumentText answers null, text, bool, NaN and infinity before it gets
// here.
std::optional<std::string> StandardText(const FormatArg& arg, Standard spec) {
    const char upper = static_cast<char>(spec.letter >= 'a' ? spec.letter - 'a' + 'A' : spec.letter);
    const bool integer = IsInteger(arg);
    const int p = spec.precision;
    switch (upper) {
    case 'D':
        if (!integer) {
            return std::nullopt;
        }
        {
            const Number n = IntegerNumber(arg);
            return Sign(n) + IntegerPart(n, p < 1 ? 1 : p, false);
        }
    case 'X':
        if (!integer) {
            return std::nullopt;
        }
        return HexText(arg, p, spec.letter == 'X');
    case 'F': return FixedText(ArgumentNumber(arg), p < 0 ? 2 : p, false);
    case 'N': return FixedText(ArgumentNumber(arg), p < 0 ? 2 : p, true);
    case 'E': return ScientificText(ArgumentNumber(arg), p < 0 ? 6 : p, spec.letter);
    case 'G': {
        const char letter = spec.letter == 'g' ? 'e' : 'E';
        if (integer) {
            Number n = IntegerNumber(arg);
            // The scale counts the integer's digits with trailing zeros, so without a precision it
            // stays plain: 1200 stores "12" but gets 4. The max covers zero, whose scale is 0.
            return GeneralText(n, p < 1 ? std::max(1, n.scale) : p, letter);
        }
        if (p < 1) {
            return ShortestText(arg, letter);
        }
        return GeneralText(ArgumentNumber(arg), p, letter);
    }
    case 'R':
        if (integer) {
            return std::nullopt;
        }
        return ShortestText(arg, spec.letter == 'r' ? 'e' : 'E');
    case 'P': {
        Number n = ArgumentNumber(arg);
        if (!n.isZero()) {
            // Multiplies by 100 exactly: 0.1234 goes from scale 0 to 2 and prints as 12.34 %. Zero
            // must keep scale 0.
            n.scale += 2;
        }
        return FixedText(n, p < 0 ? 2 : p, true) + " %";
    }
    case 'C': {
        Number n = ArgumentNumber(arg);
        const bool negative = n.negative;
        n.negative = false;
        const std::string body = "\xC2\xA4" + FixedText(n, p < 0 ? 2 : p, true);
        // FixedText rounded its own copy, so the rounding is repeated here to see whether anything
        // is left: -1.5 gets parentheses, -0.001 shows as zero and gets none.
        RoundNumber(n, n.scale + (p < 0 ? 2 : p));
        return negative && !n.isZero() ? "(" + body + ")" : body;
    }
    default: return std::nullopt;
    }
}

} // namespace rpg::internal
