/*
 * Checks conversions and integer arithmetic that have a defined result for every input tested
 * here, including those where plain C++ would be undefined. Conversions from floating point
 * saturate at the limits of the target type, the Wrap functions keep the low bits, and the
 * Saturating functions stop at the bounds.
 */
#include "foundation/NumericUtil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace rpg {
namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr std::int32_t kI32Max = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t kI32Min = std::numeric_limits<std::int32_t>::min();
constexpr std::int64_t kI64Max = std::numeric_limits<std::int64_t>::max();
constexpr std::int64_t kI64Min = std::numeric_limits<std::int64_t>::min();

struct TruncCase {
    double in;
    std::int32_t to32;
    std::int64_t to64;
};

// The fraction is cut first, so 2147483647.9 still fits 32 bits while 2147483648.0 is clamped. The
// literal 9007199254740993.0 is already 9007199254740992 as a double, since 53 bits cannot hold
// it.
TEST(NumericUtil, TruncationSaturatesAndMapsNaNToZero) {
    const TruncCase cases[] = {
        {0.0, 0, 0},
        {-0.0, 0, 0},
        {1.9, 1, 1},
        {-1.9, -1, -1},
        {kNaN, 0, 0},
        {kInf, kI32Max, kI64Max},
        {-kInf, kI32Min, kI64Min},
        {2147483647.9, kI32Max, 2147483647},
        {2147483648.0, kI32Max, 2147483648LL},
        {-2147483648.9, kI32Min, -2147483648LL},
        {-2147483649.0, kI32Min, -2147483649LL},
        {9223372036854775808.0, kI32Max, kI64Max},
        {-9223372036854775808.0, kI32Min, kI64Min},
        {-1e300, kI32Min, kI64Min},
        {9007199254740993.0, kI32Max, 9007199254740992LL},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(TruncateToInt32(c.in), c.to32);
        EXPECT_EQ(TruncateToInt64(c.in), c.to64);
    }
    EXPECT_EQ(TruncateToInt32(std::numeric_limits<float>::quiet_NaN()), 0);
    EXPECT_EQ(TruncateToInt64(3.0e38f), kI64Max);
    EXPECT_EQ(TruncateToInt32(-2.5f), -2);
}

// A tie goes to the even neighbour: 1.5 and 2.5 both give 2. The expected -0.0 compares equal to
// 0.0, so the sign of zero is not tested.
TEST(NumericUtil, RoundsHalfToEven) {
    const struct {
        double in;
        double out;
    } cases[] = {{0.5, 0.0}, {1.5, 2.0}, {2.5, 2.0}, {-0.5, -0.0}, {-1.5, -2.0}, {-2.5, -2.0}, {2.5000001, 3.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(RoundHalfEven(c.in), c.out);
    }
    EXPECT_EQ(RoundHalfEven(3.5f), 4.0f);
    EXPECT_EQ(RoundToInt32(2.5), 2);
    EXPECT_EQ(RoundToInt32(1e20), kI32Max);
    EXPECT_EQ(RoundToInt64(-kInf), kI64Min);
}

TEST(NumericUtil, SignedArithmeticWraps) {
    EXPECT_EQ(WrapAdd(kI32Max, 1), kI32Min);
    EXPECT_EQ(WrapSub(kI32Min, 1), kI32Max);
    // The product is 2 to the power 32, whose low 32 bits are all zero. Likewise 2147483647 * 2 =
    // 4294967294 reads as -2.
    EXPECT_EQ(WrapMul(65536, 65536), 0);
    EXPECT_EQ(WrapMul(kI32Max, 2), -2);
    EXPECT_EQ(WrapNeg(kI32Min), kI32Min);
    EXPECT_EQ(WrapDiv(kI32Min, -1), kI32Min);
    // Division by zero gives 0, and other quotients are cut toward zero.
    EXPECT_EQ(WrapDiv(7, 0), 0);
    EXPECT_EQ(WrapDiv(-7, 2), -3);

    EXPECT_EQ(WrapAdd(kI64Max, std::int64_t{1}), kI64Min);
    EXPECT_EQ(WrapSub(kI64Min, std::int64_t{1}), kI64Max);
    EXPECT_EQ(WrapMul(std::int64_t{1} << 62, std::int64_t{4}), 0);
    EXPECT_EQ(WrapNeg(kI64Min), kI64Min);
    EXPECT_EQ(WrapDiv(kI64Min, std::int64_t{-1}), kI64Min);
    EXPECT_EQ(WrapShl(std::int64_t{-1}, 63), kI64Min);
    // The shift count is taken modulo the width, so 64 acts as 0.
    EXPECT_EQ(WrapShl(std::int64_t{1}, 64), 1);
    // 3 << 31 is 0x180000000; the low 32 bits, 0x80000000, are the minimum.
    EXPECT_EQ(WrapShl(std::int32_t{3}, 31), kI32Min);
}

TEST(NumericUtil, SaturatingArithmeticStopsAtTheBounds) {
    EXPECT_EQ(SaturatingAdd(kI64Max, std::int64_t{100}), kI64Max);
    EXPECT_EQ(SaturatingAdd(kI64Min, std::int64_t{-1}), kI64Min);
    EXPECT_EQ(SaturatingAdd(kI64Max, kI64Min), std::int64_t{-1});
    EXPECT_EQ(SaturatingAdd(std::int64_t{40}, std::int64_t{2}), 42);
    EXPECT_EQ(SaturatingSub(kI64Max, std::int64_t{-5}), kI64Max);
    EXPECT_EQ(SaturatingSub(kI64Min, std::int64_t{1}), kI64Min);
    // -1 + 2^63 is exactly the maximum, so this result is reached without clamping.
    EXPECT_EQ(SaturatingSub(std::int64_t{-1}, kI64Min), kI64Max);
    EXPECT_EQ(SaturatingSub(std::int64_t{44}, std::int64_t{2}), 42);
}

} // namespace
} // namespace rpg
