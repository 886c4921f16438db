// Small helpers kept with the text utilities: cached number texts, "\uXXXX" escapes, float
// tails and a frame-time ticker.
#pragma once

#include <string>
#include <string_view>

namespace rpg {

class SimpleNumericString {
public:
    static constexpr int kCached = 240;
    // The decimal text; those of 0 to 239 come from a table made once, on first use.
    [[nodiscard]] static std::string GetNumeric(int InValue);
};

class UnicodeUtil {
public:
    // Every "\u" or "\U" with four hexadecimal digits replaced by that UTF-16 code unit; two
    // escapes of a surrogate pair give their character, a lone surrogate gives U+FFFD.
    [[nodiscard]] static std::string Convert(std::string_view unicodeString);
    // The code unit of one escape: the text after its first two characters as hexadecimal;
    // 0 when that is not a hexadecimal number of at most four digits.
    [[nodiscard]] static char16_t ConverUnicodeStringToChar(std::string_view str);
};

class Tmath {
public:
    // f rounded to 3 (2) decimals: f x 1000 (100) rounded half to even, then divided back.
    [[nodiscard]] static float floatRemoveTail(float f) noexcept;
    [[nodiscard]] static float floatChangeTail(float f) noexcept;
};

// Counts the engine's scaled frame time up to a period.
class Ticker {
public:
    float mTime = 0.0f;

    // Adds the frame time; true, with the count back at 0, once it reaches time.
    bool Count(float time) noexcept;
    void Reset() noexcept { mTime = 0.0f; }
};

} // namespace rpg
