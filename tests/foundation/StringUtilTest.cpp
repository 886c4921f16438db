/*
 * Fixes how StringUtil reads table cells and JSON fields into lists and vectors, and how it
 * measures, cuts, trims, filters and formats UTF-8 text. Bad input is expected to give fallback
 * values, such as zero, an empty list or no value, and in some cases an entry in the fixture's
 * log. Many cases sit right at a limit, with a neighbour on either side of a character range or a
 * length, so a change in a comparison shows up here.
 */
#include "foundation/StringUtil.h"

#include "tests/fixtures/FoundationTest.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector2;
using engine::Vector3;
using Strings = std::vector<std::string>;
using Ints = std::vector<std::int32_t>;

class StringUtilTest : public rpgtest::FoundationTest {};

TEST_F(StringUtilTest, ListCellsKeepEmptyPartsAndFallBackToZero) {
    // There is one part more than there are separators, so a trailing separator adds an empty
    // part. Empty text is the exception and gives no parts at all.
    EXPECT_EQ(StringUtil::split("a;;b;", ';'), (Strings{"a", "", "b", ""}));
    EXPECT_EQ(StringUtil::split(";", ';'), (Strings{"", ""}));
    EXPECT_TRUE(StringUtil::split("", ';').empty());

    EXPECT_EQ(StringUtil::split2Int("1;2.7;x", ';'), (Ints{1, 2, 0}));
    // A part that is no integer is read as a float and cut toward zero: -2.9 gives -2, and 1e3
    // gives 1000. An empty part gives 0.
    EXPECT_EQ(StringUtil::split2Int("-2.9; 1e3 ;;99999999999", ';'), (Ints{-2, 1000, 0, 2147483647}))
        << "a part beyond the integers reads as a float and saturates";
    EXPECT_EQ(StringUtil::convert2IntList("1,2.7, 3", ','), (Ints{1, 0, 3})) << "no float fallback";
    EXPECT_EQ(StringUtil::split2Float("1.5| -2 |abc|3e2|", '|'), (std::vector<float>{1.5f, -2.0f, 0.0f, 300.0f, 0.0f}));
    EXPECT_TRUE(StringUtil::split2Int("", ';').empty());
    EXPECT_TRUE(StringUtil::split2Float("", ';').empty());
    EXPECT_TRUE(StringUtil::convert2IntList("", ';').empty());
}

TEST_F(StringUtilTest, IpTextsAreFourIntegerParts) {
    // Only the count and the integer form of the parts are checked, not their range, so 300 and -1
    // pass. "1..2.3" has four parts but one is empty, and the final dot in "1.2.3.4." adds a
    // fifth.
    const struct {
        const char* text;
        bool ip;
    } cases[] = {
        {"192.168.1.1", true}, {"300.1.1.1", true},    {" 1.2.3.4", true},  {"-1.0.0.0", true},
        {"1.2.3", false},      {"1.2.3.4.5", false},   {"a.b.c.d", false},  {"1..2.3", false},
        {"", false},           {"example.com", false}, {"1.2.3.4.", false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::isIpString(c.text), c.ip) << c.text;
    }
}

TEST_F(StringUtilTest, VectorCellsNeedTheirExactPartCount) {
    // A part that is no number becomes zero on its own, but a wrong number of parts makes the
    // whole vector zero. ";;" has the right count, with three empty parts.
    const struct {
        const char* text;
        Vector3 v;
    } cases3[] = {
        {"1;a;3", {1, 0, 3}}, {" 1.5;-2;3e1 ", {1.5f, -2, 30}}, {"1;2", {}}, {"1;2;3;4", {}}, {"", {}}, {";;", {}},
    };
    for (const auto& c : cases3) {
        const Vector3 v = StringUtil::convertVector3(c.text);
        EXPECT_TRUE(v.x == c.v.x && v.y == c.v.y && v.z == c.v.z) << c.text;
    }
    const Vector2 v2 = StringUtil::convertVector2("1;2");
    EXPECT_TRUE(v2.x == 1 && v2.y == 2);
    EXPECT_TRUE(StringUtil::convertVector2("1;2;3") == Vector2::zero());

    // The written form reads back to the same floats.
    const Vector3 odd{0.1f, -2.5f, 1e-5f};
    // The smallest component is written with an exponent, so the reader has to accept that form
    // for the round trip to hold.
    const std::string text = StringUtil::ConvertVector2Str(odd);
    EXPECT_EQ(text, "0.1;-2.5;1E-05");
    const Vector3 back = StringUtil::convertVector3(text);
    EXPECT_TRUE(back.x == odd.x && back.y == odd.y && back.z == odd.z);
}

TEST_F(StringUtilTest, JsonVectorFieldsReadNumbersAndNumberTexts) {
    // Unlike a text cell, an array may be longer than the vector: the fourth element of "p" is
    // ignored. Its true counts as zero. An array that is too short gives the zero vector, and so
    // does a text, even one in the form of a cell.
    const auto obj = nlohmann::json::parse(R"({"p":[1,"2.5",true,4],"short":[1,2],"text":"1;2;3","two":[7,"x"]})");
    const Vector3 p = StringUtil::GetVector3Field(obj, "p");
    EXPECT_TRUE(p.x == 1 && p.y == 2.5f && p.z == 0);
    EXPECT_TRUE(StringUtil::GetVector3Field(obj, "short") == Vector3::zero());
    EXPECT_TRUE(StringUtil::GetVector3Field(obj, "text") == Vector3::zero());
    EXPECT_TRUE(StringUtil::GetVector3Field(obj, "missing") == Vector3::zero());
    // The outer value is itself an array here, so there is no field to look up.
    EXPECT_TRUE(StringUtil::GetVector3Field(nlohmann::json::array({1, 2, 3}), "p") == Vector3::zero());
    const Vector2 two = StringUtil::GetVector2Field(obj, "two");
    EXPECT_TRUE(two.x == 7 && two.y == 0);
    EXPECT_TRUE(StringUtil::GetVector2Field(nlohmann::json::parse(R"({"one":[1]})"), "one") == Vector2::zero());
}

// Display lengths count UTF-16 units with ideographs twice; a cut never splits a character.
TEST_F(StringUtilTest, DisplayLengthAndCutting) {
    const std::string mixed = "ab\xE4\xB8\xAD\xE6\x96\x87"; // "ab" and two ideographs
    // The literal is split because a hex escape takes in every hex digit after it, and b is one.
    const std::string emoji = "a\xF0\x9F\x98\x80"
                              "b"; // a character beyond U+FFFF in the middle
    // The two letters count one each and the ideographs two each, which makes 6. In the next check
    // the character beyond U+FFFF takes two UTF-16 units, which makes 1 + 2 + 1 = 4.
    EXPECT_EQ(StringUtil::GetStringByteLength(mixed), 6);
    EXPECT_EQ(StringUtil::GetStringByteLength(emoji), 4);
    EXPECT_EQ(StringUtil::GetStringByteLength("a\xFF"
                                              "b"),
              3)
        << "a broken byte counts one";
    EXPECT_EQ(StringUtil::GetStringByteLength("\xE3\x80\x80"), 1) << "U+3000 is no ideograph";
    EXPECT_EQ(StringUtil::GetStringByteLength(""), 0);

    // Whole characters are added as long as the length so far is below the count. With mixed and
    // 5, the letters and the first ideograph reach 4, so the second goes in as well and the result
    // measures 6. With emoji and 2, the letter reaches 1 and the next character is taken whole. A
    // count of zero or less gives an empty text.
    const struct {
        const std::string& text;
        int count;
        std::string cut;
    } cases[] = {
        {mixed, 3, "ab\xE4\xB8\xAD"}, // one past the count: the ideograph is whole
        {mixed, 2, "ab"},
        {mixed, 5, mixed},
        {mixed, 6, mixed},
        {mixed, 0, ""},
        {mixed, -3, ""},
        {emoji, 2, "a\xF0\x9F\x98\x80"},
        {emoji, 1, "a"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::CutOutString(c.text, c.count), c.cut) << c.count;
    }
}

TEST_F(StringUtilTest, CharacterTypes) {
    // Type 1 is an ideograph from U+4E00 to U+9FA5 with both ends included, 2 an ASCII letter, 3 a
    // digit and 0 anything else. An accented letter such as U+00E9 is therefore 0.
    const struct {
        char32_t c;
        int type;
    } cases[] = {
        {U'\x4E00', 1}, {U'\x9FA5', 1}, {U'\x9FA6', 0}, {U'\x4DFF', 0}, {U'a', 2},    {U'Z', 2},
        {U'0', 3},      {U'9', 3},      {U' ', 0},      {U'_', 0},      {U'\xE9', 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::JudgeCharType(c.c), c.type) << static_cast<unsigned>(c.c);
    }
    EXPECT_TRUE(StringUtil::JudgeString_CN_EN_NUM("ab\xE4\xB8\xAD"
                                                  "1"));
    EXPECT_FALSE(StringUtil::JudgeString_CN_EN_NUM("ab c"));
    EXPECT_FALSE(StringUtil::JudgeString_CN_EN_NUM("a\xF0\x9F\x98\x80"));
    EXPECT_FALSE(StringUtil::JudgeString_CN_EN_NUM("a\xFF"));
    // Looked at before the empty text is tried, so that the last check cannot pass on an older
    // message. It also shows that the refusals above did not log this one.
    EXPECT_FALSE(log.Has(engine::LogType::Error, "null or empty string"));
    EXPECT_FALSE(StringUtil::JudgeString_CN_EN_NUM(""));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "null or empty string:"));
}

TEST_F(StringUtilTest, TrimmingAndFiltering) {
    // Only plain spaces are removed. The tab at the end stops the trimming, so the space in front
    // of it stays too.
    EXPECT_EQ(StringUtil::TrimEdgeSpace("  a b \t"), "a b \t");
    EXPECT_EQ(StringUtil::TrimEdgeSpace("   "), "");
    EXPECT_EQ(StringUtil::Trim(" \t\xC2\xA0"
                               "a b\xE3\x80\x80\n"),
              "a b")
        << "no-break and ideographic spaces too";
    EXPECT_EQ(StringUtil::Trim("\xE4\xB8\xAD"), "\xE4\xB8\xAD");
    // A broken byte is not white space, so Trim keeps it, whereas FilterEmoji below removes such
    // bytes.
    EXPECT_EQ(StringUtil::Trim(" \xFF "), "\xFF");

    const struct {
        std::string text;
        std::string filtered;
    } cases[] = {
        {"a\xF0\x9F\x98\x80"
         "b",
         "ab"}, // beyond U+FFFF
        {"a\xEE\x80\x80"
         "b",
         "ab"}, // U+E000, private use
        {"a\xCD\xB8"
         "b",
         "ab"},                                                   // U+0378, unassigned
        {"\xE2\x9C\x82\xE2\x9E\xB0", ""},                         // U+2702 and U+27B0, the dingbat range
        {"\xE2\x9C\x81\xE2\x9E\xB1", "\xE2\x9C\x81\xE2\x9E\xB1"}, // U+2701 and U+27B1 stay
        {"x\xFF\xED\xA0\xBDy", "xy"},                             // broken bytes and an encoded surrogate
        {"\xE4\xB8\xAD\xE6\x96\x87 ok", "\xE4\xB8\xAD\xE6\x96\x87 ok"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StringUtil::FilterEmoji(c.text), c.filtered);
    }
}

TEST_F(StringUtilTest, FormatStringAndPrintLong) {
    // The float argument has to show its own short digits, 1.5, without padding or a suffix.
    const FormatArg args[] = {"a", 2, 1.5f};
    EXPECT_EQ(StringUtil::FormatString("{0} x {1} x {2}", args), "a x 2 x 1.5");
    // An empty format gives no value rather than an empty text. Index 3 is one past the last of
    // the three arguments, so formatting fails and again gives no value. The log is read after
    // both calls and does not tell which one wrote to it.
    EXPECT_EQ(StringUtil::FormatString("", args), std::nullopt);
    EXPECT_EQ(StringUtil::FormatString("{3}", args), std::nullopt);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "FormatString"));
    // The largest unsigned value lies beyond the signed range, so it would show as negative if it
    // passed through a signed type.
    EXPECT_EQ(StringUtil::PrintLong(std::numeric_limits<std::uint64_t>::max()), "18446744073709551615");
}

// Widths come from the font's metrics, which it knows only for requested characters.
TEST_F(StringUtilTest, TextWidthSumsTheFontsAdvances) {
    // In the checks below each character comes out half the font size wide.
    engine::Font font("Arial", 0.5f);
    const std::string text = "ab\xE4\xB8\xAD";
    // Three characters of 10 each make 30. The ideograph is as wide as a letter here, unlike in
    // the display length above.
    EXPECT_EQ(StringUtil::GetTextLeng(font, 20, engine::FontStyle::Normal, "widget", text), 30);
    // The six letters of "widget" at 10 each give 60.
    EXPECT_EQ(StringUtil::GetTextLeng(font, 20, engine::FontStyle::Bold, "widget", ""), 60)
        << "an empty text measures the widget's own";
    // Size 0 now stands for 10, so three characters of 5 make 15.
    font.set_fontSize(10);
    EXPECT_EQ(StringUtil::GetTextLeng(font, 0, engine::FontStyle::Normal, "", "abc"), 15)
        << "size 0 is the font's size";
    // With both texts empty there is nothing to fall back on, and the width is 0.
    EXPECT_EQ(StringUtil::GetTextLeng(font, 20, engine::FontStyle::Normal, "", ""), 0);
}

} // namespace
} // namespace rpg
