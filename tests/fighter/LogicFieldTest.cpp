// The logic field's box: inside tests, moves stopped at the border, floor and closest points.
#include "fighter/LogicField.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using engine::Vector3;

// 10 x 4 x 20 at (0, 2, 0) facing +z: x from -5 to 5, y from 0 to 4, z from -10 to 10.
LogicField Box() {
    return LogicField({0, 2, 0}, {10, 4, 20}, {0, 0, 1});
}

void ExpectNear(Vector3 actual, Vector3 expected) {
    EXPECT_NEAR(actual.x, expected.x, 1e-5f);
    EXPECT_NEAR(actual.y, expected.y, 1e-5f);
    EXPECT_NEAR(actual.z, expected.z, 1e-5f);
}

TEST(LogicField, FrameFromTheFacing) {
    const LogicField box = Box();
    EXPECT_EQ(box.Forward(), Vector3(0, 0, 1));
    EXPECT_EQ(box.Up(), Vector3(0, 1, 0));
    EXPECT_EQ(box.Right(), Vector3(1, 0, 0));
    // A vertical part is dropped before normalising; no horizontal part gives no facing.
    EXPECT_EQ(LogicField({}, {1, 1, 1}, {0, 1, 1}).Forward(), Vector3(0, 0, 1));
    EXPECT_EQ(LogicField({}, {1, 1, 1}, {0, 5, 0.000001f}).Forward(), Vector3::zero());
    // Turned a quarter: field x runs along world -z.
    const LogicField turned({1, 0, 1}, {2, 2, 6}, {3, 0, 0});
    ExpectNear(turned.TransformPoint({1, 0, 0}), {1, 0, 0});
    ExpectNear(turned.InverseTransformPoint({4, 0, 1}), {0, 0, 3});
    ExpectNear(turned.TransformDirection({0, 0, 1}), {1, 0, 0});
    ExpectNear(turned.InverseTransformDirection({0, 0, -1}), {1, 0, 0});
    EXPECT_TRUE(turned.IsInField({3.9f, 0, 1.9f}));
    EXPECT_FALSE(turned.IsInField({1, 0, 2.1f}));
}

TEST(LogicField, InsideFloorAndClosest) {
    const LogicField box = Box();
    EXPECT_TRUE(box.IsInField({5, 0, 10})); // bounds included
    EXPECT_FALSE(box.IsInField({5.01f, 0, 0}));
    EXPECT_FALSE(box.IsInField({0, -0.01f, 0}));
    EXPECT_EQ(box.PositionHeight({0, 1, 0}), 1.0f);
    ExpectNear(box.ProjectGround({3, 3, 3}), {3, 0, 3});
    ExpectNear(box.Closest({8, 9, -30}), {5, 4, -10});
    ExpectNear(box.Closest({1, 1, 1}), {1, 1, 1});
}

TEST(LogicField, MovesStopAtTheBorder) {
    const LogicField box = Box();
    struct Case {
        const char* what;
        Vector3 from;
        Vector3 to;
        Vector3 end;
    };
    const Case cases[] = {
        {"leaves at the far side", {0, 2, 0}, {0, 2, 30}, {0, 2, 10}},
        {"leaves at a corner side first", {0, 2, 0}, {20, 2, 20}, {5, 2, 5}},
        {"stays inside", {0, 2, 0}, {1, 2, 1}, {1, 2, 1}},
        {"starts outside: kept", {0, 2, 40}, {0, 2, 60}, {0, 2, 60}},
        {"within the tolerance: clamped", {0, 2, 0}, {0, 2, 10.0005f}, {0, 2, 10}},
        {"crossing at 99.95 %: clamped", {0, 2, 0}, {0, 2, 10.005f}, {0, 2, 10}},
        {"crossing at 99 %: on the line", {0, 2, 0}, {0, 1, 10.1010101f}, {0, 1.0099f, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Vector3 end = box.FixMove(c.from, c.to);
        EXPECT_NEAR(end.x, c.end.x, 1e-3f);
        EXPECT_NEAR(end.y, c.end.y, 1e-3f);
        EXPECT_NEAR(end.z, c.end.z, 1e-3f);
    }
}

} // namespace
} // namespace rpg
