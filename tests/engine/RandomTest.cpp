// The engine random source: a fixed sequence per seed, and ranges that keep their bounds.
#include <climits>

#include <gtest/gtest.h>

#include "platform/engine/Random.h"
#include "tests/fixtures/EngineTest.h"

namespace engine {
namespace {

using RandomTest = rpgtest::EngineTest;

// Computed independently from the xorshift128 definition; a change here breaks reproducibility.
TEST_F(RandomTest, SeedGivesTheSameSequenceEverywhere) {
    Random::InitState(12345);
    EXPECT_FLOAT_EQ(Random::value(), 0.586850703f);
    EXPECT_FLOAT_EQ(Random::value(), 0.899560571f);
    EXPECT_FLOAT_EQ(Random::value(), 0.53251642f);

    Random::InitState(12345);
    const int expected[] = {-3, 1, -3, -2, -3, -2, -2, 0};
    for (int e : expected) EXPECT_EQ(Random::Range(-3, 2), e);

    // Saving and restoring the state replays the draws.
    const Random::State saved = Random::state();
    const float a = Random::value(), b = Random::value();
    Random::set_state(saved);
    EXPECT_EQ(Random::value(), a);
    EXPECT_EQ(Random::value(), b);
}

TEST_F(RandomTest, IntegerRangeExcludesMaxAndCoversTheRest) {
    struct Case {
        int min, max, lo, hi; // every draw lies in [lo, hi]
    };
    const Case cases[] = {
        {-3, 2, -3, 1},
        {1, 2, 1, 1},
        {5, 2, 3, 5}, // reversed: (max, min]
        {7, 7, 7, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Range(" << c.min << ", " << c.max << ")");
        bool seenLo = false, seenHi = false;
        for (int i = 0; i < 2000; ++i) {
            const int v = Random::Range(c.min, c.max);
            ASSERT_GE(v, c.lo);
            ASSERT_LE(v, c.hi);
            seenLo |= v == c.lo;
            seenHi |= v == c.hi;
        }
        EXPECT_TRUE(seenLo && seenHi);
    }
    // The full span of int does not overflow.
    for (int i = 0; i < 1000; ++i) {
        const int v = Random::Range(INT_MIN, INT_MAX);
        ASSERT_LT(v, INT_MAX);
    }
}

TEST_F(RandomTest, FloatDrawsStayWithinInclusiveBounds) {
    for (int i = 0; i < 5000; ++i) {
        const float v = Random::value();
        ASSERT_GE(v, 0.0f);
        ASSERT_LE(v, 1.0f);
        const float r = Random::Range(-2.5f, 4.0f);
        ASSERT_GE(r, -2.5f);
        ASSERT_LE(r, 4.0f);
    }
    EXPECT_EQ(Random::Range(3.0f, 3.0f), 3.0f);
    // An all-zero state would stick at zero; it is refused.
    Random::set_state({0, 0, 0, 0});
    float sum = 0;
    for (int i = 0; i < 10; ++i) sum += Random::value();
    EXPECT_GT(sum, 0.0f);
}

} // namespace
} // namespace engine
