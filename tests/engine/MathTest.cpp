// Engine math types against hand-computed values.
#include <cmath>
#include <limits>

#include <gtest/gtest.h>

#include "platform/engine/MathTypes.h"

namespace engine {
namespace {

::testing::AssertionResult Near(Vector3 actual, Vector3 expected, float tol = 1e-5f) {
    // Each component is compared on its own. With <= a NaN component fails the check, since
    // comparisons with NaN are false.
    if (std::fabs(actual.x - expected.x) <= tol && std::fabs(actual.y - expected.y) <= tol &&
        std::fabs(actual.z - expected.z) <= tol)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") != ("
                                         << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

// Same rotation (q and -q alike), within tolDeg.
::testing::AssertionResult SameRotation(Quaternion a, Quaternion b, float tolDeg = 1e-3f) {
    // From the chord between the unit quaternions: well conditioned for small angles, unlike acos.
    a.Normalize();
    b.Normalize();
    // q and -q describe the same rotation. A negative dot product means the two lie on opposite
    // sides, so b is flipped through s before the distance is taken.
    const double s = Quaternion::Dot(a, b) < 0.0f ? -1.0 : 1.0;
    const double dx = a.x - s * b.x, dy = a.y - s * b.y, dz = a.z - s * b.z, dw = a.w - s * b.w;
    const double chord = std::sqrt(dx * dx + dy * dy + dz * dz + dw * dw);
    // The angle between unit quaternions is half the rotation angle, and a chord is 2 * sin(half
    // the angle it spans), hence the factor 4. For 90 degrees about y against identity the chord
    // is 0.7654, asin(0.3827) is 22.5 degrees, and 4 * 22.5 = 90. fmin stops rounding from pushing
    // the argument above 1, where asin gives NaN.
    const double deg = 4.0 * std::asin(std::fmin(chord / 2.0, 1.0)) * 180.0 / 3.14159265358979;
    if (deg <= tolDeg) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "rotations differ by " << deg << " degrees: (" << a.x << ", " << a.y << ", "
                                         << a.z << ", " << a.w << ") vs (" << b.x << ", " << b.y << ", " << b.z << ", "
                                         << b.w << ")";
}

// Angles compared on the circle, so 359.9999 matches 0.
::testing::AssertionResult SameAngles(Vector3 actual, Vector3 expected, float tol) {
    // DeltaAngle takes the shorter way round, so 359.9999 against 0 counts as a difference of
    // about 0.0001 and not of nearly 360.
    for (int i = 0; i < 3; ++i)
        if (std::fabs(Mathf::DeltaAngle(actual[i], expected[i])) > tol)
            return ::testing::AssertionFailure()
                   << "angles (" << actual.x << ", " << actual.y << ", " << actual.z << ") != (" << expected.x << ", "
                   << expected.y << ", " << expected.z << ")";
    return ::testing::AssertionSuccess();
}

bool InCanonicalRange(Vector3 e) {
    // The range is half open: 0 is allowed and 360 is not. Negating the whole condition also
    // rejects NaN.
    for (int i = 0; i < 3; ++i)
        if (!(e[i] >= 0.0f && e[i] < 360.0f)) return false;
    return true;
}

TEST(MathfTest, ScalarHelpers) {
    EXPECT_TRUE(Mathf::Approximately(1.0f, 1.0000001f));
    EXPECT_FALSE(Mathf::Approximately(1.0f, 1.00001f));
    // 1e-45f becomes the smallest float above zero, so it passes as zero; 1e-30f is tiny as well
    // but clearly distinct.
    EXPECT_TRUE(Mathf::Approximately(0.0f, 1e-45f));
    EXPECT_FALSE(Mathf::Approximately(0.0f, 1e-30f));

    // Repeat wraps negative input upwards, -1 + 3 = 2, where fmod would keep the sign and give -1.
    EXPECT_FLOAT_EQ(Mathf::Repeat(-1.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::Repeat(7.0f, 3.0f), 1.0f);
    // The value runs up to 3 and back down: 4 is one past the turn, so 3 - 1 = 2, and 7 is one
    // into the next round trip of length 6.
    EXPECT_FLOAT_EQ(Mathf::PingPong(4.0f, 3.0f), 2.0f);
    EXPECT_FLOAT_EQ(Mathf::PingPong(7.0f, 3.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(10.0f, 350.0f), -20.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(350.0f, 10.0f), 20.0f);
    // Exactly half a turn is reported as +180, not -180. 540 less one full turn is the same case.
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 180.0f), 180.0f);
    EXPECT_FLOAT_EQ(Mathf::DeltaAngle(0.0f, 540.0f), 180.0f);
    // The result is not wrapped: 350 plus half of the 20 degree difference is 360, not 0.
    EXPECT_FLOAT_EQ(Mathf::LerpAngle(350.0f, 10.0f, 0.5f), 360.0f);

    // With equal ends the usual formula would divide by zero; the answer is defined as 0.
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 2.0f, 5.0f), 0.0f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 3.0f), 0.5f);
    EXPECT_FLOAT_EQ(Mathf::InverseLerp(2.0f, 4.0f, 9.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Lerp(0.0f, 10.0f, 1.5f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::LerpUnclamped(0.0f, 10.0f, 1.5f), 15.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, 10.0f, 3.0f), 3.0f);
    // The remaining distance of 1 is less than the step of 3, so the result is the target and not
    // 12.
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(9.0f, 10.0f, 3.0f), 10.0f);
    EXPECT_FLOAT_EQ(Mathf::MoveTowards(0.0f, -10.0f, 3.0f), -3.0f);
    // The target is 20 degrees ahead across the wrap, so the step goes up to 355 and not down
    // towards 10.
    EXPECT_FLOAT_EQ(Mathf::MoveTowardsAngle(350.0f, 10.0f, 5.0f), 355.0f);
    // Zero counts as positive, so the result is 1 and not 0.
    EXPECT_FLOAT_EQ(Mathf::Sign(0.0f), 1.0f);
    EXPECT_FLOAT_EQ(Mathf::Sign(-0.5f), -1.0f);
}

TEST(MathfTest, ToIntConversionsRoundHalfEvenAndSaturate) {
    struct Case {
        float in;
        int round, floor, ceil;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Ties go to the even neighbour, so 2.5 gives 2 while 3.5 gives 4. Casting a NaN or an
    // out-of-range float to int is undefined in C++, so the last three rows need explicit
    // handling: clamp to the int limits, and 0 for NaN.
    const Case cases[] = {
        {2.5f, 2, 2, 3},
        {3.5f, 4, 3, 4},
        {-2.5f, -2, -3, -2},
        {-0.5f, 0, -1, 0},
        {1e20f, std::numeric_limits<int>::max(), std::numeric_limits<int>::max(), std::numeric_limits<int>::max()},
        {-1e20f, std::numeric_limits<int>::min(), std::numeric_limits<int>::min(), std::numeric_limits<int>::min()},
        {nan, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.in);
        EXPECT_EQ(Mathf::RoundToInt(c.in), c.round);
        EXPECT_EQ(Mathf::FloorToInt(c.in), c.floor);
        EXPECT_EQ(Mathf::CeilToInt(c.in), c.ceil);
    }
}

TEST(VectorTest, EqualityUsesSquaredDistanceTolerance) {
    // A difference of about 1e-6 squares to 1e-12 and is still equal; 2e-5 squares to 4e-10 and is
    // not. The threshold lies between the two.
    EXPECT_TRUE(Vector3(1, 0, 0) == Vector3(1.000001f, 0, 0));
    EXPECT_FALSE(Vector3(1, 0, 0) == Vector3(1.00002f, 0, 0));
    EXPECT_TRUE(Vector3(1, 0, 0) != Vector3(1.00002f, 0, 0));
    EXPECT_TRUE(Vector2(3, 4) == Vector2(3, 4.000001f));
    EXPECT_FALSE(Vector4(0, 0, 0, 1) == Vector4(0, 0, 0, 1.0001f));
}

TEST(VectorTest, NormalizedKeepsZeroAndTinyVectorsZero) {
    EXPECT_EQ(Vector3::zero().normalized(), Vector3::zero());
    // A vector this short is treated as having no direction, so it becomes zero instead of being
    // scaled up to length 1.
    EXPECT_EQ(Vector3(1e-6f, 0, 0).normalized(), Vector3::zero());
    EXPECT_TRUE(Near(Vector3(3, 0, 4).normalized(), {0.6f, 0, 0.8f}));
    EXPECT_EQ(Vector2::zero().normalized(), Vector2::zero());
    EXPECT_FLOAT_EQ(Vector3(2, 3, 6).magnitude(), 7.0f);
}

TEST(VectorTest, Angle) {
    struct Case {
        Vector3 a, b;
        float degrees;
    };
    const Case cases[] = {
        {{1, 0, 0}, {3, 0, 0}, 0.0f},                                          // parallel
        {{1, 2, 3}, {2, 4, 6}, 0.0f},                                          // parallel, not on an axis
        {{1, 0, 0}, {-2, 0, 0}, 180.0f},                                       // opposite
        {{0, 0, 1}, {0, 1, 0}, 90.0f},                                         // perpendicular
        {{1, 1, 0}, {1, 0, 0}, 45.0f},   {{0, 0, 0}, {1, 0, 0}, 0.0f},         // zero vector
        {{0, 0, 0}, {0, 0, 0}, 0.0f},    {{1e-9f, 0, 0}, {0, 1e-9f, 0}, 0.0f}, // too short to have a direction
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message()
                     << c.a.x << "," << c.a.y << "," << c.a.z << " vs " << c.b.x << "," << c.b.y << "," << c.b.z);
        // The tolerance is wide because an arc cosine is steep near 0 and 180 degrees: a cosine
        // that is off by 6e-8 already shifts the angle by about 0.02 degrees.
        EXPECT_NEAR(Vector3::Angle(c.a, c.b), c.degrees, 0.02f);
    }
    // Left-handed with y up: forward turns to the right by +90 about up.
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::right(), Vector3::up()), 90.0f, 1e-4f);
    EXPECT_NEAR(Vector3::SignedAngle(Vector3::forward(), Vector3::left(), Vector3::up()), -90.0f, 1e-4f);
    // In 2D the counterclockwise turn from right to up is positive.
    EXPECT_NEAR(Vector2::SignedAngle(Vector2::right(), Vector2::up()), 90.0f, 1e-4f);
    EXPECT_EQ(Vector3::Cross(Vector3::up(), Vector3::forward()), Vector3::right());
}

TEST(VectorTest, MoveTowardsLandsOnTargetWithoutOvershoot) {
    EXPECT_EQ(Vector3::MoveTowards({0, 0, 0}, {10, 0, 0}, 4.0f), Vector3(4, 0, 0));
    EXPECT_EQ(Vector3::MoveTowards({9, 0, 0}, {10, 0, 0}, 4.0f), Vector3(10, 0, 0));
    // Start and target coincide, so there is no direction to normalise; the distance of 0 must not
    // be divided by.
    EXPECT_EQ(Vector3::MoveTowards({1, 1, 1}, {1, 1, 1}, 4.0f), Vector3(1, 1, 1));
    // The distance is 5, so a step of 2.5 covers half of it.
    EXPECT_TRUE(Near(Vector3::MoveTowards({0, 0, 0}, {3, 0, 4}, 2.5f), {1.5f, 0, 2.0f}));
    EXPECT_EQ(Vector2::MoveTowards({0, 0}, {0, 10}, 20.0f), Vector2(0, 10));
}

TEST(VectorTest, ProjectionsReflectionAndClamp) {
    // The length of the axis must cancel out: dot 8 over squared length 4 is 2, and 2 * (0, 2, 0)
    // = (0, 4, 0).
    EXPECT_TRUE(Near(Vector3::Project({3, 4, 5}, {0, 2, 0}), {0, 4, 0}));
    // A zero axis has squared length 0, so the division has to be avoided and the result is zero.
    EXPECT_EQ(Vector3::Project({3, 4, 5}, Vector3::zero()), Vector3::zero());
    EXPECT_TRUE(Near(Vector3::ProjectOnPlane({3, 4, 5}, {0, 2, 0}), {3, 0, 5}));
    // v - 2 * dot(v, n) * n: the dot product is -1, so (0, 2, 0) is added to (1, -1, 0).
    EXPECT_TRUE(Near(Vector3::Reflect({1, -1, 0}, Vector3::up()), {1, 1, 0}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 0, 10}, 2.0f), {0, 0, 2}));
    EXPECT_TRUE(Near(Vector3::ClampMagnitude({0, 0, 1}, 2.0f), {0, 0, 1}));
    EXPECT_EQ(Vector3::Scale({1, 2, 3}, {4, 5, 6}), Vector3(4, 10, 18));
    EXPECT_EQ(Vector3::Min({1, 5, 3}, {4, 2, 6}), Vector3(1, 2, 3));
    EXPECT_EQ(Vector3::Max({1, 5, 3}, {4, 2, 6}), Vector3(4, 5, 6));
    // Lerp clamps t to 1 and stops at the end point, whereas LerpUnclamped below extrapolates
    // backwards with t = -0.5.
    EXPECT_EQ(Vector3::Lerp({0, 0, 0}, {10, 20, 30}, 2.0f), Vector3(10, 20, 30));
    EXPECT_EQ(Vector3::LerpUnclamped({0, 0, 0}, {10, 20, 30}, -0.5f), Vector3(-5, -10, -15));
}

TEST(VectorTest, SlerpAndRotateTowardsTurnDirectionAndBlendLength) {
    // The sine and cosine of 45 degrees, the components of the direction halfway between two axes.
    const float h = std::sqrt(0.5f);
    // Direction and length are blended separately: 45 degrees between the axes and (2 + 4) / 2 =
    // 3. A straight Lerp would give the shorter (1, 0, 2).
    EXPECT_TRUE(Near(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f), Vector3(h, 0, h) * 3.0f));
    EXPECT_TRUE(Near(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 7.0f), {0, 0, 4}));
    // Opposite vectors in the ground plane turn within it, about the vertical.
    for (float t : {0.25f, 0.5f, 1.5f}) {
        const Vector3 p = Vector3::SlerpUnclamped(Vector3::forward() * 5.0f, Vector3::back() * 5.0f, t);
        // Opposite vectors do not fix a plane to turn in. Staying at y = 0 shows that the vertical
        // axis was picked.
        EXPECT_NEAR(p.y, 0.0f, 1e-5f) << t;
        EXPECT_NEAR(p.magnitude(), 5.0f, 1e-4f) << t;
        // Angle reports at most 180, so past the half turn the expected value comes back down: at
        // t = 1.5 the vector has turned 270 degrees, which reads as 180 * 0.5 = 90.
        EXPECT_NEAR(Vector3::Angle(p, Vector3::forward()), 180.0f * (t > 1.0f ? 2.0f - t : t), 0.01f) << t;
    }
    // A zero vector has no direction to turn from, so the blend falls back to a straight line.
    EXPECT_TRUE(Near(Vector3::Slerp({0, 0, 0}, {0, 0, 4}, 0.5f), {0, 0, 2}));

    // The two limits act separately: the 90 degree gap is cut to 45, and the length grows from 2
    // by at most 1 to 3.
    const Vector3 turned = Vector3::RotateTowards({0, 0, 2}, {4, 0, 0}, 45.0f * Mathf::Deg2Rad, 1.0f);
    EXPECT_TRUE(Near(turned, Vector3(h, 0, h) * 3.0f));
    // Both limits exceed what is left, 10 being radians here, so the result lands on the target.
    EXPECT_TRUE(Near(Vector3::RotateTowards({0, 0, 2}, {4, 0, 0}, 10.0f, 10.0f), {4, 0, 0}));
    const Vector3 away = Vector3::RotateTowards({0, 0, 1}, {0, 0, -1}, 90.0f * Mathf::Deg2Rad, 0.0f);
    // A quarter turn away from forward may go in any direction when the target is exactly
    // opposite, so the test asks for a right angle and an unchanged length, not for a certain
    // vector.
    EXPECT_NEAR(Vector3::Dot(away, Vector3::forward()), 0.0f, 1e-5f);
    EXPECT_NEAR(away.magnitude(), 1.0f, 1e-5f);
}

TEST(QuaternionTest, EulerAppliesZThenXThenY) {
    struct Case {
        Vector3 euler, in, out;
    };
    // The two-angle rows fail if the order changes. In {90, 90, 0} X turns forward to down and Y
    // then leaves down alone; with Y first, forward would become right and X would leave it there.
    const Case cases[] = {
        {{0, 90, 0}, Vector3::forward(), Vector3::right()},
        {{90, 0, 0}, Vector3::forward(), Vector3::down()},
        {{0, 0, 90}, Vector3::right(), Vector3::up()},
        {{90, 90, 0}, Vector3::forward(), Vector3::down()},  // X before Y
        {{90, 0, 90}, Vector3::right(), Vector3::forward()}, // Z before X
        {{0, 90, 90}, Vector3::right(), Vector3::up()},      // Z before Y
        {{0, -90, 0}, Vector3::forward(), Vector3::left()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler(" << c.euler.x << ", " << c.euler.y << ", " << c.euler.z << ")");
        EXPECT_TRUE(Near(Quaternion::Euler(c.euler) * c.in, c.out));
    }
    const Quaternion q = Quaternion::Euler(0, 90, 0);
    // A quaternion stores half the angle: for 90 degrees about y, y is sin(45) and w is cos(45).
    EXPECT_NEAR(q.y, std::sqrt(0.5f), 1e-6f);
    EXPECT_NEAR(q.w, std::sqrt(0.5f), 1e-6f);
    // In a product the rightmost factor acts first, so this reads as Z, then X, then Y.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(30, 60, 10), Quaternion::AngleAxis(60, Vector3::up()) *
                                                                Quaternion::AngleAxis(30, Vector3::right()) *
                                                                Quaternion::AngleAxis(10, Vector3::forward())));
}

TEST(QuaternionTest, EulerRoundTrip) {
    struct Case {
        Vector3 in;
        Vector3 expected; // the canonical angles read back
        float angleTol;   // on the angles read back
    };
    // At pitch 90 yaw and roll turn about the same line, so just their difference survives: 30 -
    // 40 = -10, read back as 350 with roll 0. At 270 it is their sum, 30 + 40 = 70.
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 0}, 1e-4f},
        {{10, 20, 30}, {10, 20, 30}, 1e-3f},
        {{45, 135, 300}, {45, 135, 300}, 1e-3f},
        {{300, 45, 10}, {300, 45, 10}, 1e-3f},
        {{-10, -20, -30}, {350, 340, 330}, 1e-3f},
        {{100, 0, 0}, {80, 180, 180}, 1e-3f}, // pitch past the pole reads back flipped
        {{0, 720.5f, 0}, {0, 0.5f, 0}, 1e-3f},
        {{89.9f, 30, 40}, {89.9f, 30, 40}, 0.01f}, // near the pole: still separable
        {{90, 30, 40}, {90, 350, 0}, 1e-3f},       // at the pole: roll folds into yaw (y - z)
        {{270, 30, 40}, {270, 70, 0}, 1e-3f},      // at the other pole: y + z
        {{-90, 0, 0}, {270, 0, 0}, 1e-3f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "Euler(" << c.in.x << ", " << c.in.y << ", " << c.in.z << ")");
        const Quaternion q = Quaternion::Euler(c.in);
        const Vector3 e = q.eulerAngles();
        EXPECT_TRUE(InCanonicalRange(e)) << e.x << ", " << e.y << ", " << e.z;
        EXPECT_TRUE(SameAngles(e, c.expected, c.angleTol));
        // The angles read back may differ from the input, as for pitch 100, but they must rebuild
        // the same rotation.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.01f));
    }
    // Closer to the pole than the angles can resolve: the rotation itself survives.
    for (float x : {89.99f, 89.999f, 90.001f, 269.995f}) {
        SCOPED_TRACE(x);
        const Quaternion q = Quaternion::Euler(x, 123.0f, 77.0f);
        // The tolerance is wider here because a small error in the quaternion moves yaw and roll a
        // lot this close to the pole.
        EXPECT_TRUE(SameRotation(Quaternion::Euler(q.eulerAngles()), q, 0.05f));
    }
    Quaternion s;
    s.set_eulerAngles({0, 90, 0});
    EXPECT_TRUE(SameRotation(s, Quaternion::Euler(0, 90, 0)));
}

TEST(QuaternionTest, LookRotation) {
    struct Case {
        Vector3 forward, up;
        Vector3 expectedEuler;
    };
    // In the rolled row a turn of 270 about z equals -90, which carries up onto right. In the
    // pitch row {0, -1, 1} points equally down and ahead, hence 45.
    const Case cases[] = {
        {Vector3::forward(), Vector3::up(), {0, 0, 0}},
        {Vector3::right(), Vector3::up(), {0, 90, 0}},
        {Vector3::back(), Vector3::up(), {0, 180, 0}},
        {{0, -1, 1}, Vector3::up(), {45, 0, 0}},             // looking down is positive pitch
        {{5, 0, 5}, {0, 3, 0}, {0, 45, 0}},                  // lengths do not matter
        {Vector3::forward(), Vector3::right(), {0, 0, 270}}, // rolled: up points right
        {Vector3::zero(), Vector3::up(), {0, 0, 0}},         // no direction: identity
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "forward " << c.forward.x << "," << c.forward.y << "," << c.forward.z);
        EXPECT_TRUE(SameRotation(Quaternion::LookRotation(c.forward, c.up), Quaternion::Euler(c.expectedEuler)));
    }
    // Forward parallel to up still maps forward exactly.
    for (Vector3 f : {Vector3::up(), Vector3::down(), Vector3(0, 2, 0)}) {
        // With forward along the up direction their cross product is zero, so LookRotation needs
        // another reference. Roll is then arbitrary, and just the forward axis is checked.
        const Quaternion q = Quaternion::LookRotation(f);
        EXPECT_TRUE(Near(q * Vector3::forward(), f.normalized()));
    }
    // General directions: forward maps onto f, up stays in the plane of f and the wanted up.
    for (Vector3 f : {Vector3(1, 2, 3), Vector3(-4, 1, -0.5f), Vector3(0.1f, -5, 0.2f)}) {
        const Quaternion q = Quaternion::LookRotation(f, Vector3::up());
        EXPECT_TRUE(Near(q * Vector3::forward(), f.normalized()));
        const Vector3 u = q * Vector3::up();
        EXPECT_NEAR(Vector3::Dot(u, f.normalized()), 0.0f, 1e-5f);
        // Cross(f, up) is the sideways axis; having no component along it means that the view is
        // not rolled. The check on u.y then rules out the upside-down answer, which would pass
        // this one as well.
        EXPECT_NEAR(Vector3::Dot(Vector3::Cross(f, Vector3::up()), u), 0.0f, 1e-5f);
        EXPECT_GT(u.y, 0.0f);
    }
}

TEST(QuaternionTest, FromToRotationAndAngleAxis) {
    EXPECT_TRUE(Near(Quaternion::FromToRotation(Vector3::right(), Vector3::up()) * Vector3::right(), Vector3::up()));
    EXPECT_TRUE(Near(Quaternion::FromToRotation({1, 2, 3}, {-3, 0.5f, 2}) * Vector3(1, 2, 3).normalized(),
                     Vector3(-3, 0.5f, 2).normalized()));
    // For opposite directions any perpendicular axis would do, so the test checks where forward
    // lands and the size of the turn, not the axis.
    const Quaternion half = Quaternion::FromToRotation(Vector3::forward(), Vector3::back());
    EXPECT_TRUE(Near(half * Vector3::forward(), Vector3::back()));
    EXPECT_NEAR(Quaternion::Angle(Quaternion::identity(), half), 180.0f, 0.01f);
    EXPECT_TRUE(SameRotation(Quaternion::FromToRotation(Vector3::zero(), Vector3::up()), Quaternion::identity()));

    // The axis has length 5, so this matches the Euler rotation because AngleAxis normalises it; a
    // zero axis cannot be normalised and gives identity.
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, {0, 5, 0}), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(SameRotation(Quaternion::AngleAxis(90, Vector3::zero()), Quaternion::identity()));
    float angle = 0;
    Vector3 axis;
    Quaternion::AngleAxis(70, Vector3(1, 1, 0)).ToAngleAxis(angle, axis);
    EXPECT_NEAR(angle, 70.0f, 1e-3f);
    // The axis went in with length sqrt(2) and comes back with length 1.
    EXPECT_TRUE(Near(axis, Vector3(1, 1, 0).normalized()));
}

TEST(QuaternionTest, InverseAndComposition) {
    const Quaternion a = Quaternion::Euler(30, 70, -20);
    const Quaternion b = Quaternion::Euler(-45, 10, 100);
    const Vector3 v(1, -2, 3);
    EXPECT_TRUE(SameRotation(a * Quaternion::Inverse(a), Quaternion::identity()));
    EXPECT_TRUE(Near(Quaternion::Inverse(a) * (a * v), v, 1e-5f));
    // Composition order: a * b applies b first and then a.
    EXPECT_TRUE(Near((a * b) * v, a * (b * v), 1e-5f));
    // A non-unit quaternion still inverts.
    const Quaternion scaled(a.x * 2, a.y * 2, a.z * 2, a.w * 2);
    // SameRotation normalises both arguments, so this compares the rotations and not the length of
    // the product.
    EXPECT_TRUE(SameRotation(scaled * Quaternion::Inverse(scaled), Quaternion::identity()));
    // A zero quaternion has no length to divide by, so normalizing it yields identity.
    EXPECT_TRUE(SameRotation(Quaternion(0, 0, 0, 0).normalized(), Quaternion::identity()));
}

TEST(QuaternionTest, SlerpLerpAngleRotateTowards) {
    const Quaternion id = Quaternion::identity();
    struct Case {
        Quaternion a, b;
        float t;
        Quaternion expected;
    };
    // 270 degrees about y is the same rotation as -90, so the midpoint is -45 and not 135. The
    // nearly equal row covers the range where the sine used by a slerp formula gets close to zero.
    const Case cases[] = {
        {id, Quaternion::Euler(0, 90, 0), 0.5f, Quaternion::Euler(0, 45, 0)},
        {id, Quaternion::Euler(0, 270, 0), 0.5f, Quaternion::Euler(0, -45, 0)}, // the shorter way round
        {Quaternion::Euler(0, 90, 0), Quaternion::Euler(90, 90, 0), 0.5f, Quaternion::Euler(45, 90, 0)},
        {id, Quaternion::Euler(0, 0.02f, 0), 0.5f, Quaternion::Euler(0, 0.01f, 0)}, // nearly equal
        {id, Quaternion::Euler(0, 90, 0), 3.0f, Quaternion::Euler(0, 90, 0)},       // t is clamped
        {id, Quaternion::Euler(0, 90, 0), -1.0f, id},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(SameRotation(Quaternion::Slerp(c.a, c.b, c.t), c.expected, 1e-3f)) << c.t;
        // Lerp may share the expected values because the rows use the midpoint or a clamped end,
        // where the two methods agree. A row with t = 0.25 over a wide angle would separate them.
        EXPECT_TRUE(SameRotation(Quaternion::Lerp(c.a, c.b, c.t), c.expected, c.t == 0.5f ? 1e-3f : 1e-3f)) << c.t;
    }
    EXPECT_TRUE(
        SameRotation(Quaternion::SlerpUnclamped(id, Quaternion::Euler(0, 60, 0), 2.0f), Quaternion::Euler(0, 120, 0)));
    // Slerp keeps an even angular speed where Lerp does not.
    EXPECT_TRUE(SameRotation(Quaternion::Slerp(id, Quaternion::Euler(0, 160, 0), 0.25f), Quaternion::Euler(0, 40, 0)));

    const Quaternion q = Quaternion::Euler(10, 20, 30);
    const Quaternion neg(-q.x, -q.y, -q.z, -q.w);
    EXPECT_NEAR(Quaternion::Angle(id, Quaternion::Euler(0, 90, 0)), 90.0f, 1e-3f);
    EXPECT_FLOAT_EQ(Quaternion::Angle(q, q), 0.0f);
    EXPECT_NEAR(Quaternion::Angle(q, neg), 0.0f, 1e-3f); // same rotation, other sign
    // Equality is sign-sensitive: it tells q from -q although Angle calls them the same rotation.
    EXPECT_FALSE(q == neg);
    EXPECT_TRUE(q == Quaternion::Euler(10, 20, 30.0001f));
    EXPECT_TRUE(
        SameRotation(Quaternion::RotateTowards(id, Quaternion::Euler(0, 90, 0), 30.0f), Quaternion::Euler(0, 30, 0)));
    // The limit of 120 exceeds the 90 degrees that are left, so the result stops at the target.
    EXPECT_TRUE(
        SameRotation(Quaternion::RotateTowards(id, Quaternion::Euler(0, 90, 0), 120.0f), Quaternion::Euler(0, 90, 0)));
}

TEST(Matrix4x4Test, TRSTransformsPointsAndDirections) {
    const Matrix4x4 m = Matrix4x4::TRS({1, 2, 3}, Quaternion::Euler(0, 90, 0), {2, 2, 2});
    // Scale (2, 0, 0), turn right onto back (0, 0, -2), move.
    EXPECT_TRUE(Near(m.MultiplyPoint3x4({1, 0, 0}), {1, 2, 1}));
    // The transform is affine, so w stays 1 and the perspective divide of MultiplyPoint changes
    // nothing compared with MultiplyPoint3x4.
    EXPECT_TRUE(Near(m.MultiplyPoint({1, 0, 0}), {1, 2, 1}));
    // Directions are scaled and turned but not moved, so the translation is missing from the
    // result.
    EXPECT_TRUE(Near(m.MultiplyVector({1, 0, 0}), {0, 0, -2}));
    EXPECT_TRUE(Near(m.GetPosition(), {1, 2, 3}));
    EXPECT_TRUE(SameRotation(m.rotation(), Quaternion::Euler(0, 90, 0)));
    EXPECT_TRUE(Near(m.lossyScale(), {2, 2, 2}));
    // Rotation and translation leave the volume unchanged, so the determinant is the product of
    // the scales: 2 * 3 * 4 = 24.
    EXPECT_NEAR(Matrix4x4::TRS({5, 6, 7}, Quaternion::Euler(10, 20, 30), {2, 3, 4}).determinant(), 24.0f, 1e-4f);

    const Matrix4x4 a = Matrix4x4::TRS({1, 0, 0}, Quaternion::Euler(0, 0, 90), {1, 2, 1});
    const Matrix4x4 b = Matrix4x4::TRS({0, 3, 0}, Quaternion::Euler(30, 0, 0), {3, 1, 1});
    const Vector3 p(0.5f, -1, 2);
    // The product must act as b first and then a. Uneven scales together with turns about
    // different axes make the swapped order give another point.
    EXPECT_TRUE(Near((a * b).MultiplyPoint3x4(p), a.MultiplyPoint3x4(b.MultiplyPoint3x4(p)), 1e-5f));
    EXPECT_TRUE(Matrix4x4::Translate({1, 2, 3}) * Matrix4x4::identity() == Matrix4x4::Translate({1, 2, 3}));
    EXPECT_TRUE(Matrix4x4::Rotate(Quaternion::identity()).isIdentity());
}

TEST(Matrix4x4Test, InverseTransposeDeterminant) {
    // Hand-made matrix and its inverse: scale (2, 4, 8) then move (1, 2, 3).
    Matrix4x4 m = Matrix4x4::identity();
    // The digits are row and then column, so m03, m13 and m23 hold the translation.
    m.m00 = 2;
    m.m11 = 4;
    m.m22 = 8;
    m.m03 = 1;
    m.m13 = 2;
    m.m23 = 3;
    const Matrix4x4 inv = m.inverse();
    EXPECT_FLOAT_EQ(inv.m00, 0.5f);
    EXPECT_FLOAT_EQ(inv.m11, 0.25f);
    EXPECT_FLOAT_EQ(inv.m22, 0.125f);
    // The inverse has to undo the move in scaled units: -1 / 2, then -2 / 4 and -3 / 8 below.
    EXPECT_FLOAT_EQ(inv.m03, -0.5f);
    EXPECT_FLOAT_EQ(inv.m13, -0.5f);
    EXPECT_FLOAT_EQ(inv.m23, -0.375f);
    EXPECT_FLOAT_EQ(inv.m33, 1.0f);
    EXPECT_FLOAT_EQ(m.determinant(), 64.0f);

    // A dense matrix with every element distinct: the product with its inverse is the identity.
    const Matrix4x4 dense({2, 1, 0, 3}, {-1, 3, 2, 0}, {4, 0, 1, -2}, {1, 2, -3, 5});
    // The bottom row of a perspective matrix is not (0, 0, 0, 1), so an inverse that assumed an
    // affine matrix would fail on it.
    const Matrix4x4 perspective = Matrix4x4::Perspective(60, 16.0f / 9.0f, 0.3f, 1000);
    const Matrix4x4 trs = Matrix4x4::TRS({5, -6, 7}, Quaternion::Euler(10, 200, 30), {0.5f, 3, 4});
    for (const Matrix4x4* x : {&dense, &perspective, &trs}) {
        const Matrix4x4 product = *x * x->inverse();
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c) EXPECT_NEAR(product(r, c), r == c ? 1.0f : 0.0f, 1e-4f) << r << "," << c;
    }
    EXPECT_NEAR(dense.determinant(), dense.transpose().determinant(), 1e-3f);
    EXPECT_NEAR(dense.determinant() * dense.inverse().determinant(), 1.0f, 1e-5f);

    Matrix4x4 singular = Matrix4x4::identity();
    singular.m22 = 0;
    // Flattening z makes the determinant 0 and no inverse exists; the zero matrix is the agreed
    // answer instead of infinities.
    EXPECT_TRUE(singular.inverse() == Matrix4x4::zero());
    EXPECT_FLOAT_EQ(singular.determinant(), 0.0f);

    const Matrix4x4 t = dense.transpose();
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) EXPECT_EQ(t(r, c), dense(c, r));
    // The constructor takes columns: the second group is column 1, and row 1 gathers the second
    // number of each group.
    EXPECT_EQ(dense.GetColumn(1), Vector4(-1, 3, 2, 0));
    EXPECT_EQ(dense.GetRow(1), Vector4(1, 3, 0, 2));
}

TEST(Matrix4x4Test, ProjectionsMapTheViewVolumeOntoClipSpace) {
    // A 90 degree vertical view has half height tan(45) = 1 at distance 1, and aspect 2 makes the
    // half width 2. That is why (2, 1, -1) is a corner. The camera looks along -z, with depth -1
    // at the near plane and +1 at the far one.
    const Matrix4x4 p = Matrix4x4::Perspective(90, 2.0f, 1.0f, 10.0f);
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -1}), {0, 0, -1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({0, 0, -10}), {0, 0, 1}));
    EXPECT_TRUE(Near(p.MultiplyPoint({2, 1, -1}), {1, 1, -1})); // the corner of the near plane
    const Matrix4x4 o = Matrix4x4::Ortho(-4, 4, -2, 2, 0.5f, 10.5f);
    EXPECT_TRUE(Near(o.MultiplyPoint({-4, -2, -0.5f}), {-1, -1, -1}));
    EXPECT_TRUE(Near(o.MultiplyPoint({4, 2, -10.5f}), {1, 1, 1}));
}

TEST(BoundsRectTest, BoundsContainEncapsulateIntersect) {
    // The arguments are centre and full size, so 1 on either side of the centre gives 0 to 2.
    Bounds b({1, 1, 1}, {2, 2, 2});
    EXPECT_EQ(b.min(), Vector3(0, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 2, 2));
    EXPECT_TRUE(b.Contains({2, 2, 2})); // faces are inside
    EXPECT_FALSE(b.Contains({2.01f, 1, 1}));
    b.Encapsulate(Vector3(-2, 1, 5));
    EXPECT_EQ(b.min(), Vector3(-2, 0, 0));
    EXPECT_EQ(b.max(), Vector3(2, 2, 5));
    // Growing the box moves the centre too, since the centre is the middle of the new edges: z now
    // runs from 0 to 5, giving 2.5.
    EXPECT_EQ(b.center(), Vector3(0, 1, 2.5f));
    EXPECT_EQ(b.size(), Vector3(4, 2, 5));
    b.Encapsulate(Bounds({0, 10, 0}, {1, 1, 1}));
    // The added box is centred at y = 10 with size 1, so its top is 10.5; x and z already cover
    // it.
    EXPECT_EQ(b.max(), Vector3(2, 10.5f, 5));

    const Bounds unit({0, 0, 0}, {2, 2, 2});
    EXPECT_TRUE(unit.Intersects(Bounds({2, 0, 0}, {2, 2, 2}))); // touching faces
    EXPECT_FALSE(unit.Intersects(Bounds({2.1f, 0, 0}, {2, 2, 2})));
    EXPECT_TRUE(unit.Intersects(Bounds({0, 0, 0}, {0.1f, 0.1f, 0.1f}))); // inside
    Bounds e = unit;
    e.Expand(2.0f);
    // Expand adds its amount to the full size, 2 + 2 = 4, which moves each face out by 1.
    EXPECT_EQ(e.size(), Vector3(4, 4, 4));
    // The nearest face is at x = 1, so the distance is 2 and its square 4.
    EXPECT_FLOAT_EQ(unit.SqrDistance({3, 0, 0}), 4.0f);
}

TEST(BoundsRectTest, RectEdges) {
    // The arguments are position and then size, so this covers x from 1 to 4 and y from 2 to 6.
    Rect r(1, 2, 3, 4);
    EXPECT_TRUE(r.Contains({1, 2}));
    EXPECT_FALSE(r.Contains({4, 2})); // maximum edge is outside
    EXPECT_EQ(r.center(), Vector2(2.5f, 4));
    r.set_xMin(0);
    // Setting xMin moves one edge and keeps the opposite one at 4, so the width grows from 3 to 4.
    EXPECT_FLOAT_EQ(r.xMax(), 4.0f);
    EXPECT_FLOAT_EQ(r.width, 4.0f);
    EXPECT_TRUE(Rect(0, 0, 2, 2).Overlaps(Rect(1, 1, 2, 2)));
    // Rectangles that merely share an edge do not overlap, unlike Bounds, where touching faces
    // intersect.
    EXPECT_FALSE(Rect(0, 0, 2, 2).Overlaps(Rect(2, 0, 2, 2)));
    EXPECT_EQ(Rect::MinMaxRect(1, 2, 4, 6), Rect(1, 2, 3, 4));
    // A negative width extends to the left: 5 - 2 = 3 is the smaller edge.
    EXPECT_FLOAT_EQ(Rect(5, 5, -2, 1).xMin(), 3.0f);
}

TEST(ColorTest, LerpAndEightBitConversion) {
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 0.25f), Color(0.25f, 0.25f, 0.25f, 1));
    EXPECT_EQ(Color::Lerp(Color::black(), Color::white(), 2.0f), Color::white());
    // 0.5 * 255 = 127.5 rounds to 128; values outside 0 to 1 are clamped first so that they cannot
    // wrap around in a byte.
    EXPECT_EQ(Color32(Color(0.5f, 1.5f, -1.0f, 1.0f)), Color32(128, 255, 0, 255));
    // NaN slips through ordinary comparisons and its cast to an integer is undefined, so it has to
    // be mapped to 0.
    EXPECT_EQ(Color32(Color(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0)), Color32(0, 0, 0, 0));
    EXPECT_EQ(Color(Color32(255, 0, 51, 255)), Color(1, 0, 0.2f, 1));
    // The blend truncates 127.5 to 127, whereas the conversion from Color above rounds the same
    // value up to 128.
    EXPECT_EQ(Color32::Lerp({0, 0, 0, 0}, {255, 255, 255, 255}, 0.5f), Color32(127, 127, 127, 127));
    EXPECT_EQ(Color32::Lerp({10, 0, 0, 0}, {20, 0, 0, 0}, 9.0f), Color32(20, 0, 0, 0));
}

} // namespace
} // namespace engine
