// Walking UTF-8 texts by code point, and measuring them in UTF-16 code units.
//
// The system's texts are UTF-8, while display lengths and cut positions are counted the way
// the UI counts them, in UTF-16 code units: a character beyond U+FFFF counts two.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace rpg::utf8 {

inline constexpr char32_t kReplacement = 0xFFFD;

struct CodePoint {
    char32_t value = 0;
    std::size_t length = 0; // bytes taken from the text
    bool valid = false;     // false for a broken sequence: value is U+FFFD, length 1
};

// The code point at pos (pos < text.size()). Overlong forms, surrogates and values beyond
// U+10FFFF are broken sequences.
[[nodiscard]] constexpr CodePoint Decode(std::string_view text, std::size_t pos) noexcept {
    const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char b0 = byte(pos);
    if (b0 < 0x80) {
        return {b0, 1, true};
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t minimum = 0;
    if ((b0 & 0xE0) == 0xC0) {
        length = 2;
        value = b0 & 0x1F;
        minimum = 0x80;
    } else if ((b0 & 0xF0) == 0xE0) {
        length = 3;
        value = b0 & 0x0F;
        minimum = 0x800;
    } else if ((b0 & 0xF8) == 0xF0) {
        length = 4;
        value = b0 & 0x07;
        minimum = 0x10000;
    } else {
        return {kReplacement, 1, false};
    }
    if (pos + length > text.size()) {
        return {kReplacement, 1, false};
    }
    for (std::size_t i = 1; i < length; ++i) {
        const unsigned char b = byte(pos + i);
        if ((b & 0xC0) != 0x80) {
            return {kReplacement, 1, false};
        }
        value = (value << 6) | (b & 0x3F);
    }
    if (value < minimum || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
        return {kReplacement, 1, false};
    }
    return {value, length, true};
}

// UTF-16 code units of one code point.
[[nodiscard]] constexpr int Utf16Units(char32_t c) noexcept {
    return c > 0xFFFF ? 2 : 1;
}

inline void Append(std::string& out, char32_t c) {
    if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
        c = kReplacement;
    }
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

} // namespace rpg::utf8
