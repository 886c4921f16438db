// Composite formatting: the brace parser, the standard and the custom numeric formats.
#include "foundation/StringFormat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>

namespace rpg {
namespace {

constexpr int kMaxIndex = 1000000;
constexpr int kMaxWidth = 1000000;
// Digits below which the general form of the shortest text stays plain.
constexpr int kDoubleDigits = 15;
constexpr int kFloatDigits = 7;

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

// Keeps `pos` significant digits; the dropped part rounds away from zero at a half.
void RoundNumber(Number& n, int pos) {
    if (pos >= static_cast<int>(n.digits.size())) {
        return;
    }
    if (pos < 0) {
        n.digits.clear();
        Normalise(n);
        return;
    }
    const bool up = n.digits[static_cast<std::size_t>(pos)] >= '5';
    n.digits.resize(static_cast<std::size_t>(pos));
    if (up) {
        int i = pos - 1;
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
    std::from_chars(text.data() + e + 1 + (text[e + 1] == '+' ? 1 : 0), text.data() + text.size(), exponent);
    for (char c : text.substr(0, e)) {
        if (c != '.') {
            n.digits += c;
        }
    }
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

bool IsFloating(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::Float || arg.kind() == FormatArg::Kind::Double;
}

double FloatingValue(const FormatArg& arg) {
    return arg.kind() == FormatArg::Kind::Float ? static_cast<double>(arg.floatValue()) : arg.doubleValue();
}

Number IntegerNumber(const FormatArg& arg) {
    if (arg.kind() == FormatArg::Kind::Unsigned) {
        return FromMagnitude(arg.unsignedValue(), false);
    }
    const std::int64_t v = arg.signedValue();
    const std::uint64_t magnitude = v < 0 ? 0ull - static_cast<std::uint64_t>(v) : static_cast<std::uint64_t>(v);
    return FromMagnitude(magnitude, v < 0);
}

std::string GeneralText(Number n, int maxDigits, char letter);

// The number a precision format rounds: the exact value of the argument (a float widens exactly).
Number ArgumentNumber(const FormatArg& arg) {
    if (IsInteger(arg)) {
        return IntegerNumber(arg);
    }
    return ExactDigits(FloatingValue(arg));
}

// The shortest text that reads back to the same value, in the general layout: plain up to
// 15 digits for doubles and 7 for floats, or as many as the shortest text has.
std::string ShortestText(const FormatArg& arg, char letter) {
    const bool isFloat = arg.kind() == FormatArg::Kind::Float;
    const Number n = isFloat ? ShortestDigits(arg.floatValue()) : ShortestDigits(arg.doubleValue());
    const int typeDigits = isFloat ? kFloatDigits : kDoubleDigits;
    return GeneralText(n, std::max(typeDigits, static_cast<int>(n.digits.size())), letter);
}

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
    const std::size_t lead = digits.size() % 3 == 0 ? 3 : digits.size() % 3;
    out.append(digits, 0, lead);
    for (std::size_t i = lead; i < digits.size(); i += 3) {
        out += ',';
        out.append(digits, i, 3);
    }
    return out;
}

// `count` digits after the point, zero-filled.
std::string FractionPart(const Number& n, int count) {
    std::string out;
    for (int i = 0; i < count; ++i) {
        out += n.at(n.scale + i);
    }
    return out;
}

std::string Sign(const Number& n) {
    return n.negative && !n.isZero() ? "-" : "";
}

std::string FixedText(Number n, int decimals, bool grouped) {
    RoundNumber(n, n.scale + decimals);
    std::string out = Sign(n) + IntegerPart(n, 1, grouped);
    if (decimals > 0) {
        out += '.';
        out += FractionPart(n, decimals);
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

std::string ScientificText(Number n, int decimals, char letter) {
    RoundNumber(n, decimals + 1);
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

std::string HexText(const FormatArg& arg, int minDigits, bool upper) {
    std::uint64_t bits =
        arg.kind() == FormatArg::Kind::Signed ? static_cast<std::uint64_t>(arg.signedValue()) : arg.unsignedValue();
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

// A standard format is one letter and up to two digits of precision (-1 when absent).
struct Standard {
    char letter;
    int precision;
};

std::optional<Standard> ParseStandard(std::string_view format) {
    if (format.empty()) {
        return Standard{'G', -1};
    }
    const char c = format[0];
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')) || format.size() > 3) {
        return std::nullopt;
    }
    int precision = -1;
    for (std::size_t i = 1; i < format.size(); ++i) {
        if (format[i] < '0' || format[i] > '9') {
            return std::nullopt;
        }
        precision = (precision < 0 ? 0 : precision * 10) + (format[i] - '0');
    }
    return Standard{c, precision};
}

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
            n.scale += 2;
        }
        return FixedText(n, p < 0 ? 2 : p, true) + " %";
    }
    case 'C': {
        Number n = ArgumentNumber(arg);
        const bool negative = n.negative;
        n.negative = false;
        const std::string body = "\xC2\xA4" + FixedText(n, p < 0 ? 2 : p, true);
        RoundNumber(n, n.scale + (p < 0 ? 2 : p));
        return negative && !n.isZero() ? "(" + body + ")" : body;
    }
    default: return std::nullopt;
    }
}

// ---- Custom numeric formats ("#,##0.00;(#,##0.00);zero") ----

// The section for a number: 0 positive, 1 negative, 2 zero; a missing or empty one falls back to 0.
std::string_view FindSection(std::string_view format, int section) {
    std::size_t start = 0;
    int current = 0;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const auto close = format.find(c, i + 1);
            i = close == std::string_view::npos ? format.size() : close;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            if (current == section) {
                return format.substr(start, i - start);
            }
            ++current;
            start = i + 1;
        }
    }
    if (current == section) {
        return format.substr(start);
    }
    return {};
}

std::size_t SectionCount(std::string_view format) {
    std::size_t count = 1;
    for (std::size_t i = 0; i < format.size(); ++i) {
        const char c = format[i];
        if (c == '\'' || c == '"') {
            const auto close = format.find(c, i + 1);
            i = close == std::string_view::npos ? format.size() : close;
        } else if (c == '\\') {
            ++i;
        } else if (c == ';') {
            ++count;
        }
    }
    return count;
}

constexpr std::string_view kPerMille = "\xE2\x80\xB0";

struct CustomLayout {
    int digitCount = 0;  // '0' and '#' placeholders
    int decimalPos = -1; // placeholders before the point
    int firstZero = -1;  // index of the first '0'
    int lastZero = 0;    // one past the index of the last '0'
    int scaleAdjust = 0; // % and ‰ multiply, trailing commas divide
    bool grouped = false;
    bool scientific = false;
    int exponentDigits = 0;
};

CustomLayout ParseLayout(std::string_view section) {
    CustomLayout layout;
    int thousandPos = -1;
    int thousandCount = 0;
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        switch (c) {
        case '#': ++layout.digitCount; break;
        case '0':
            if (layout.firstZero < 0) {
                layout.firstZero = layout.digitCount;
            }
            ++layout.digitCount;
            layout.lastZero = layout.digitCount;
            break;
        case '.':
            if (layout.decimalPos < 0) {
                layout.decimalPos = layout.digitCount;
            }
            break;
        case ',':
            if (layout.digitCount > 0 && layout.decimalPos < 0) {
                if (thousandPos >= 0 && thousandPos == layout.digitCount) {
                    ++thousandCount;
                    break;
                }
                if (thousandPos >= 0) {
                    layout.grouped = true;
                }
                thousandPos = layout.digitCount;
                thousandCount = 1;
            }
            break;
        case '%': layout.scaleAdjust += 2; break;
        case '\'':
        case '"': {
            const auto close = section.find(c, i + 1);
            i = close == std::string_view::npos ? section.size() : close;
            break;
        }
        case '\\': ++i; break;
        case 'E':
        case 'e': {
            std::size_t j = i + 1;
            if (j < section.size() && (section[j] == '+' || section[j] == '-')) {
                ++j;
            }
            if (j < section.size() && section[j] == '0' && !layout.scientific) {
                layout.scientific = true;
                while (j < section.size() && section[j] == '0') {
                    ++layout.exponentDigits;
                    ++j;
                }
                i = j - 1;
            }
            break;
        }
        default:
            if (section.substr(i, kPerMille.size()) == kPerMille) {
                layout.scaleAdjust += 3;
                i += kPerMille.size() - 1;
            }
            break;
        }
    }
    if (layout.decimalPos < 0) {
        layout.decimalPos = layout.digitCount;
    }
    if (thousandPos >= 0) {
        if (thousandPos == layout.decimalPos) {
            layout.scaleAdjust -= thousandCount * 3;
        } else {
            layout.grouped = true;
        }
    }
    return layout;
}

std::string CustomText(Number number, std::string_view format) {
    const std::size_t sections = SectionCount(format);
    int sectionIndex = number.isZero() ? 2 : (number.negative ? 1 : 0);
    auto pick = [&](int index) {
        std::string_view s =
            static_cast<std::size_t>(index) < sections ? FindSection(format, index) : std::string_view();
        if (s.empty() && index != 0) {
            return std::pair{FindSection(format, 0), 0};
        }
        return std::pair{s, index};
    };
    auto [section, used] = pick(sectionIndex);
    CustomLayout layout = ParseLayout(section);
    int exponent = 0;
    if (!number.isZero()) {
        number.scale += layout.scaleAdjust;
        if (layout.scientific) {
            exponent = number.scale - layout.decimalPos;
            number.scale = layout.decimalPos;
            RoundNumber(number, layout.digitCount);
            if (number.scale != layout.decimalPos && !number.isZero()) {
                exponent += number.scale - layout.decimalPos;
                number.scale = layout.decimalPos;
            }
        } else {
            RoundNumber(number, number.scale + layout.digitCount - layout.decimalPos);
        }
        if (number.isZero()) {
            // Rounded to zero: the zero section (or the first) applies after all.
            auto [zeroSection, zeroUsed] = pick(2);
            if (zeroUsed != used) {
                section = zeroSection;
                used = zeroUsed;
                layout = ParseLayout(section);
            }
        }
    }

    // Integer digits to show (at least the '0' placeholders before the point) and fraction digits.
    const int minInt =
        layout.firstZero >= 0 && layout.firstZero < layout.decimalPos ? layout.decimalPos - layout.firstZero : 0;
    Number shown = number;
    if (shown.isZero()) {
        shown.scale = 0;
    }
    std::string intDigits;
    for (int i = 0; i < shown.scale; ++i) {
        intDigits += shown.at(i);
    }
    if (static_cast<int>(intDigits.size()) < minInt) {
        intDigits.insert(0, static_cast<std::size_t>(minInt) - intDigits.size(), '0');
    }
    const int fractionSlots = layout.digitCount - layout.decimalPos;
    const int minFraction = layout.lastZero > layout.decimalPos ? layout.lastZero - layout.decimalPos : 0;
    std::string fraction = FractionPart(shown, fractionSlots);
    while (static_cast<int>(fraction.size()) > minFraction && fraction.back() == '0') {
        fraction.pop_back();
    }

    std::string out;
    if (number.negative && !number.isZero() && used == 0) {
        out += '-';
    }
    const int intCount = static_cast<int>(intDigits.size());
    int placeholder = 0; // index of the next digit placeholder
    bool pointWritten = false;
    auto writeIntDigit = [&](int pos) {
        out += intDigits[static_cast<std::size_t>(pos)];
        const int rest = intCount - 1 - pos;
        if (layout.grouped && rest > 0 && rest % 3 == 0) {
            out += ',';
        }
    };
    for (std::size_t i = 0; i < section.size(); ++i) {
        const char c = section[i];
        switch (c) {
        case '#':
        case '0': {
            if (placeholder < layout.decimalPos) {
                const int fromRight = layout.decimalPos - placeholder; // slots left including this one
                if (placeholder == 0) {
                    // Digits beyond the placeholders all go at the first one.
                    for (int pos = 0; pos < intCount - fromRight; ++pos) {
                        writeIntDigit(pos);
                    }
                }
                const int pos = intCount - fromRight;
                if (pos >= 0) {
                    writeIntDigit(pos);
                }
            } else {
                const int index = placeholder - layout.decimalPos;
                if (index < static_cast<int>(fraction.size())) {
                    out += fraction[static_cast<std::size_t>(index)];
                }
            }
            ++placeholder;
            break;
        }
        case '.':
            if (!pointWritten && layout.decimalPos == 0) {
                // No integer placeholders: the integer digits still show before the point.
                for (int pos = 0; pos < intCount; ++pos) {
                    writeIntDigit(pos);
                }
            }
            if (!pointWritten && !fraction.empty()) {
                out += '.';
            }
            pointWritten = true;
            break;
        case ',': break;
        case '\'':
        case '"': {
            const auto close = section.find(c, i + 1);
            const std::size_t end = close == std::string_view::npos ? section.size() : close;
            out.append(section.substr(i + 1, end - i - 1));
            i = end;
            break;
        }
        case '\\':
            if (i + 1 < section.size()) {
                out += section[++i];
            }
            break;
        case 'E':
        case 'e': {
            std::size_t j = i + 1;
            bool plus = false;
            if (j < section.size() && (section[j] == '+' || section[j] == '-')) {
                plus = section[j] == '+';
                ++j;
            }
            if (layout.scientific && j < section.size() && section[j] == '0') {
                while (j < section.size() && section[j] == '0') {
                    ++j;
                }
                out += ExponentText(number.isZero() ? 0 : exponent, c, layout.exponentDigits, plus);
                i = j - 1;
            } else {
                out += c;
            }
            break;
        }
        default: out += c; break;
        }
    }
    return out;
}

// ---- Arguments ----

std::optional<std::string> ArgumentText(const FormatArg& arg, std::string_view format) {
    switch (arg.kind()) {
    case FormatArg::Kind::Null: return std::string();
    case FormatArg::Kind::Text: return std::string(arg.textValue());
    case FormatArg::Kind::Bool: return std::string(arg.boolValue() ? "True" : "False");
    default: break;
    }
    if (IsFloating(arg)) {
        const double v = FloatingValue(arg);
        if (std::isnan(v)) {
            return std::string("NaN");
        }
        if (std::isinf(v)) {
            return std::string(v < 0 ? "-Infinity" : "Infinity");
        }
    }
    if (const auto standard = ParseStandard(format)) {
        return StandardText(arg, *standard);
    }
    return CustomText(ArgumentNumber(arg), format);
}

std::size_t CodePoints(std::string_view text) {
    std::size_t count = 0;
    for (unsigned char c : text) {
        if ((c & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

std::string_view FormatResult::Message() const noexcept {
    switch (error) {
    case FormatError::None: return {};
    case FormatError::BadFormat: return "Input string was not in a correct format.";
    case FormatError::MissingArgument:
        return "Index (zero based) must be greater than or equal to zero and less than the size of the argument list.";
    case FormatError::BadSpecifier: return "Format specifier was invalid.";
    }
    return {};
}

FormatResult StringFormat::FormatValue(const FormatArg& value, std::string_view format) {
    auto text = ArgumentText(value, format);
    if (!text) {
        return {{}, FormatError::BadSpecifier};
    }
    return {std::move(*text)};
}

FormatResult StringFormat::FormatArgs(std::string_view format, std::span<const FormatArg> args) {
    const auto fail = [](FormatError error) { return FormatResult{{}, error}; };
    std::string out;
    out.reserve(format.size() + 16 * args.size());
    std::size_t pos = 0;
    const std::size_t len = format.size();
    while (true) {
        while (pos < len) {
            const char c = format[pos++];
            if (c == '}') {
                if (pos < len && format[pos] == '}') {
                    ++pos;
                } else {
                    return fail(FormatError::BadFormat);
                }
            } else if (c == '{') {
                if (pos < len && format[pos] == '{') {
                    ++pos;
                } else {
                    --pos;
                    break;
                }
            }
            out += c;
        }
        if (pos == len) {
            break;
        }
        // At a '{' that opens a placeholder.
        ++pos;
        if (pos == len || !IsDigit(format[pos])) {
            return fail(FormatError::BadFormat);
        }
        int index = 0;
        do {
            index = index * 10 + (format[pos] - '0');
            ++pos;
            if (pos == len) {
                return fail(FormatError::BadFormat);
            }
        } while (IsDigit(format[pos]) && index < kMaxIndex);
        while (pos < len && format[pos] == ' ') {
            ++pos;
        }
        bool leftAlign = false;
        int width = 0;
        if (pos < len && format[pos] == ',') {
            ++pos;
            while (pos < len && format[pos] == ' ') {
                ++pos;
            }
            if (pos == len) {
                return fail(FormatError::BadFormat);
            }
            if (format[pos] == '-') {
                leftAlign = true;
                ++pos;
                if (pos == len) {
                    return fail(FormatError::BadFormat);
                }
            }
            if (!IsDigit(format[pos])) {
                return fail(FormatError::BadFormat);
            }
            do {
                width = width * 10 + (format[pos] - '0');
                ++pos;
                if (pos == len) {
                    return fail(FormatError::BadFormat);
                }
            } while (IsDigit(format[pos]) && width < kMaxWidth);
        }
        while (pos < len && format[pos] == ' ') {
            ++pos;
        }
        if (pos == len) {
            return fail(FormatError::BadFormat);
        }
        if (static_cast<std::size_t>(index) >= args.size()) {
            return fail(FormatError::MissingArgument);
        }
        std::string spec;
        if (format[pos] == ':') {
            ++pos;
            while (true) {
                if (pos == len) {
                    return fail(FormatError::BadFormat);
                }
                const char c = format[pos++];
                if (c == '{') {
                    if (pos < len && format[pos] == '{') {
                        ++pos;
                    } else {
                        return fail(FormatError::BadFormat);
                    }
                } else if (c == '}') {
                    if (pos < len && format[pos] == '}') {
                        ++pos;
                    } else {
                        --pos;
                        break;
                    }
                }
                spec += c;
            }
        }
        if (format[pos] != '}') {
            return fail(FormatError::BadFormat);
        }
        ++pos;
        auto text = ArgumentText(args[static_cast<std::size_t>(index)], spec);
        if (!text) {
            return fail(FormatError::BadSpecifier);
        }
        const std::size_t shown = CodePoints(*text);
        const std::size_t pad = static_cast<std::size_t>(width) > shown ? static_cast<std::size_t>(width) - shown : 0;
        if (!leftAlign) {
            out.append(pad, ' ');
        }
        out += *text;
        if (leftAlign) {
            out.append(pad, ' ');
        }
    }
    return {std::move(out)};
}

std::string StringFormat::DefaultText(double value) {
    return ArgumentText(FormatArg(value), {}).value_or(std::string());
}

std::string StringFormat::DefaultText(float value) {
    return ArgumentText(FormatArg(value), {}).value_or(std::string());
}

} // namespace rpg
