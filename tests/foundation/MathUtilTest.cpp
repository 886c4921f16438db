/*
 * Checks the vector, rectangle and rounding helpers of MathUtil with fixed inputs and no fixture.
 * Exact comparison is used where the inputs give exact float results, and a tolerance where
 * rotation or decimal fractions bring rounding in. Many cases sit right on a bound, because
 * whether the bound itself counts differs from helper to helper.
 */
#include "foundation/MathUtil.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rpg {
namespace {

using engine::Rect;
using engine::Vector2;
using engine::Vector3;
using engine::Vector4;

// Compares without tolerance, so it suits only results that floats hold exactly.
bool Same(Vector3 a, Vector3 b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

TEST(MathUtil, LerpClampsItsFactor) {
    const Vector3 l{1, 2, 3};
    const Vector3 r{5, -2, 7};
    const struct {
        // Factors outside 0 to 1 give the nearer end. At 0.25, x is 1 + 0.25 * 4 = 2, y is 2 -
        // 0.25 * 4 = 1 and z is 3 + 0.25 * 4 = 4.
        float t;
        Vector3 expected;
    } cases[] = {{1.5f, r}, {1.0f, r}, {-1.0f, l}, {0.0f, l}, {0.25f, {2, 1, 4}}};
    for (const auto& c : cases) {
        EXPECT_TRUE(Same(MathUtil::Lerp(l, r, c.t), c.expected)) << c.t;
    }
    const Vector2 l2 = MathUtil::Lerp(Vector2{0, 4}, Vector2{2, 0}, 9.0f);
    EXPECT_TRUE(l2.x == 2 && l2.y == 0);
    const Vector4 l4 = MathUtil::Lerp(Vector4{0, 0, 0, 0}, Vector4{4, 4, 4, 8}, 0.5f);
    EXPECT_TRUE(l4.x == 2 && l4.w == 4);
    const Vector4 back = MathUtil::Lerp(Vector4{1, 1, 1, 1}, Vector4{4, 4, 4, 8}, -2.0f);
    EXPECT_TRUE(back.x == 1 && back.w == 1);
}

TEST(MathUtil, TolerantComparisons) {
    EXPECT_TRUE(MathUtil::FEqual(1.0f, 1.5f, 0.5f)) << "the bound is included";
    EXPECT_FALSE(MathUtil::FEqual(1.0f, 1.5001f, 0.5f));
    // The tolerance applies to each axis alone: x and y are both 0.5 off, which passes although
    // the distance is about 0.71.
    EXPECT_TRUE(MathUtil::FEqual(Vector3{1, 2, 3}, Vector3{1.5f, 1.5f, 3}, 0.5f));
    EXPECT_FALSE(MathUtil::FEqual(Vector3{1, 2, 3}, Vector3{1, 2, 3.6f}, 0.5f));
    EXPECT_TRUE(MathUtil::FEqual(Vector3{0, 0, 0}, Vector3{1, 2, 0}, Vector3{1, 2, 0}));
    EXPECT_FALSE(MathUtil::FEqual(Vector3{0, 0, 0}, Vector3{1, 2, 0}, Vector3{2, 1, 0})) << "each axis its own";
    // Height is left out, so y may differ by 200.
    EXPECT_TRUE(MathUtil::FEqualXZ(Vector3{1, 100, 1}, Vector3{1, -100, 1.1f}, 0.2f));
    EXPECT_FALSE(MathUtil::FEqualXZ(Vector3{1, 0, 1}, Vector3{1.3f, 0, 1}, 0.2f));
    EXPECT_FALSE(MathUtil::CloseTo(Vector3{0, 0, 0}, Vector3{0, 0.001f, 0})) << "strictly closer";
    // Each axis is below 0.001 although the distance is about 0.0016, so this too is a test per
    // axis.
    EXPECT_TRUE(MathUtil::CloseTo(Vector3{0, 0, 0}, Vector3{0.0009f, -0.0009f, 0.0009f}));
}

// Rectangles are given as x, y, width and height. Touching edges share no area and do not count,
// while the corner at 1.9 leaves an overlap of 0.1 by 0.1.
TEST(MathUtil, OverlapNeedsPositiveArea) {
    const Rect a{0, 0, 2, 2};
    const struct {
        Rect b;
        bool overlap;
    } cases[] = {
        {{2, 0, 2, 2}, false},                                  // shares the right edge
        {{0, -2, 2, 2}, false},                                 // shares the bottom edge
        {{1.9f, 1.9f, 1, 1}, true}, {{0.5f, 0.5f, 1, 1}, true}, // inside
        {{-1, -1, 4, 4}, true},                                 // around
        {{3, 3, 1, 1}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(MathUtil::IsOverlap(a, c.b), c.overlap) << c.b.x << "," << c.b.y;
        EXPECT_EQ(MathUtil::IsOverlap(c.b, a), c.overlap) << "symmetric";
    }
}

TEST(MathUtil, RotateRoundTurnsAboutTheCentre) {
    // The point lies one unit along x from the centre; a quarter turn about up moves that offset
    // to -z, so z goes from 1 to 0.
    const Vector3 turned = MathUtil::RotateRound(Vector3{2, 5, 1}, Vector3{1, 5, 1}, Vector3::up(), 90.0f);
    EXPECT_NEAR(turned.x, 1.0f, 1e-5f);
    EXPECT_NEAR(turned.y, 5.0f, 1e-5f);
    EXPECT_NEAR(turned.z, 0.0f, 1e-5f);
    const Vector3 same = MathUtil::RotateRound(Vector3{3, 4, 5}, Vector3{3, 4, 5}, Vector3::forward(), 33.0f);
    EXPECT_TRUE(Same(same, Vector3{3, 4, 5}));
}

// Up to the next hundredth for positive values, toward zero for negative ones, without
// turning float noise of an exact hundredth into one more.
TEST(MathUtil, ConverFloatRoundToHundredths) {
    // For example, 1.231 is 123.1 hundredths and goes up to 124, while -1.231 is -123.1 and goes
    // to -123.
    const struct {
        float in;
        float out;
    } cases[] = {
        {1.231f, 1.24f},
        {-1.231f, -1.23f},
        {1.2f, 1.2f},
        {1.23f, 1.23f},
        {0.29f, 0.29f},
        {0.999f, 1.0f},
        {0.001f, 0.01f},
        {-0.001f, 0.0f},
        {0.0f, 0.0f},
        {2.5f, 2.5f},
        {12345.678f, 12345.68f},
        // Hundredths whose float lies just below (or, negative, just above) them stay as they are.
        {4.18f, 4.18f},
        {-0.53f, -0.53f},
        {0.57f, 0.57f},
        {-4.18f, -4.18f},
        {-1234.57f, -1234.57f},
        {1234.57f, 1234.57f},
        {-1.239f, -1.23f},
        {4.181f, 4.19f},
    };
    for (const auto& c : cases) {
        float v = c.in;
        MathUtil::ConverFloatRound(v);
        EXPECT_FLOAT_EQ(v, c.out) << c.in;
    }
    float inf = std::numeric_limits<float>::infinity();
    MathUtil::ConverFloatRound(inf);
    EXPECT_TRUE(std::isinf(inf));
}

} // namespace
} // namespace rpg
