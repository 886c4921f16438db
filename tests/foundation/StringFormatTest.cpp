/*
 * Tables of formats, values and expected texts fix what StringFormat writes for placeholders,
 * alignment, standard and custom number formats and default texts. Integer, floating-point and
 * custom cases pass through ExpectAll, which hands over one argument and demands success. Failures
 * come back as an error code and a message in the FormatResult, so malformed input is checked
 * without exceptions. Default texts are also parsed again with ReadBack to show that no value is
 * lost.
 */
#include "foundation/StringFormat.h"

#include <gtest/gtest.h>

#include <charconv>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace rpg {
namespace {

// Each case has a single argument, so its format can refer only to {0}. The argument keeps the
// type it was written with, which matters in hexadecimal: -1 gives 8 digits as an int and 16 as an
// int64.
struct Case {
    const char* format;
    FormatArg arg;
    const char* expected;
};

void ExpectAll(std::initializer_list<Case> cases) {
    for (const auto& c : cases) {
        // The span covers just the argument inside the row. The format is printed with each
        // failure, since all rows share the same source line.
        const FormatResult r = StringFormat::FormatArgs(c.format, std::span<const FormatArg>(&c.arg, 1));
        EXPECT_TRUE(r.ok()) << c.format << ": " << r.Message();
        EXPECT_EQ(r.text, c.expected) << c.format;
    }
}

TEST(StringFormat, PlaceholdersAlignmentAndBraces) {
    EXPECT_EQ(StringFormat::Format("{0} x {1}", "a", "b").text, "a x b");
    EXPECT_EQ(StringFormat::Format("{1}{0}{1}", 1, 2).text, "212");
    // Doubled braces stand for literal ones. "{{0}}" therefore never touches the argument, while
    // "{{{0}}}" is a literal brace, a placeholder and a literal brace, which gives {7}.
    EXPECT_EQ(StringFormat::Format("{{0}} {{{0}}} }}", 7).text, "{0} {7} }");
    // A positive width pads on the left and a negative one on the right. "ab" already fills a
    // width of 2 and stays as it is.
    EXPECT_EQ(StringFormat::Format("[{0,5}][{0,-5}][{0,2}]", "ab").text, "[   ab][ab   ][ab]");
    // Spaces around the index and the width are accepted. D2 turns 3 into "03" first, and the
    // width of -4 then adds two spaces after it.
    EXPECT_EQ(StringFormat::Format("{0 , -4 :D2}|", 3).text, "03  |");
    EXPECT_EQ(StringFormat::Format("[{0,4}]", "\xC3\xA9").text, "[   \xC3\xA9]") << "pads by characters, not bytes";
    EXPECT_EQ(StringFormat::Format("{0}:{1}", true, false).text, "True:False");
    EXPECT_EQ(StringFormat::Format("<{0}>", nullptr).text, "<>");
    EXPECT_EQ(StringFormat::Format("{0:D2}", "text").text, "text") << "texts ignore the format";
    EXPECT_EQ(StringFormat::Format("no placeholders").text, "no placeholders");
    EXPECT_EQ(StringFormat::Format("{0:d4}-{1:d2}-{2:d2} {3:d2}:{4:d2}:{5:d2}", 2024, 3, 5, 14, 3, 7).text,
              "2024-03-05 14:03:07");
    EXPECT_EQ(StringFormat::Format("0x{0:X4}", std::uint16_t{0x41}).text, "0x0041");
    // The percent sign stands outside the placeholder, so it is plain text and nothing is
    // multiplied by 100. The half in 45.5 rounds away from zero.
    EXPECT_EQ(StringFormat::Format("{0:F0}%", 45.5).text, "46%");
    EXPECT_EQ(StringFormat::Format("{0}[{1:d}]{2}", "name", 3, ",").text, "name[3],");

    const std::vector<std::string> params = {"x", "y"};
    const FormatArg args[] = {params[0], params[1]};
    EXPECT_EQ(StringFormat::FormatArgs("{1}{0}", args).text, "yx");
}

TEST(StringFormat, MalformedTextsAndMissingArgumentsAreReported) {
    // Each row is given two arguments, so index 2 is the first one missing. An index too large for
    // an int counts as missing too, not as malformed. In the last row X2 suits the integer 5, and
    // it is R on the integer 6 that is refused.
    const struct {
        const char* format;
        FormatError error;
    } cases[] = {
        {"{", FormatError::BadFormat},
        {"}", FormatError::BadFormat},
        {"a {0", FormatError::BadFormat},
        {"{x}", FormatError::BadFormat},
        {"{-1}", FormatError::BadFormat},
        {"{0,}", FormatError::BadFormat},
        {"{0,-}", FormatError::BadFormat},
        {"{0,x}", FormatError::BadFormat},
        {"{0:D2", FormatError::BadFormat},
        {"{0:{}", FormatError::BadFormat},
        {"{0 1}", FormatError::BadFormat},
        {"{2}", FormatError::MissingArgument},
        {"{0}{2}", FormatError::MissingArgument},
        {"{99999999999}", FormatError::MissingArgument},
        {"{0:Q}", FormatError::BadSpecifier},
        {"{0,3:X2} and {1:R}", FormatError::BadSpecifier},
    };
    for (const auto& c : cases) {
        const FormatResult r = StringFormat::Format(c.format, 5, 6);
        EXPECT_EQ(r.error, c.error) << c.format;
        // No partial text may remain: "{0}{2}" fails at its second placeholder, and the 5 already
        // written for the first must not show.
        EXPECT_TRUE(r.text.empty()) << c.format;
        EXPECT_FALSE(r.Message().empty()) << c.format;
    }
    EXPECT_EQ(StringFormat::Format("{0}").error, FormatError::MissingArgument);
    // X and D apply to integers only, so a double and a float are both refused.
    EXPECT_EQ(StringFormat::Format("{0:X}", 1.5).error, FormatError::BadSpecifier);
    EXPECT_EQ(StringFormat::Format("{0:D}", 1.5f).error, FormatError::BadSpecifier);
}

TEST(StringFormat, StandardFormatsOfIntegers) {
    // The precision of D counts digits without the sign, so -5 becomes -05. Hexadecimal follows
    // the width of the argument's type, which makes an int16 of -2 read FFFE. N without a
    // precision shows two decimals. E writes at least three exponent digits and G at least two: G2
    // rounds 255 to 2.6E+02. The smallest int64 is included because its magnitude does not fit in
    // the signed type.
    ExpectAll({
        {"{0:D2}", 5, "05"},
        {"{0:D2}", -5, "-05"},
        {"{0:D}", 0, "0"},
        {"{0:d4}", 123456, "123456"},
        {"{0:X}", 255, "FF"},
        {"{0:x}", 255, "ff"},
        {"{0:X8}", 0xBEEF, "0000BEEF"},
        {"{0:X}", -1, "FFFFFFFF"},
        {"{0:X}", std::int64_t{-1}, "FFFFFFFFFFFFFFFF"},
        {"{0:X}", std::int16_t{-2}, "FFFE"},
        {"{0:N0}", 1234567, "1,234,567"},
        {"{0:N}", -1234, "-1,234.00"},
        {"{0:F2}", 7, "7.00"},
        {"{0:E2}", 12345, "1.23E+004"},
        {"{0:G}", std::numeric_limits<std::int64_t>::min(), "-9223372036854775808"},
        {"{0:G2}", 255, "2.6E+02"},
        {"{0:P0}", 3, "300 %"},
        {"{0}", std::numeric_limits<std::uint64_t>::max(), "18446744073709551615"},
    });
}

TEST(StringFormat, StandardFormatsOfFloatingPoint) {
    // Default text turns to an exponent at 1E+15 for a double and 1E+07 for a float, and below
    // 0.0001. A result that is zero or rounds to zero loses its minus sign, as -0.001 does under
    // F2. NaN and the infinities ignore the precision. 2.345 is stored slightly above the midpoint
    // and gives 2.35, while 1.005 is stored slightly below and gives 1.00.
    ExpectAll({
        {"{0}", 0.1 + 0.2, "0.30000000000000004"},
        {"{0:R}", 0.1 + 0.2, "0.30000000000000004"},
        {"{0}", 1e15, "1E+15"},
        {"{0}", 123456789012345.0, "123456789012345"},
        {"{0}", 0.0001, "0.0001"},
        {"{0}", 0.00001, "1E-05"},
        {"{0}", -0.0, "0"},
        {"{0}", 0.1f, "0.1"},
        {"{0}", 1e7f, "1E+07"},
        {"{0}", 3.14159265f, "3.1415927"},
        {"{0:R}", 3.14159265f, "3.1415927"},
        {"{0:F2}", 2.345, "2.35"},
        {"{0:F2}", 0.125, "0.13"},
        {"{0:F2}", 1.005, "1.00"},
        {"{0:F0}", 2.5, "3"},
        {"{0:F0}", -2.5, "-3"},
        {"{0:F2}", -0.001, "0.00"},
        {"{0:F}", 1.0f, "1.00"},
        {"{0:N2}", -1234567.891, "-1,234,567.89"},
        {"{0:E}", 1234.5678, "1.234568E+003"},
        {"{0:e1}", 0.00012, "1.2e-004"},
        {"{0:G3}", 1234.5678, "1.23E+03"},
        {"{0:P1}", 0.1234, "12.3 %"},
        {"{0:F2}", std::numeric_limits<double>::quiet_NaN(), "NaN"},
        {"{0}", -std::numeric_limits<float>::infinity(), "-Infinity"},
        {"{0:N0}", std::numeric_limits<double>::infinity(), "Infinity"},
    });
}

// A 0 in a custom format always writes a digit, while # writes one only where it is needed, so
// #.## turns zero into an empty text. D100 is read as a custom format here: D and 1 are literal
// text and 00 writes 5 as 05, which makes D105.
TEST(StringFormat, CustomFormats) {
    // A comma between digit places groups thousands, but each comma after the last one divides by
    // 1000: 1234567 becomes 1235 with one and 1.2 with two. A percent sign multiplies by 100 and a
    // per mille sign by 1000. Sections apply to positive, negative and zero values in turn. A
    // value that rounds to zero, such as -0.001, takes the third section, or the first if there is
    // no third. An empty second section falls back to the first and keeps the minus sign.
    ExpectAll({
        {"{0:0.00}", 3.14159, "3.14"},
        {"{0:0.00}", 2.0, "2.00"},
        {"{0:0.00}", -0.004, "0.00"},
        {"{0:0.##}", 2.5, "2.5"},
        {"{0:#.##}", 0.0, ""},
        {"{0:#.##}", 0.125, ".13"},
        {"{0:.00}", 12.5, "12.50"},
        {"{0:00}", 7, "07"},
        {"{0:00}", 2.5, "03"},
        {"{0:#,##0}", 1234567, "1,234,567"},
        {"{0:#,##0.00}", -1234.5, "-1,234.50"},
        {"{0:0,}", 1234567, "1235"},
        {"{0:0,,.0}", 1234567, "1.2"},
        {"{0:0%}", 0.256, "26%"},
        {"{0:0.0\xE2\x80\xB0}", 0.0125, "12.5\xE2\x80\xB0"},
        {"{0:(###) ###-####}", std::int64_t{5551234567}, "(555) 123-4567"},
        {"{0:0.00;(0.00);'zero'}", -3.5, "(3.50)"},
        {"{0:0.00;(0.00);'zero'}", 0, "zero"},
        {"{0:0.00;(0.00);'zero'}", -0.001, "zero"},
        {"{0:0.00;(0.00)}", -0.001, "0.00"},
        {"{0:0.00;}", -2.0, "-2.00"},
        {"{0:'#'0 \\# \"x\"}", 4, "#4 # x"},
        {"{0:0.0E+00}", 12345.0, "1.2E+04"},
        {"{0:0.###E0}", 0.000123, "1.23E-4"},
        {"{0:D100}", 5, "D105"},
    });
}

TEST(StringFormat, DefaultTextOfNumbers) {
    EXPECT_EQ(StringFormat::DefaultText(1.000244140625), "1.000244140625");
    EXPECT_EQ(StringFormat::DefaultText(2.0), "2");
    EXPECT_EQ(StringFormat::DefaultText(1.23f), "1.23");
    // Needs all eight of its digits, so it stays in plain notation, although the smaller 1e7f is
    // written 1E+07 above.
    EXPECT_EQ(StringFormat::DefaultText(16777216.0f), "16777216");
    // FormatValue takes the bare specifier, without braces or index.
    EXPECT_EQ(StringFormat::FormatValue(FormatArg(12), "D3").text, "012");
    EXPECT_EQ(StringFormat::FormatValue(FormatArg(1.5), "X").error, FormatError::BadSpecifier);
}

// Precision formats see the exact binary value: a midpoint of its decimal expansion rounds away
// from zero, and a value stored just below a midpoint rounds down.
TEST(StringFormat, PrecisionFormatsRoundTheExactValue) {
    // 0.375 is held exactly, so it is a true midpoint and goes up to 0.38. 2.675 is held as
    // 2.67499..., so it goes down to 2.67. The float 0.1f is held as 0.10000000149..., which shows
    // at nine decimals. For P0 the scaling comes first: 0.125 becomes 12.5 and then 13.
    ExpectAll({
        {"{0:F2}", 0.375, "0.38"},
        {"{0:F2}", 2.675, "2.67"},
        {"{0:F2}", -2.675, "-2.67"},
        {"{0:0.00}", 1.005, "1.00"},
        {"{0:N0}", -0.5, "-1"},
        {"{0:N1}", 1234.25, "1,234.3"},
        {"{0:F1}", 0.25f, "0.3"},
        {"{0:F9}", 0.1f, "0.100000001"},
        {"{0:0.000000000}", 0.1f, "0.100000001"},
        {"{0:E20}", 0.1, "1.00000000000000005551E-001"},
        {"{0:G17}", 0.1, "0.10000000000000001"},
        {"{0:P0}", 0.125, "13 %"},
    });
}

// Parses straight into F, so a float text is rounded to a float and not to a double first. If
// nothing can be parsed, the value stays zero and the comparison fails for any case that is not
// zero.
template <typename F> F ReadBack(const std::string& text) {
    F value{};
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

// The default text is the shortest text that reads back to the same value, in the general layout.
TEST(StringFormat, DefaultTextIsTheShortestRoundTrip) {
    const struct {
        double value;
        const char* text;
    } doubles[] = {
        {0.1, "0.1"},       {1.0 / 3.0, "0.3333333333333333"},
        {1e21, "1E+21"},    {123456789012345678.0, "1.2345678901234568E+17"},
        {5e-324, "5E-324"}, {std::numeric_limits<double>::max(), "1.7976931348623157E+308"},
        {-0.0, "0"},
    };
    for (const auto& c : doubles) {
        const std::string text = StringFormat::DefaultText(c.value);
        EXPECT_EQ(text, c.text);
        // The row for -0.0 passes although its sign is gone from the text, because 0 and -0.0
        // compare equal.
        EXPECT_EQ(ReadBack<double>(text), c.value) << text;
    }
    // Floats need their own table, as fewer digits tell them apart: 123456789.0f is held as
    // 123456792 and eight digits are enough to find it again. The smallest denormal needs only
    // one.
    const struct {
        float value;
        const char* text;
    } floats[] = {
        {0.1f, "0.1"},
        {123456789.0f, "1.2345679E+08"},
        {std::numeric_limits<float>::max(), "3.4028235E+38"},
        {std::numeric_limits<float>::denorm_min(), "1E-45"},
        {-1.5e-7f, "-1.5E-07"},
    };
    for (const auto& c : floats) {
        const std::string text = StringFormat::DefaultText(c.value);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(ReadBack<float>(text), c.value) << text;
    }
    // Widening 0.2f to a double before formatting would show 0.20000000298023224.
    EXPECT_EQ(StringFormat::Format("{0};{1}", 0.2f, 0.2).text, "0.2;0.2") << "a float shows its own digits";
}

} // namespace
} // namespace rpg
