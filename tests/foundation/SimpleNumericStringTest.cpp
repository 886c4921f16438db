/*
 * Checks that GetNumeric writes zero, small numbers, 239, 240, -1 and the largest int just as
 * std::to_string does.
 */
#include "foundation/SimpleNumericString.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

class SimpleNumericStringTest : public rpgtest::FoundationTest {};

TEST_F(SimpleNumericStringTest, NumericTexts) {
    for (int v : {0, 7, 239, 240, -1, 2147483647}) {
        EXPECT_EQ(SimpleNumericString::GetNumeric(v), std::to_string(v));
    }
}

} // namespace
} // namespace rpg
