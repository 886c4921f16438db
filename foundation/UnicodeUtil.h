// "\uXXXX" escapes in texts from the server and the tables, turned into UTF-8.
#pragma once

#include <string>
#include <string_view>

namespace rpg {

class UnicodeUtil {
public:
    // Every "\u" or "\U" with four hexadecimal digits replaced by that UTF-16 code unit; two
    // escapes of a surrogate pair give their character, a lone surrogate gives U+FFFD.
    [[nodiscard]] static std::string Convert(std::string_view unicodeString);
    // The code unit of one escape: the text after its first two characters as hexadecimal;
    // 0 when that is not a hexadecimal number of at most four digits.
    [[nodiscard]] static char16_t ConverUnicodeStringToChar(std::string_view str);
};

} // namespace rpg
