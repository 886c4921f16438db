// The float movers of the skill preview: the caster's glide (its time, its log line, its end)
// and a bullet's flight (aimed when its acceleration ends, then homing), with transforms that
// go away mid-move.
#include "fighter/BulletEventMoveProcessor.h"
#include "fighter/MoveProcessor.h"
#include "tests/fixtures/EngineTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"
#include "platform/engine/Transform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace rpg {
namespace {

using engine::Vector3;

// Checks two movers that work in float seconds on an engine transform. A MoveProcessor gets its
// time from Start(), logs it and glides the caster until that time is used up. A
// BulletEventMoveProcessor gets its flight in the constructor but stands still until Start(); it
// first accelerates, then aims at the destination and homes in on it. Both are advanced by
// Update() in steps of 0.01 s, and both have to cope with a transform destroyed before they are.
// Positions are tested for being finite because a NaN would spoil every later step.
bool Finite(Vector3 v) {
    return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

class PreviewMoverTest : public rpgtest::EngineTest {
protected:
    // The game object owns the returned transform, so destroying the object takes the transform
    // away from the mover too.
    static engine::Transform* MakeObject(Vector3 at) {
        engine::GameObject* go = engine::GameObject::Create("Mover");
        go->transform()->set_position(at);
        return go->transform();
    }
};

TEST_F(PreviewMoverTest, CasterMoveTimesAndEnds) {
    struct Case {
        const char* what;
        float v, a, d;
        float time;
        float endZ; // where the frames leave the caster
        const char* logged;
    };
    // From rest at 20 over 2.5 the time is sqrt(2 * 2.5 / 20) = 0.5 s. With 4 slowing by 20 the
    // speed is gone after 0.2 s, at 4 * 0.2 - 10 * 0.04 = 0.4; the log line still gives the
    // distance asked for, 2.
    const Case cases[] = {
        {"speed 10 over 2", 10, 0, 2, 0.2f, 2.0f, "击退时间:0.2 dist:2"},
        {"from rest at 20 over 2.5", 0, 20, 2.5f, 0.5f, 2.48f, "击退时间:0.5 dist:2.5"},
        {"4 slowing by 20 stops short", 4, -20, 2, 0.2f, 0.4f, "击退时间:0.2 dist:2"},
        {"no speed ends at once", 0, 0, 2, 0.0f, 0.0f, "击退时间:0 dist:2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        log.Clear();
        engine::Transform* caster = MakeObject({0, 0, 0});
        MoveProcessor mover(caster);
        EXPECT_FALSE(mover.IsMoving());
        mover.Start(c.v, c.a, {0, 0, c.d});
        // Holds for the move without speed too: its time is 0, but it ends in the first Update(),
        // not in Start().
        EXPECT_TRUE(mover.IsMoving());
        EXPECT_NEAR(mover.mTime, c.time, 1e-5f);
        EXPECT_EQ(log.Count(engine::LogType::Error, c.logged), 1) << c.logged;
        int frames = 0;
        while (mover.IsMoving() && frames < 100) {
            mover.Update(0.01f);
            ++frames;
        }
        EXPECT_FALSE(mover.IsMoving());
        EXPECT_EQ(mover.mCurrentTime, 0.0f);
        EXPECT_NEAR(caster->position().z, c.endZ, 0.05f);
        EXPECT_LE(caster->position().z, c.d) << "never past the target";
    }
}

TEST_F(PreviewMoverTest, CasterUpwardAndGone) {
    engine::Transform* caster = MakeObject({0, 1, 0});
    MoveProcessor mover(caster);
    mover.Start(5, 0, {0, 3, 0});
    EXPECT_TRUE(mover.IsMovingUp());
    // A second Start() replaces the running move; from height 1 the target at 0 now lies below.
    mover.Start(5, 0, {0, 0, 0});
    EXPECT_FALSE(mover.IsMovingUp());
    engine::Object::DestroyImmediate(caster->gameObject());
    mover.Update(0.03f); // the caster went away: the move ends
    EXPECT_FALSE(mover.IsMoving());
    EXPECT_FALSE(mover.IsMovingUp());
}

TEST_F(PreviewMoverTest, BulletFlights) {
    struct Case {
        const char* what;
        Vector3 velocity, acceleration, dest;
        float accelerationTime;
    };
    // The last two cases leave no usable flight time when the acceleration ends: one has no speed
    // in z and no depth to cover, the other reaches z = 0.05 after 0.05 s at speed 1. Dividing by
    // either zero would give positions that are not finite.
    const Case cases[] = {
        {"homing at once", {0, 0, 5}, {0, 0, 0}, {3, 0, 4}, 0.0f},
        {"aimed when the acceleration ends", {0, 0, 10}, {0, 0, 10}, {2, 1, 10}, 0.1f},
        {"no depth speed when the acceleration ends", {5, 0, 0}, {5, 0, 0}, {3, 0, 0}, 0.1f},
        {"already at the destination's depth", {1, 0, 1}, {0, 0, 0}, {4, 0, 0.05f}, 0.05f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        engine::Transform* bullet = MakeObject({0, 0, 0});
        BulletEventMoveProcessor mover(bullet, 0, 0.0f, c.velocity, c.acceleration, c.dest, c.accelerationTime);
        EXPECT_EQ(mover.mTraceTarget, c.accelerationTime <= 0.0f);
        mover.Update(0.01f);
        EXPECT_EQ(bullet->position(), Vector3(0, 0, 0)) << "disabled until started";
        mover.Start();
        float nearest = 1e9f;
        for (int frame = 0; frame < 300; ++frame) {
            mover.Update(0.01f);
            ASSERT_TRUE(Finite(bullet->position())) << "frame " << frame;
            // The closest approach is kept because the updates go on after the bullet has arrived,
            // so its last position proves nothing.
            nearest = std::fmin(nearest, Vector3::Distance(bullet->position(), c.dest));
        }
        EXPECT_TRUE(mover.mTraceTarget);
        EXPECT_LT(nearest, 0.1f) << "it reaches the destination";
        engine::Object::DestroyImmediate(bullet->gameObject());
    }
}

TEST_F(PreviewMoverTest, BulletAimAndGone) {
    engine::Transform* bullet = MakeObject({0, 0, 0});
    BulletEventMoveProcessor mover(bullet, 0, 0.0f, {0, 0, 10}, {0, 0, 0}, {2, 1, 10}, 0.1f);
    mover.Start();
    // 0.1 s is 10 updates; two more leave room for float rounding in the summed time.
    for (int i = 0; i < 12 && !mover.mTraceTarget; ++i) mover.Update(0.01f);
    ASSERT_TRUE(mover.mTraceTarget);
    // Aimed at the moment the time ran out: across (2, 1) over the remaining 0.9 of depth.
    const float speed = std::sqrt(2.0f * 2.0f / 0.81f + 1.0f / 0.81f + 100.0f);
    // After 0.1 s at speed 10, 9 of the 10 units of depth remain, which take 0.9 s. The speed
    // across is therefore 2 / 0.9 and 1 / 0.9, and the total about 10.3.
    EXPECT_NEAR(mover.mVelocity.magnitude(), speed, 0.05f) << "homing keeps the speed";
    EXPECT_GT(mover.mVelocity.x, 0.0f);

    engine::Object::DestroyImmediate(bullet->gameObject());
    mover.Update(0.01f);
    EXPECT_FALSE(mover.mEnabled);
    // Start() and Stop() are called with the bullet already gone, and the mover has to end up
    // disabled.
    mover.Start();
    mover.Stop();
    mover.Update(0.01f);
    EXPECT_FALSE(mover.mEnabled);
}

} // namespace
} // namespace rpg
