// Outside JSON text: every failure is a clear message naming file, place and key, never an
// exception or a stack overflow.
#include <cstdint>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "platform/engine/JsonText.h"

namespace engine {
namespace {

using ::testing::HasSubstr;

// Nested(2) gives "[[1]]": valid JSON whose nesting equals depth, so the limit can be hit exactly.
std::string Nested(std::size_t depth, const std::string& inner = "1") {
    return std::string(depth, '[') + inner + std::string(depth, ']');
}

TEST(JsonTextTest, FailuresNameTheFileThePlaceAndTheKey) {
    struct Case {
        const char* what;
        std::string text;
        // Fragments that must all occur in the error text, so a case can pin the key without
        // fixing the exact column.
        std::vector<std::string> message;
    };
    // In {"a": 1e999} the number starts at the seventh character, so columns count from 1 and
    // point at the start of the value. Of the two depth cases, the first is one level past the
    // limit, and the second is deep enough to endanger the stack of a recursive parser.
    const Case cases[] = {
        {"number too large",
         R"({"a": 1, "screen": {"dpi": 1e999}})",
         {"host.json: line 1, column ", "at \"screen.dpi\"", "number out of range: 1e999"}},
        {"the number's own column", "{\"a\": 1e999}", {"line 1, column 7, at \"a\": number out of range"}},
        {"number too small",
         "{\n  \"list\": [0, -1e400]\n}",
         {"host.json: line 2, column ", "at \"list[1]\"", "number out of range: -1e400"}},
        {"in an array of objects",
         R"({"objects": [{}, {"children": [{"x": 2e308}]}]})",
         {"at \"objects[1].children[0].x\"", "out of range"}},
        {"cut short", R"({"content": )", {"host.json: line 1, column ", "not valid JSON"}},
        {"trailing text", R"({"a": 1} x)", {"not valid JSON"}},
        {"empty", "", {"host.json: ", "not valid JSON"}},
        {"not UTF-8", "{\"a\": \"\xff\"}", {"not valid JSON"}},
        {"too deep", Nested(kJsonMaxDepth + 1), {"host.json: nested deeper than 256 levels"}},
        {"far too deep", Nested(100000), {"nested deeper than 256 levels"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        EXPECT_FALSE(ParseJsonText(c.text, "host.json", &error));
        for (const std::string& part : c.message) EXPECT_THAT(error, HasSubstr(part));
    }
}

TEST(JsonTextTest, ValidTextGivesTheSameDocumentAsTheLibrary) {
    // The value of "c" is 2^64 - 1, which fits an unsigned but not a signed 64-bit integer.
    // Nested(kJsonMaxDepth) is the deepest text still accepted, the counterpart of the "too deep"
    // case above.
    const std::string texts[] = {
        R"({"a": [1, -2, 3.5, "x", true, null, {"b": {}}], "c": 18446744073709551615, "a2": []})",
        R"([{"k": 1, "k": 2}])", // the last of two equal keys, as the library keeps it
        "\"text\"",
        "0",
        Nested(kJsonMaxDepth),
    };
    for (const std::string& text : texts) {
        // The nested text runs to hundreds of brackets, so the trace shows just its beginning.
        SCOPED_TRACE(text.substr(0, 60));
        std::string error;
        const auto parsed = ParseJsonText(text, "x", &error);
        ASSERT_TRUE(parsed) << error;
        EXPECT_EQ(*parsed, nlohmann::json::parse(text));
    }
}

TEST(JsonTextTest, IntegersOutsideSixtyFourSignedBitsAreNotIntegers) {
    using nlohmann::json;
    EXPECT_EQ(JsonInteger(json::parse("9223372036854775807")), INT64_MAX);
    EXPECT_EQ(JsonInteger(json::parse("-9223372036854775808")), INT64_MIN);
    // 2^63, one more than the largest signed value, must be refused and not wrap to a negative
    // number.
    EXPECT_FALSE(JsonInteger(json::parse("9223372036854775808")));
    EXPECT_FALSE(JsonInteger(json::parse("18446744073709551615")));
    // The way the number is written decides: 1.0 is parsed as floating point and is no integer
    // even though its value is whole.
    EXPECT_FALSE(JsonInteger(json::parse("1.0")));
    EXPECT_FALSE(JsonInteger(json::parse("\"1\"")));
    // As a double both sides round to 2^64, so the comparison is exact although the integer itself
    // is not representable.
    EXPECT_EQ(JsonNumber(json::parse("18446744073709551615")), 18446744073709551615.0);
    EXPECT_EQ(JsonNumber(json::parse("-2.5")), -2.5);
    EXPECT_FALSE(JsonNumber(json::parse("null")));
}

} // namespace
} // namespace engine
