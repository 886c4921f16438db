/*
 * Checks the number parsers, which return nullopt for text they refuse instead of a default value.
 * Integers and floats differ on two points: integers take neither group commas nor exponents and
 * refuse values out of range, while floats accept both and turn such values into infinity or zero.
 */
#include "foundation/NumberParse.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rpg {
namespace {

constexpr auto kNone = std::nullopt;

// One sign and surrounding blanks are allowed, but the rest must be ASCII digits. Both limits of
// the type parse, and one step beyond either gives nullopt, not a wrapped or clamped value.
TEST(NumberParse, IntegersArePlainDigitsWithinTheirType) {
    const struct {
        const char* text;
        std::optional<std::int32_t> value;
    } cases[] = {
        {" 42\t", 42},
        {"+7", 7},
        {"-0", 0},
        {"2147483647", 2147483647},
        {"-2147483648", std::numeric_limits<std::int32_t>::min()},
        {"2147483648", kNone},
        {"-2147483649", kNone},
        {"99999999999999999999", kNone},
        {"1.0", kNone},
        {"1e3", kNone},
        {"1,000", kNone},
        {"", kNone},
        {"  ", kNone},
        {"-", kNone},
        {"1 2", kNone},
        {"0x10", kNone},
        {"+-1", kNone},
        {"\xEF\xBC\x91", kNone}, // a full-width digit one
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseInt32(c.text), c.value) << '"' << c.text << '"';
    }
    EXPECT_EQ(ParseInt64("-9223372036854775808"), std::numeric_limits<std::int64_t>::min());
    EXPECT_EQ(ParseInt64("9223372036854775808"), kNone);
}

TEST(NumberParse, UnsignedIntegersTakeNoNegativeValue) {
    EXPECT_EQ(ParseUInt32("4294967295"), 4294967295u);
    EXPECT_EQ(ParseUInt32("4294967296"), kNone);
    EXPECT_EQ(ParseUInt32("-1"), kNone);
    // A minus sign alone is no reason to refuse: -0 has the value 0, which fits.
    EXPECT_EQ(ParseUInt32("-0"), 0u);
    EXPECT_EQ(ParseUInt32(" +12 "), 12u);
    EXPECT_EQ(ParseUInt64("18446744073709551615"), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(ParseUInt64("18446744073709551616"), kNone);
}

// Commas are dropped between digits before the point without checking group size, so 1,2 reads as
// 12. A leading comma or one after the point is refused, as is an exponent without digits.
TEST(NumberParse, FloatsAllowPointExponentGroupsAndNames) {
    const float inf = std::numeric_limits<float>::infinity();
    const struct {
        const char* text;
        std::optional<float> value;
    } cases[] = {
        {"2.7", 2.7f},        {" -1.5e3 ", -1500.0f},
        {".5", 0.5f},         {"5.", 5.0f},
        {"1,000.5", 1000.5f}, {"1,2", 12.0f},
        {"3E+2", 300.0f},     {"0.1", 0.1f},
        {"Infinity", inf},    {"-infinity", -inf},
        {"1e40", inf},        {"-1e40", -inf},
        {"1e-50", 0.0f},      {"0e999999999999", 0.0f},
        {",5", kNone},        {"1.2.3", kNone},
        {"e5", kNone},        {"1e", kNone},
        {"1e+", kNone},       {"inf", kNone},
        {"0x1p3", kNone},     {"", kNone},
        {" ", kNone},         {"1_0", kNone},
        {"1.5f", kNone},      {".", kNone},
        {"1,000.5,0", kNone},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseFloat(c.text), c.value) << '"' << c.text << '"';
    }
    // NaN is unequal even to itself, so it cannot sit in the table above.
    const auto nan = ParseFloat(" NaN ");
    ASSERT_TRUE(nan.has_value());
    EXPECT_TRUE(std::isnan(*nan));
    EXPECT_EQ(ParseDouble("0.1"), 0.1) << "a double reads at its own precision";
    EXPECT_EQ(ParseDouble("1e400"), std::numeric_limits<double>::infinity());
    EXPECT_EQ(ParseDouble("1e-400"), 0.0);
}

} // namespace
} // namespace rpg
