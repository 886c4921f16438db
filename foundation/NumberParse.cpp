// Number texts: trimming, sign, digits, and a strict full-text check through from_chars.
#include "foundation/NumberParse.h"

#include <charconv>
#include <limits>
#include <string>
#include <system_error>

namespace rpg {
namespace {

// Compared by character code rather than through isspace, so the locale plays no part and a
// negative char does no harm.
constexpr bool IsWhite(char c) noexcept {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
constexpr bool IsDigit(char c) noexcept {
    return c >= '0' && c <= '9';
}

// Narrows the view without copying, so the result still points into the caller's text; white space
// alone ends up empty.
std::string_view Trim(std::string_view text) noexcept {
    while (!text.empty() && IsWhite(text.front())) {
        text.remove_prefix(1);
    }
    while (!text.empty() && IsWhite(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// Sign and magnitude of a plain decimal integer; nothing on overflow of 64 bits.
struct Magnitude {
    bool negative = false;
    // Kept unsigned and apart from the sign, so that 9223372036854775808, the size of the smallest
    // 64-bit integer, still fits.
    std::uint64_t value = 0;
};

// The sign must touch the digits: "- 5" fails at the space, and a lone sign fails as an empty
// number.
std::optional<Magnitude> ReadInteger(std::string_view text) noexcept {
    text = Trim(text);
    Magnitude m;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        m.negative = text.front() == '-';
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return std::nullopt;
    }
    for (char c : text) {
        if (!IsDigit(c)) {
            return std::nullopt;
        }
        const auto digit = static_cast<std::uint64_t>(c - '0');
        // Tests for overflow before it can happen: 1844674407370955161 may still take the digit 5,
        // which reaches the 64-bit maximum, but not 6.
        if (m.value > (std::numeric_limits<std::uint64_t>::max() - digit) / 10) {
            return std::nullopt;
        }
        m.value = m.value * 10 + digit;
    }
    return m;
}

template <typename T> std::optional<T> SignedFrom(std::string_view text) noexcept {
    const auto m = ReadInteger(text);
    if (!m) {
        return std::nullopt;
    }
    const auto max = static_cast<std::uint64_t>(std::numeric_limits<T>::max());
    if (m->negative) {
        // The negative side reaches one further than the positive: for 32 bits, 2147483648 passes
        // here but not below.
        if (m->value > max + 1) {
            return std::nullopt;
        }
        // Subtracting 1 first keeps the magnitude of the 64-bit minimum within the signed type.
        // For 2147483648 this is 0 - 2147483647 - 1. For "-0" the subtraction wraps around to -1
        // as a signed value, and 0 + 1 - 1 gives 0.
        return static_cast<T>(0 - static_cast<std::int64_t>(m->value - 1) - 1);
    }
    if (m->value > max) {
        return std::nullopt;
    }
    return static_cast<T>(m->value);
}

template <typename T> std::optional<T> UnsignedFrom(std::string_view text) noexcept {
    const auto m = ReadInteger(text);
    if (!m || m->value > std::numeric_limits<T>::max() || (m->negative && m->value != 0)) {
        return std::nullopt;
    }
    return static_cast<T>(m->value);
}

// Only a is lowered, so b must already be in lower case, as both callers' literals are.
bool EqualsIgnoreCase(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        const char x = (a[i] >= 'A' && a[i] <= 'Z') ? static_cast<char>(a[i] - 'A' + 'a') : a[i];
        if (x != b[i]) {
            return false;
        }
    }
    return true;
}

template <typename F> std::optional<F> FloatingFrom(std::string_view text) noexcept {
    text = Trim(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }
    // The sign is taken off beforehand because from_chars does not accept a leading plus;
    // multiplying by it at the end also turns "-0" into a negative zero.
    const F sign = negative ? F(-1) : F(1);
    if (EqualsIgnoreCase(text, "infinity") || text == "\xE2\x88\x9E") {
        return sign * std::numeric_limits<F>::infinity();
    }
    if (EqualsIgnoreCase(text, "nan")) {
        return std::numeric_limits<F>::quiet_NaN();
    }

    // Digits, "," between integer digits, one point, an exponent; copied without the separators.
    char buffer[128];
    std::size_t used = 0;
    std::string heap;
    // The first 128 characters stay on the stack. The next one moves them all to heap, which from
    // then on holds the whole number, so usual lengths need no allocation.
    const auto put = [&](char c) {
        if (used < sizeof buffer) {
            buffer[used++] = c;
        } else {
            if (heap.empty()) {
                heap.assign(buffer, used);
            }
            heap.push_back(c);
        }
    };
    std::size_t i = 0;
    int intDigits = 0;
    int fracDigits = 0;
    int order = 0; // decimal order of the first non-zero digit, before the exponent
    bool nonZero = false;
    // A comma needs a digit before it, but group sizes are not checked: "1,234" reads as 1234 and
    // "1,5" as 15, while ",5" fails.
    while (i < text.size() && (IsDigit(text[i]) || (text[i] == ',' && intDigits > 0))) {
        if (text[i] != ',') {
            if (nonZero || text[i] != '0') {
                nonZero = true;
                ++order;
            }
            put(text[i]);
            ++intDigits;
        }
        ++i;
    }
    if (i < text.size() && text[i] == '.') {
        put('.');
        ++i;
        while (i < text.size() && IsDigit(text[i])) {
            if (!nonZero) {
                if (text[i] == '0') {
                    // Zeros between the point and the first non-zero digit lower the order: 0.001
                    // ends at -2, 0.1 at 0, and 12 has 2 from the loop above.
                    --order;
                } else {
                    nonZero = true;
                }
            }
            put(text[i]);
            ++fracDigits;
            ++i;
        }
    }
    // One digit on either side of the point is enough, so "5." and ".5" pass while "." and an
    // empty text fail.
    if (intDigits + fracDigits == 0) {
        return std::nullopt;
    }
    long long exponent = 0;
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        put('e');
        ++i;
        bool expNegative = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            expNegative = text[i] == '-';
            put(text[i]);
            ++i;
        }
        const std::size_t expStart = i;
        while (i < text.size() && IsDigit(text[i])) {
            // Capping the count keeps a very long exponent from overflowing; its digits still go
            // to the buffer, and the capped value is large enough to tell the direction.
            if (exponent < 1000000000) {
                exponent = exponent * 10 + (text[i] - '0');
            }
            put(text[i]);
            ++i;
        }
        if (i == expStart) {
            return std::nullopt;
        }
        if (expNegative) {
            exponent = -exponent;
        }
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    const char* begin = heap.empty() ? buffer : heap.data();
    const char* end = heap.empty() ? buffer + used : heap.data() + heap.size();
    F value{};
    const auto result = std::from_chars(begin, end, value, std::chars_format::general);
    // from_chars reports both directions with the same error and leaves value untouched, so the
    // order decides. As a double, 1e400 has 1 + 400 > 0 and becomes an infinity; 1e-400 has 1 -
    // 400 and becomes zero.
    if (result.ec == std::errc::result_out_of_range) {
        // Too large reads as an infinity, too small as zero.
        const bool overflow = nonZero && order + exponent > 0;
        return sign * (overflow ? std::numeric_limits<F>::infinity() : F(0));
    }
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return sign * value;
}

} // namespace

std::optional<std::int32_t> ParseInt32(std::string_view text) noexcept {
    return SignedFrom<std::int32_t>(text);
}
std::optional<std::int64_t> ParseInt64(std::string_view text) noexcept {
    return SignedFrom<std::int64_t>(text);
}
std::optional<std::uint32_t> ParseUInt32(std::string_view text) noexcept {
    return UnsignedFrom<std::uint32_t>(text);
}
std::optional<std::uint64_t> ParseUInt64(std::string_view text) noexcept {
    return UnsignedFrom<std::uint64_t>(text);
}
// Read straight into a float rather than narrowed from ParseDouble, so the text is rounded only
// once.
std::optional<float> ParseFloat(std::string_view text) noexcept {
    return FloatingFrom<float>(text);
}
std::optional<double> ParseDouble(std::string_view text) noexcept {
    return FloatingFrom<double>(text);
}

} // namespace rpg
