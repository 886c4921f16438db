/*
 * Pins the exact raw results of the fixed-point types Fix64 and FixVector3, where 4096 raw units
 * make 1. Most checks are tables of an input and its expected raw, including wrapped, truncated
 * and out-of-range results, so a change of one unit fails. Failing operations come in two forms:
 * the Try functions return an error with its message, while the plain Sqrt logs the message and
 * returns zero. The vector tests build on the same scalar rules.
 */
#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"
#include "tests/fixtures/LogCapture.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <type_traits>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

namespace rpg {
namespace {

// The raw limits, used to reach the wrapping cases.
constexpr std::int64_t kMin = std::numeric_limits<std::int64_t>::min();
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// Takes the raw units directly: R(6144) is 1.5, whereas Fix64(6144) would be the whole number
// 6144.
Fix64 R(std::int64_t raw) {
    return Fix64::FromRaw(raw);
}

TEST(Fix64, ConversionsFromFloatingPointKeepTheRecordedResults) {
    const float fInf = std::numeric_limits<float>::infinity();
    const double dInf = std::numeric_limits<double>::infinity();
    // The input is multiplied by 4096 and truncated. A finite product out of range saturates, but
    // an infinite one gives kMin whatever its sign. So 1e30f ends at kMax, while 3e38f, whose
    // product overflows float, ends at kMin. For whole numbers the shift drops high bits: 2^52
    // shifted by 12 leaves 0.
    const struct {
        const char* name;
        Fix64 value;
        std::int64_t raw;
    } cases[] = {
        {"1.5f", Fix64(1.5f), 6144},
        {"-1.5f", Fix64(-1.5f), -6144},
        {"0.0001", Fix64(0.0001), 0},
        {"-0.0001f truncates toward zero", Fix64(-0.0001f), 0},
        {"+inf float", Fix64(fInf), kMin},
        {"-inf float", Fix64(-fInf), kMin},
        {"NaN float", Fix64(std::numeric_limits<float>::quiet_NaN()), 0},
        {"finite float product beyond range", Fix64(1e30f), kMax},
        {"finite negative float product beyond range", Fix64(-1e30f), kMin},
        {"float product overflowing to infinity", Fix64(3e38f), kMin},
        {"+inf double", Fix64(dInf), kMin},
        {"NaN double", Fix64(std::numeric_limits<double>::quiet_NaN()), 0},
        {"double beyond range", Fix64(1e300), kMax},
        {"double product overflowing to infinity", Fix64(1.7e308), kMin},
        {"int", Fix64(-3), -12288},
        {"int64 shifts and loses high bits", Fix64::FromInt64(std::int64_t{1} << 52), 0},
        {"int64 converts", Fix64::FromInt64(5), 20480},
        {"raw", Fix64::FromRaw(5), 5},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.value.RawValue(), c.raw) << c.name;
    }
}

// A raw is only ever made through FromRaw: a 64-bit (or any other non-int) integer does not
// silently become a raw where a whole number was meant.
static_assert(!std::is_constructible_v<Fix64, std::int64_t>);
// Checked besides std::int64_t because the two can be different types, depending on the platform.
static_assert(!std::is_constructible_v<Fix64, long long>);
static_assert(!std::is_constructible_v<Fix64, std::uint32_t>);
static_assert(std::is_constructible_v<Fix64, int> && std::is_constructible_v<Fix64, float>);
// Also proves that these conversions work in constant expressions.
static_assert(Fix64::FromRaw(7).RawValue() == 7 && Fix64(5).RawValue() == Fix64::FromInt64(5).RawValue());

TEST(Fix64, ConversionsToNumbers) {
    // The two integer conversions differ for -1.5: the 32-bit one truncates toward zero, the
    // 64-bit one rounds down.
    EXPECT_EQ(static_cast<std::int32_t>(R(-6144)), -1);
    EXPECT_EQ(static_cast<std::int64_t>(R(-6144)), -2);
    EXPECT_EQ(static_cast<std::int32_t>(R(kMax)), std::numeric_limits<std::int32_t>::max());
    EXPECT_EQ(static_cast<std::int32_t>(R(kMin)), std::numeric_limits<std::int32_t>::min());
    EXPECT_EQ(static_cast<float>(R(6144)), 1.5f);
    EXPECT_EQ(static_cast<double>(R(1)), 1.0 / 4096);
    // Through float, 2^24 + 1 whole units lose their last bit.
    EXPECT_EQ(static_cast<std::int32_t>(Fix64(16777217)), 16777216);
}

TEST(Fix64, ArithmeticOnRaws) {
    // Products are shifted right by 12 after a wrapping multiplication: kMax times 2 wraps to -2,
    // which shifts to -1. Quotients shift the dividend left first: 4096 shifted by 12, over 12288,
    // gives 1365. Shifting 2^51 the same way gives kMin, and dividing that by -1 wraps back to
    // kMin. A zero divisor yields 0, and a zero modulus returns the dividend. A plain int or float
    // operand is a number, not a raw, so R(100) + 1 is 4196.
    const struct {
        const char* name;
        Fix64 result;
        std::int64_t raw;
    } cases[] = {
        {"1.5 * 1.5", R(6144) * R(6144), 9216},
        {"product rounds toward minus infinity", R(-1) * R(1), -1},
        {"product wraps", R(kMax) * R(2), -1},
        {"One / 3", Fix64::One / Fix64(3), 1365},
        {"division by zero", R(12345) / Fix64::Zero, 0},
        {"MIN / -1 wraps", R(std::int64_t{1} << 51) / R(-1), kMin},
        {"sum wraps", R(kMax) + R(1), kMin},
        {"difference wraps", R(kMin) - R(1), kMax},
        {"negation of MIN", -R(kMin), kMin},
        {"remainder has the dividend's sign", R(-7) % R(3), -1},
        {"remainder by zero", R(5) % Fix64::Zero, 5},
        {"MIN % -1", R(kMin) % R(-1), 0},
        {"int on the right", R(100) + 1, 4196},
        {"float on the left", 1.5f - R(4096), 2048},
        {"double on the left", 2.0 * R(6144), 12288},
        {"int divisor", Fix64::One / 2, 2048},
        {"shift right is arithmetic", R(-8) >> 1, -4},
        {"shift amount is modulo 64", R(1) << 64, 1},
        {"shift left wraps", R(3) << 63, kMin},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.RawValue(), c.raw) << c.name;
    }
    // Comparisons convert the plain number too: 1 stands for 4096 raw, so 4095 is below it.
    EXPECT_TRUE(R(4095) < 1);
    EXPECT_TRUE(R(6145) > 1.5f);
    EXPECT_TRUE(R(-1) < R(0));
    EXPECT_EQ(R(7).CompareTo(R(8)), -1);
}

TEST(Fix64, RoundingAndLimits) {
    // Floor goes toward minus infinity, so -1 raw becomes -4096. Ceiling of kMax would need 2^63
    // and wraps to kMin; Abs has no positive counterpart for kMin and returns it unchanged. Lerp
    // does not clamp its factor: 2 runs on from 10 to 20.
    const struct {
        const char* name;
        Fix64 result;
        std::int64_t raw;
    } cases[] = {
        {"Floor of -1 raw", Fix64::Floor(R(-1)), -4096},
        {"Floor of 1.5", Fix64::Floor(R(6144)), 4096},
        {"Ceiling of 1 raw", Fix64::Ceiling(R(1)), 4096},
        {"Ceiling of whole", Fix64::Ceiling(R(8192)), 8192},
        {"Ceiling wraps at the top", Fix64::Ceiling(R(kMax)), kMin},
        {"Abs of MIN", Fix64::Abs(R(kMin)), kMin},
        {"Abs", Fix64::Abs(R(-5)), 5},
        {"Clamp below", Fix64::Clamp(R(-10), Fix64::Zero, Fix64::One), 0},
        {"Clamp above", Fix64::Clamp(R(5000), Fix64::Zero, Fix64::One), 4096},
        {"Clamp inside", Fix64::Clamp(R(100), Fix64::Zero, Fix64::One), 100},
        {"Max", Fix64::Max(R(3), R(-3)), 3},
        {"Lerp", Fix64::Lerp(Fix64::Zero, Fix64(10), R(2048)), 20480},
        {"Lerp beyond 1", Fix64::Lerp(Fix64::Zero, Fix64(10), Fix64(2)), 81920},
        {"Pow odd", Fix64::Pow(R(6144), 3), 13824},
        {"Pow even", Fix64::Pow(Fix64(2), 4), 65536},
        {"Pow below 1", Fix64::Pow(Fix64(2), 0), 4096},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.result.RawValue(), c.raw) << c.name;
    }
    EXPECT_EQ(Fix64::Sign(R(-3)), -1);
    EXPECT_EQ(Fix64::Sign(R(0)), 0);
    EXPECT_EQ(Fix64::Sign(R(kMax)), 1);
}

TEST(Fix64, SqrtByNewtonOnRaws) {
    // The second argument is the iteration count. With 0 the start value comes back: (16384 +
    // 4096) / 2 = 10240.
    EXPECT_EQ(Fix64::Sqrt(R(16384), 8).RawValue(), 8192);
    EXPECT_EQ(Fix64::Sqrt(R(102400)).RawValue(), 20480);
    EXPECT_EQ(Fix64::Sqrt(Fix64::Zero), Fix64::Zero);
    EXPECT_EQ(Fix64::Sqrt(R(16384), 0).RawValue(), 10240) << "no iteration gives the start value";
    // Large inputs get more iterations from the start value (f + 1) / 2.
    EXPECT_EQ(Fix64::Sqrt(Fix64(1000000)).RawValue(), 4096000);
}

TEST(Fix64, SqrtFailuresAreReportedNotThrown) {
    // A negative input is refused at once, before any estimate is made.
    const Fix64::Result negative = Fix64::TrySqrt(R(-1));
    EXPECT_EQ(negative.error, FixError::SqrtError);
    EXPECT_EQ(negative.Message(), "sqrt error");

    // The shifted raw wraps; the estimate turns negative.
    const Fix64::Result overflow = Fix64::TrySqrt(R(kMax));
    EXPECT_EQ(overflow.error, FixError::Overflow);
    EXPECT_EQ(overflow.Message(), "Overflow");

    // With enough iterations the estimate of this wrapped input reaches 0: the next step would
    // divide by it.
    EXPECT_EQ(Fix64::TrySqrt(R(9223372036854775746), 80).error, FixError::Overflow);

    // The capture must exist before Sqrt is called, since the returned zero alone looks like the
    // root of zero.
    rpgtest::LogCapture log;
    log.Silence();
    EXPECT_EQ(Fix64::Sqrt(R(-1)), Fix64::Zero);
    EXPECT_EQ(log.Messages(engine::LogType::Error), std::vector<std::string>{"sqrt error"});
}

TEST(Fix64, SinLooksUpWholeDegrees) {
    // Angles are raw radians, with 12868 for half a turn. They are cut down to whole degrees: 2048
    // is about 28.6 degrees and takes the value for 28, 1922. 15000 lies 2132 past the half turn,
    // about 29.8 degrees, and gives the entry for 29 negated, -1985. 25737 is one unit past a full
    // turn and falls back to degree 0.
    const struct {
        std::int64_t angle;
        std::int64_t sin;
    } cases[] = {
        {0, 0},         {2048, 1922},   {6434, 4096}, {9000, 3355}, {12868, 0},    {15000, -1985},
        {19302, -4096}, {22000, -3271}, {25736, 0},   {25737, 0},   {60000, 3582},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Fix64::Sin(R(c.angle)).RawValue(), c.sin) << c.angle;
    }
    EXPECT_EQ(Fix64::Cos(Fix64::Zero).RawValue(), 4096);
    EXPECT_EQ(Fix64::Cos(R(12868)).RawValue(), -4096);
    // The tangent is the raw sine shifted by 12 and divided by the raw cosine, so it inherits the
    // whole-degree steps of both.
    EXPECT_EQ(Fix64::Tan(R(2048)).RawValue(), (std::int64_t{1922} << 12) / Fix64::Cos(R(2048)).RawValue());
}

TEST(Fix64, SinOfNegativeAnglesEqualsSinOfTheAnglePlusTwoPi) {
    // Reduction by remainder: the largest negative angles return at once.
    for (std::int64_t angle : {std::int64_t{-1}, std::int64_t{-6434}, std::int64_t{-25736}, std::int64_t{-25737},
                               std::int64_t{-1000000007}, kMin + 1}) {
        SCOPED_TRACE(angle);
        EXPECT_EQ(Fix64::Sin(R(angle)), Fix64::Sin(R(angle) + Fix64::PITimes2));
    }
    // The remainder of a negative number is negative or zero in C++, so one full turn of 25736 is
    // added to get an equivalent angle that is not negative.
    EXPECT_EQ(Fix64::Sin(R(kMin)), Fix64::Sin(R(kMin % 25736 + 25736)));
}

TEST(Fix64, SinTableEntries) {
    // Degrees 0 to 90 inclusive; the other quadrants are reached by mirroring and negating.
    EXPECT_EQ(Fix64::SIN_TABLE.size(), 91u);
    // Entries are truncated, not rounded: the sine of 59 degrees times 4096 is about 3510.96 and
    // is stored as 3510.
    const struct {
        std::size_t degree;
        std::int32_t value;
    } cases[] = {{0, 0},     {1, 71},    {2, 142},   {5, 357},   {29, 1985}, {30, 2048},
                 {45, 2896}, {59, 3510}, {60, 3547}, {75, 3956}, {89, 4095}, {90, 4096}};
    for (const auto& c : cases) {
        EXPECT_EQ(Fix64::SIN_TABLE[c.degree], c.value) << c.degree;
    }
    // The sine rises strictly over this quarter, so a swapped or repeated entry shows up even at
    // degrees not listed above.
    for (std::size_t d = 1; d < Fix64::SIN_TABLE.size(); ++d) {
        EXPECT_LT(Fix64::SIN_TABLE[d - 1], Fix64::SIN_TABLE[d]) << d;
    }
}

TEST(Fix64, InverseTrigonometry) {
    EXPECT_EQ(Fix64::Asin(Fix64::One).RawValue(), 6434);
    EXPECT_EQ(Fix64::Asin(-Fix64::One).RawValue(), -6434);
    // The zero vector has no direction; the result is defined as 0 instead of an error.
    EXPECT_EQ(Fix64::Atan2(Fix64::Zero, Fix64::Zero), Fix64::Zero);
    EXPECT_EQ(Fix64::Atan2(Fix64::One, Fix64::Zero).RawValue(), 6434);
    EXPECT_EQ(Fix64::Atan2(-Fix64::One, Fix64::Zero).RawValue(), -6434);
    EXPECT_EQ(Fix64::Atan2(Fix64::One, Fix64::One), Fix64::Atan(Fix64::One));
    // In the third quadrant the angle comes out as a negative one, about -3π/4.
    EXPECT_EQ(Fix64::Atan2(-Fix64::One, -Fix64::One), -(Fix64::PI - Fix64::Atan(Fix64::One)));
    // Atan(1) is about π/4 = 3217 raw.
    EXPECT_NEAR(static_cast<double>(Fix64::Atan(Fix64::One).RawValue()), 3217.0, 8.0);

    // 4097 is one unit above 1, the smallest input out of range on that side. The message shows
    // the magnitude, so -2 is reported as 2.
    const Fix64::Result bad = Fix64::TryAsin(R(4097));
    EXPECT_EQ(bad.error, FixError::BadAsinInput);
    EXPECT_EQ(bad.Message(), "Bad Asin Input:1.000244140625");
    EXPECT_EQ(Fix64::TryAsin(R(-8192)).Message(), "Bad Asin Input:2");
}

TEST(Fix64, TextForms) {
    // Every binary fraction of 12 bits has an exact decimal form, which is printed in full without
    // trailing zeros. The kMax text needs 63 significant bits; passing it through a double would
    // round it up to 2251799813685248.
    const struct {
        std::int64_t raw;
        const char* text;
    } cases[] = {{6144, "1.5"},
                 {1, "0.000244140625"},
                 {-6144, "-1.5"},
                 {0, "0"},
                 {12288, "3"},
                 {-1, "-0.000244140625"},
                 {kMin, "-2251799813685248"},
                 {kMax, "2251799813685247.999755859375"}};
    for (const auto& c : cases) {
        EXPECT_EQ(R(c.raw).ToString(), c.text) << c.raw;
    }
    // 1.2345f is stored as 5056 raw, which is 1.234375, before the text is rounded. The last case
    // shows that missing places are not padded with zeros.
    EXPECT_EQ(Fix64(1.2345f).ToStringRound(2), "1.23");
    EXPECT_EQ(R(10240).ToStringRound(0), "2") << "2.5 rounds to even";
    EXPECT_EQ(R(6144).ToStringRound(3), "1.5");
}

TEST(Fix64, HashAndEquality) {
    // The low and high 32 bits are combined with exclusive or: 5 and 1 give 4, and the two equal
    // halves of -1 cancel to 0.
    EXPECT_EQ(R((std::int64_t{1} << 32) | 5).GetHashCode(), 4);
    EXPECT_EQ(R(-1).GetHashCode(), 0);
    EXPECT_TRUE(R(3).Equals(R(3)));
    EXPECT_FALSE(R(3) == R(4));
}

TEST(FixVector3, NormalizeFollowsTheRawSteps) {
    // The length is 5, so the components become 0.6 and 0.8. As raws these are 2457.6 and 3276.8,
    // truncated to 2457 and 3276, which leaves the result slightly shorter than 1.
    FixVector3 v(Fix64(3), Fix64::Zero, Fix64(4));
    v.Normalize();
    EXPECT_EQ(v, FixVector3(R(2457), R(0), R(3276)));

    // Each square shifts to 0: the squared magnitude is 0 and the vector stays.
    FixVector3 tiny(R(10), R(0), R(63));
    tiny.Normalize();
    EXPECT_EQ(tiny, FixVector3(R(10), R(0), R(63)));

    // GetNormalized works on a copy; the source must stay as it was.
    const FixVector3 source(Fix64(3), Fix64::Zero, Fix64(4));
    EXPECT_EQ(source.GetNormalized(), FixVector3(R(2457), R(0), R(3276)));
    EXPECT_EQ(source, FixVector3(Fix64(3), Fix64::Zero, Fix64(4)));
}

TEST(FixVector3, NormalizeKeepsAVectorWhoseSquaredMagnitudeWrapped) {
    rpgtest::LogCapture log;
    log.Silence();
    // The square of this raw is just above 2^63 and wraps to a negative value. The root then logs
    // its error and returns zero, and the vector is left alone instead of being divided by that
    // zero.
    const FixVector3 huge(R(3037000500), R(0), R(0));
    FixVector3 v = huge;
    v.Normalize();
    EXPECT_EQ(v, huge);
    EXPECT_EQ(log.Messages(engine::LogType::Error), std::vector<std::string>{"sqrt error"});
}

TEST(FixVector3, ComponentsAndProducts) {
    FixVector3 v(Fix64(1), Fix64(2), Fix64(3));
    v[2] = Fix64(9);
    EXPECT_EQ(v.z, Fix64(9));
    // Indices outside 0 to 2 refer to z instead of failing.
    EXPECT_EQ(v[7], Fix64(9));
    EXPECT_EQ(v[-1], Fix64(9));
    v[0] = Fix64(5);
    EXPECT_EQ(v.x, Fix64(5));

    const FixVector3 a(Fix64(1), Fix64(2), Fix64(3));
    const FixVector3 b(Fix64(4), Fix64(5), Fix64(6));
    EXPECT_EQ(FixVector3::Dot(a, b), Fix64(32));
    // For the first component, 2 * 6 - 3 * 5 = -3; swapping the arguments would flip every sign.
    EXPECT_EQ(FixVector3::Cross(a, b), FixVector3(Fix64(-3), Fix64(6), Fix64(-3)));
    EXPECT_EQ(FixVector3::SqrMagnitude(a), Fix64(14));
    EXPECT_EQ(FixVector3::Distance(FixVector3(Fix64(3), Fix64(0), Fix64(4)), FixVector3::Zero()), Fix64(5));
    EXPECT_EQ(a * Fix64(2), FixVector3(Fix64(2), Fix64(4), Fix64(6)));
    EXPECT_EQ(Fix64(2) * a, a * Fix64(2));
    EXPECT_EQ(b / Fix64(2), FixVector3(Fix64(2), R(10240), Fix64(3)));
    EXPECT_EQ(FixVector3::Lerp(a, b, R(2048)), FixVector3(R(10240), R(14336), R(18432)));
    EXPECT_EQ(FixVector3::Up(), FixVector3(Fix64::Zero, Fix64::One, Fix64::Zero));
    // The hash adds the component hashes; with exclusive or these three values would cancel to 0.
    EXPECT_EQ(a.GetHashCode(), 4096 + 8192 + 12288);
    EXPECT_EQ(FixVector3(R(6144), R(1), R(-6144)).ToString(), "x:1.5 y:0.000244140625 z:-1.5");
}

TEST(FixVector3, EngineVectorConversions) {
    // Each component follows the scalar float rules: the tiny negative truncates to 0 and infinity
    // becomes kMin.
    const FixVector3 v(engine::Vector3(1.5f, -0.0001f, std::numeric_limits<float>::infinity()));
    EXPECT_EQ(v, FixVector3(R(6144), R(0), R(kMin)));
    const engine::Vector3 back = FixVector3(R(6144), R(-1), R(4096 * 3)).ToVector3();
    EXPECT_EQ(back.x, 1.5f);
    EXPECT_EQ(back.y, -1.0f / 4096);
    EXPECT_EQ(back.z, 3.0f);
}

} // namespace
} // namespace rpg
