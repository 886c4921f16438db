/*
 * Pins down small text and number helpers by feeding literal inputs and comparing exact results.
 * The cases stand alone and need no call order, apart from the ticker, which accumulates time
 * between calls, and the range checks, which count logged errors as they go.
 */
#include "foundation/LinqS.h"
#include "foundation/TextHelpers.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpg {
namespace {

using Strings = std::vector<std::string>;

class TextHelpersTest : public rpgtest::FoundationTest {};

TEST_F(TextHelpersTest, UnicodeEscapes) {
    // Only four hex digits belong to an escape, so the b after 6587 stays text. The expected
    // literal is split before its b because a C++ hex escape would otherwise swallow that letter
    // as another digit.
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
    for (const auto& c : cases) {
        EXPECT_EQ(UnicodeUtil::Convert(c.in), c.out) << c.in;
    }
    EXPECT_EQ(UnicodeUtil::ConverUnicodeStringToChar("\\u4e2d"), u'\x4e2d');
    EXPECT_EQ(UnicodeUtil::ConverUnicodeStringToChar("\\uZZ"), u'\0');
}

TEST_F(TextHelpersTest, FloatTailsRoundHalfToEven) {
    EXPECT_FLOAT_EQ(Tmath::floatRemoveTail(1.23456f), 1.235f);
    // 0.0625 is exact in binary, so this is a true tie at three decimals and goes to the even
    // 0.062, not 0.063.
    EXPECT_FLOAT_EQ(Tmath::floatRemoveTail(0.0625f), 0.062f);
    EXPECT_FLOAT_EQ(Tmath::floatChangeTail(0.125f), 0.12f);
    EXPECT_FLOAT_EQ(Tmath::floatChangeTail(0.375f), 0.38f);
    EXPECT_FLOAT_EQ(Tmath::floatChangeTail(-1.006f), -1.01f);
}

TEST_F(TextHelpersTest, TickerCountsScaledFrameTime) {
    Ticker ticker;
    std::vector<bool> results;
    for (int i = 0; i < 4; ++i) {
        RunFrames(1, 0.2f);
        results.push_back(ticker.Count(0.5f));
    }
    // The sums are 0.2, 0.4 and 0.6; the third passes 0.5 and restarts from zero, so the fourth
    // leaves 0.2, not 0.3.
    EXPECT_EQ(results, (std::vector<bool>{false, false, true, false}));
    EXPECT_FLOAT_EQ(ticker.mTime, 0.2f);
    ticker.Reset();
    EXPECT_EQ(ticker.mTime, 0.0f);
}

TEST_F(TextHelpersTest, NumericTexts) {
    for (int v : {0, 7, 239, 240, -1, 2147483647}) {
        EXPECT_EQ(SimpleNumericString::GetNumeric(v), std::to_string(v));
    }
}

TEST_F(TextHelpersTest, LinqSRanges) {
    const Strings ab = {"a", "b"};
    // Taking more than there is pads with default elements, here one empty string.
    EXPECT_EQ(LinqS::Take(ab, 3), (Strings{"a", "b", ""}));
    EXPECT_EQ(LinqS::Take(ab, 1), (Strings{"a"}));
    EXPECT_EQ(LinqS::Skip(ab, 1), (Strings{"b"}));
    EXPECT_EQ(LinqS::Skip(ab, 2), Strings{});
    // Skipping exactly the whole list is still in range; the two calls below each log one error
    // and return an empty list.
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    EXPECT_EQ(LinqS::Skip(ab, 3), Strings{});
    EXPECT_EQ(LinqS::Take(ab, -1), Strings{});
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
    EXPECT_EQ(LinqS::Where(ab, [](const std::string& s) { return s == "b"; }), (Strings{"b"}));
    EXPECT_TRUE(LinqS::Contains<std::string>(ab, "a"));
    EXPECT_FALSE(LinqS::Contains<std::string>({}, "a"));
}

} // namespace
} // namespace rpg
