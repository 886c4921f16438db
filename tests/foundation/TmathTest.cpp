/*
 * Checks how Tmath rounds: floatRemoveTail keeps three decimals and floatChangeTail two, and an
 * exact tie goes to the even last digit.
 */
#include "foundation/Tmath.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

class TmathTest : public rpgtest::FoundationTest {};

TEST_F(TmathTest, FloatTailsRoundHalfToEven) {
    EXPECT_FLOAT_EQ(Tmath::floatRemoveTail(1.23456f), 1.235f);
    // 0.0625 is exact in binary, hence a true tie: 62.5 thousandths become 62, not 63.
    EXPECT_FLOAT_EQ(Tmath::floatRemoveTail(0.0625f), 0.062f);
    EXPECT_FLOAT_EQ(Tmath::floatChangeTail(0.125f), 0.12f);
    EXPECT_FLOAT_EQ(Tmath::floatChangeTail(0.375f), 0.38f);
    EXPECT_FLOAT_EQ(Tmath::floatChangeTail(-1.006f), -1.01f);
}

} // namespace
} // namespace rpg
