/*
 * Checks the LinqS list helpers on short string vectors, including counts that reach past either
 * end.
 */
#include "foundation/LinqS.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace rpg {
namespace {

using Strings = std::vector<std::string>;

class LinqSTest : public rpgtest::FoundationTest {};

TEST_F(LinqSTest, Ranges) {
    const Strings ab = {"a", "b"};
    // Take fills up to the requested count with default values, so three from two elements ends in
    // an empty string.
    EXPECT_EQ(LinqS::Take(ab, 3), (Strings{"a", "b", ""}));
    EXPECT_EQ(LinqS::Take(ab, 1), (Strings{"a"}));
    EXPECT_EQ(LinqS::Skip(ab, 1), (Strings{"b"}));
    EXPECT_EQ(LinqS::Skip(ab, 2), Strings{});
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
    EXPECT_EQ(LinqS::Skip(ab, 3), Strings{});
    EXPECT_EQ(LinqS::Take(ab, -1), Strings{});
    // Skipping exactly the size is no error; skipping 3 of 2 and taking -1 log one each.
    EXPECT_EQ(log.Count(engine::LogType::Error), 2);
    EXPECT_EQ(LinqS::Where(ab, [](const std::string& s) { return s == "b"; }), (Strings{"b"}));
    EXPECT_TRUE(LinqS::Contains<std::string>(ab, "a"));
    EXPECT_FALSE(LinqS::Contains<std::string>({}, "a"));
}

} // namespace
} // namespace rpg
