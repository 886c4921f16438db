// The logical pose: its defaults, facings, lazy matrices, parents, hit tests and the timed
// history behind the smoothed follow.
#include "fighter/LogicTransform.h"
#include "tests/fixtures/EngineTest.h"

#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace rpg {
namespace {

using engine::Vector3;

void ExpectNear(Vector3 actual, Vector3 expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

class LogicTransformTest : public rpgtest::EngineTest {};

TEST_F(LogicTransformTest, DefaultsAndTheSecondConstructor) {
    const LogicTransform t;
    EXPECT_EQ(t.Forward(), Vector3(0, 0, 1));
    EXPECT_EQ(t.Up(), Vector3(0, 1, 0));
    EXPECT_EQ(t.Scale(), 1.0f);
    EXPECT_EQ(t.HitSize(), Vector3(0.5f, 1.8f, 0));
    EXPECT_EQ(t.HitType(), LogicTransformHitType::Cylinder);
    EXPECT_TRUE(t.KeepHorizontalLook());
    EXPECT_TRUE(t.mGoDirty);
    EXPECT_TRUE(t.mPositionDirty);
    EXPECT_EQ(t.Right(), Vector3(1, 0, 0));
    EXPECT_EQ(t.Back(), Vector3(0, 0, -1));

    // The given facing is kept as it is, not normalised.
    const LogicTransform given({1, 2, 3}, {0, 0, 5}, LogicTransformHitType::Box, {1, 2, 0});
    EXPECT_EQ(given.Forward(), Vector3(0, 0, 5));
    EXPECT_EQ(given.HitType(), LogicTransformHitType::Box);
    EXPECT_EQ(given.HitRadius(), 1.0f);
    EXPECT_EQ(given.HitHeight(), 2.0f);
}

TEST_F(LogicTransformTest, Facings) {
    struct Case {
        const char* what;
        bool horizontal;
        Vector3 forward;
        Vector3 up;
        Vector3 wantForward;
        Vector3 wantUp;
        bool turned = true;
    };
    const Case cases[] = {
        {"keeping a horizontal look drops y; up ignored", true, {1, 5, 0}, {0, 0, 1}, {1, 0, 0}, {0, 1, 0}},
        {"without a horizontal part: the facing stays", true, {0, 3, 0}, {}, {0, 0, 1}, {0, 1, 0}, false},
        {"straight down: the facing stays", true, {0, -0.5f, 0}, {}, {0, 0, 1}, {0, 1, 0}, false},
        {"free: normalised, a zero up keeps the old up", false, {0, 0, -2}, {}, {0, 0, -1}, {0, 1, 0}},
        {"free: up made perpendicular", false, {1, 0, 0}, {1, 1, 0}, {1, 0, 0}, {0, 0.70710677f, 0}},
        {"free: up parallel to the facing", false, {1, 0, 0}, {2, 0, 0}, {1, 0, 0}, {0, 1, 0}},
        {"free: facing straight up", false, {0, 1, 0}, {0, 1, 0}, {0, 1, 0}, {0, 0, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicTransform t;
        t.set_KeepHorizontalLook(c.horizontal);
        t.mGoDirty = false;
        t.LookForward(c.forward, c.up);
        ExpectNear(t.Forward(), c.wantForward);
        ExpectNear(t.Up(), c.wantUp);
        EXPECT_EQ(t.mGoDirty, c.turned);
    }
}

TEST_F(LogicTransformTest, ABoxAlongALookStraightUpReachesNoFarFighter) {
    // A fighter told to look at a point straight above keeps facing +x; a box hit range of 2 along
    // a zero facing would have reached a fighter 53 units away.
    LogicTransform fighter;
    fighter.LookForward({1, 0, 0}, {});
    fighter.LookAt({0, 10, 0}, Vector3::up());
    ExpectNear(fighter.Forward(), {1, 0, 0});
    LogicTransform far;
    far.SetPosition({0, 0, 53});
    EXPECT_FALSE(far.CheckHitBox(fighter.Position(), fighter.Forward(), {2, 2, 2}));
    LogicTransform near;
    near.SetPosition({1, 0, 0});
    EXPECT_TRUE(near.CheckHitBox(fighter.Position(), fighter.Forward(), {2, 2, 2}));
}

TEST_F(LogicTransformTest, SmallTurnsAndNearPointsChangeNothing) {
    LogicTransform t;
    (void)t.TransformPoint({});
    t.mGoDirty = false;
    t.LookForward({0.0009f, 0, 1.0009f}, {});
    EXPECT_FALSE(t.mGoDirty);
    EXPECT_FALSE(t.mMatrixDirty);
    EXPECT_EQ(t.Forward(), Vector3(0, 0, 1));
    t.LookAt({0.009f, 0, -0.009f}, Vector3::up());
    EXPECT_FALSE(t.mGoDirty);
    EXPECT_EQ(t.Forward(), Vector3(0, 0, 1));
    t.LookAt({-3, 7, 0}, Vector3::up());
    EXPECT_EQ(t.Forward(), Vector3(-1, 0, 0));
}

TEST_F(LogicTransformTest, MatricesFollowThePoseOnDemand) {
    LogicTransform t;
    t.SetPosition({3, 1, -2});
    EXPECT_TRUE(t.mMatrixDirty);
    ExpectNear(t.TransformPoint({0, 0, 0}), {3, 1, -2});
    EXPECT_FALSE(t.mMatrixDirty);
    t.LookForward({1, 0, 0}, {});
    t.SetScale(2.0f);
    ExpectNear(t.TransformPoint({0, 0, 1}), {5, 1, -2});
    // Directions carry the scale.
    ExpectNear(t.TransformDirection({1, 0, 0}), {0, 0, -2});
    ExpectNear(t.InverseTransformPoint({5, 1, -2}), {0, 0, 1});
    ExpectNear(t.InverseTransformDirection({0, 0, -2}), {1, 0, 0});

    // SetRotation keeps the facing; it only marks the matrices stale.
    t.SetRotation(engine::Quaternion::Euler(0, 90, 0));
    EXPECT_EQ(t.Forward(), Vector3(1, 0, 0));
    EXPECT_EQ(t.Up(), Vector3(0, 1, 0));
    EXPECT_TRUE(t.mMatrixDirty);

    // A facing without a horizontal part keeps the pose as it was: the inverse stays whole.
    t.LookForward({0, 1, 0}, {});
    EXPECT_EQ(t.Forward(), Vector3(1, 0, 0));
    ExpectNear(t.InverseTransformPoint({5, 1, -2}), {0, 0, 1});
}

TEST_F(LogicTransformTest, ParentsCarryTheirChildren) {
    LogicTransform parent;
    parent.SetPosition({10, 0, 0});
    parent.LookForward({1, 0, 0}, {});
    LogicTransform child;
    child.set_KeepHorizontalLook(false);
    child.SetParent(&parent, false);
    ExpectNear(child.Position(), {10, 0, 0});
    ExpectNear(child.Forward(), {1, 0, 0});
    child.set_LocalPosition({0, 0, 2});
    ExpectNear(child.Position(), {12, 0, 0});
    EXPECT_EQ(child.LocalPosition(), Vector3(0, 0, 2));

    parent.SetPosition({0, 0, 0});
    child.UpdateFromParent();
    ExpectNear(child.Position(), {2, 0, 0});

    // Keeping the world pose derives the local one; a world move updates it.
    LogicTransform other;
    other.SetPosition({0, 0, 5});
    other.SetParent(&parent, true);
    // The parent's right is world -z.
    ExpectNear(other.LocalPosition(), {-5, 0, 0});
    other.SetPosition({0, 0, 7});
    ExpectNear(other.LocalPosition(), {-7, 0, 0});
}

TEST_F(LogicTransformTest, BoxAndCylinderHits) {
    // A box of 2 x 1 x 4 at the origin along +z, against a target of radius 0.5 and height 1.8.
    const Vector3 size{2, 1, 4};
    struct Case {
        const char* what;
        Vector3 at;
        bool hit;
    };
    const Case cases[] = {
        {"2.4 ahead: 2.4 <= 2 + 0.5", {0, 0, 2.4f}, true},
        {"2.6 ahead", {0, 0, 2.6f}, false},
        {"foot 0.4 above the centre: |0.4 + 0.9| <= 1.4", {0, 0.4f, 0}, true},
        {"foot 0.6 above the centre: 1.5 > 1.4", {0, 0.6f, 0}, false},
        {"1.5 to the side: 1.5 <= 1 + 0.5", {1.5f, 0, 0}, true},
        {"1.6 to the side", {-1.6f, 0, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LogicTransform target;
        target.SetPosition(c.at);
        EXPECT_EQ(target.CheckHitBox({0, 0, 0}, {0, 0, 1}, size), c.hit);
        EXPECT_EQ(target.CheckHitBoxUnscrict({0, 0, 0}, {0, 0, 1}, size), c.hit);
    }

    // Beyond the bound by less than 0.000005: the tolerant test takes it, the strict one does not.
    LogicTransform edge;
    edge.SetPosition({0, 0, 2.500004f});
    EXPECT_FALSE(edge.CheckHitBox({0, 0, 0}, {0, 0, 1}, size));
    EXPECT_TRUE(edge.CheckHitBoxUnscrict({0, 0, 0}, {0, 0, 1}, size));
    // The linked form measures from the link point.
    EXPECT_FALSE(edge.CheckHitBoxUnscrict({0, 0, 2.6f}, {0, 0, 0}, {0, 0, 1}, size));
    EXPECT_TRUE(edge.CheckHitBoxUnscrict({0, 0, 1}, {0, 0, 0}, {0, 0, 1}, size));

    // Far out on a wide field the tolerant sides stay exact: 30000 units are 3e9 units of 1e-5.
    LogicTransform far;
    far.SetPosition({0, 0, 30000.0f});
    EXPECT_TRUE(far.CheckHitBoxUnscrict({0, 0, 0}, {0, 0, 1}, {2, 1, 60000.0f}));
    EXPECT_FALSE(far.CheckHitBoxUnscrict({0, 0, 0}, {0, 0, 1}, {2, 1, 59000.0f}));
    // A box of no finite size hits nothing, whichever way its sides round.
    EXPECT_FALSE(far.CheckHitBoxUnscrict({0, 0, 0}, {0, 0, 1}, {2, 1, std::numeric_limits<float>::quiet_NaN()}));

    LogicTransform round;
    round.SetPosition({0, 0.4f, 0.5f});
    EXPECT_TRUE(round.CheckHitCylinder({0, 0, 0}, 0.0f, 1.0f)) << "0.5 <= 0.5 + 0; |0.4 + 0.9| <= 1.4";
    EXPECT_FALSE(round.CheckHitCylinder({0, 0, -0.2f}, 0.0f, 1.0f)) << "0.7 > 0.5";
    EXPECT_FALSE(round.CheckHitCylinder({0, -0.2f, 0}, 0.0f, 1.0f)) << "|0.6 + 0.9| > 1.4";
}

TEST_F(LogicTransformTest, HistoryBlendsTowardTheNewestRecord) {
    InterpolateCache cache;
    cache.Init({0, 0, 0});
    Vector3 pos;
    EXPECT_TRUE(cache.Interpolate(0.0f, pos)) << "every record at time 0";

    // Records at 0.1, 0.2 and 0.3 s of engine time.
    for (int i = 1; i <= 3; ++i) {
        engine::Engine::RunFrame(0.1f);
        cache.Add({static_cast<float>(i), 0, 0});
    }
    const float newest = engine::Time::time();
    EXPECT_TRUE(cache.Interpolate(newest - 0.0005f, pos)) << "within 0.001 of the newest";
    EXPECT_EQ(pos.x, 3.0f);
    EXPECT_FALSE(cache.Interpolate(newest - 0.15f, pos));
    EXPECT_NEAR(pos.x, 1.5f, 1e-4f) << "from the first record old enough (0.1 s) toward the newest, not the next";
    EXPECT_FALSE(cache.Interpolate(-1.0f, pos));
    EXPECT_EQ(pos.x, 0.0f) << "before every record: the oldest";

    // The smoothed follow: the engine object goes where the history was a moment ago.
    LogicTransform t;
    engine::GameObject* go = engine::GameObject::Create("follower");
    t.ForceSync(go->transform());
    EXPECT_FALSE(t.mPositionDirty);
    t.SetPosition({4, 0, 0});
    t.UpdateTransform(go->transform());
    EXPECT_TRUE(t.mPositionDirty) << "the newest record is younger than the delay";
    engine::Engine::RunFrame(0.1f);
    t.UpdateTransform(go->transform());
    EXPECT_FALSE(t.mPositionDirty);
    ExpectNear(go->transform()->position(), {4, 0, 0});
}

} // namespace
} // namespace rpg
