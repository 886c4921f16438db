/*
 * Scans a text from left to right, writes each complete escape as UTF-8 and copies other bytes
 * unchanged. Scanning and the conversion of a single escape share one hexadecimal parser, which
 * reports failure as an empty optional.
 */
#include "foundation/UnicodeUtil.h"

#include "foundation/Utf8.h"

#include <charconv>
#include <optional>

namespace rpg {
namespace {

bool IsHex(char c) noexcept {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

std::optional<char16_t> HexUnit(std::string_view digits) noexcept {
    if (digits.empty() || digits.size() > 4) {
        return std::nullopt;
    }
    unsigned value = 0;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), value, 16);
    // from_chars stops at the first character that is no digit, so the end pointer is checked too:
    // "12G4" would otherwise pass as 0x12.
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size()) {
        return std::nullopt;
    }
    return static_cast<char16_t>(value);
}

// A "\uXXXX" escape at pos.
std::optional<char16_t> EscapeAt(std::string_view text, std::size_t pos) noexcept {
    // The length test comes first, which keeps the reads up to pos + 5 inside the text.
    if (pos + 6 > text.size() || text[pos] != '\\' || (text[pos + 1] != 'u' && text[pos + 1] != 'U')) {
        return std::nullopt;
    }
    for (std::size_t i = pos + 2; i < pos + 6; ++i) {
        if (!IsHex(text[i])) {
            return std::nullopt;
        }
    }
    return HexUnit(text.substr(pos + 2, 4));
}

} // namespace

std::string UnicodeUtil::Convert(std::string_view unicodeString) {
    std::string out;
    out.reserve(unicodeString.size());
    for (std::size_t i = 0; i < unicodeString.size();) {
        const auto unit = EscapeAt(unicodeString, i);
        if (!unit) {
            out += unicodeString[i++];
            continue;
        }
        i += 6;
        char32_t c = *unit;
        if (c >= 0xD800 && c <= 0xDBFF) {
            if (const auto low = EscapeAt(unicodeString, i); low && *low >= 0xDC00 && *low <= 0xDFFF) {
                // Each half carries ten bits: D83D and DE00 give 0x10000 + 0xF400 + 0x200 =
                // 0x1F600.
                c = 0x10000 + ((c - 0xD800) << 10) + (*low - 0xDC00);
                i += 6;
            }
        }
        utf8::Append(out, c);
    }
    return out;
}

char16_t UnicodeUtil::ConverUnicodeStringToChar(std::string_view str) {
    return str.size() > 2 ? HexUnit(str.substr(2)).value_or(0) : 0;
}

} // namespace rpg
