#include "foundation/UnicodeUtil.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

class UnicodeUtilTest : public rpgtest::FoundationTest {};

TEST_F(UnicodeUtilTest, UnicodeEscapes) {
    const struct {
        const char* in;
        const char* out;
    } cases[] = {
        {"a\\u4e2d\\U6587b", "a\xE4\xB8\xAD\xE6\x96\x87"
                             "b"},
        {"\\u0041\\u00e9", "A\xC3\xA9"},
        {"\\ud83d\\ude00", "\xF0\x9F\x98\x80"}, // a surrogate pair is one character
        {"\\ud83dx", "\xEF\xBF\xBDx"},          // a lone surrogate
        {"\\u12", "\\u12"},
        {"\\u12G4", "\\u12G4"},
        {"\\x0041", "\\x0041"},
        {"", ""},
    };
    // An escape without four hex digits, or one that starts with \x, must come back unchanged.
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeUtil::Convert(c.in), c.out) << c.in;
    }
    EXPECT_EQ(UnicodeUtil::ConverUnicodeStringToChar("\\u4e2d"), u'\x4e2d');
    // The single-character form has no text to hand back, so a malformed escape gives the zero
    // character.
    EXPECT_EQ(UnicodeUtil::ConverUnicodeStringToChar("\\uZZ"), u'\0');
}

} // namespace
} // namespace rpg
