/*
 * Checks a component that swings an object's local position and angles about a start pose, in
 * cycles of a sine whose amplitude shrinks by an equal share per cycle unless it is fixed. Most
 * tests configure the component while it is disabled, call Restart to take the start pose and
 * enable it, and then feed time by calling UpdateFrame themselves; the last one lets the engine's
 * frames drive it. Around that motion they check how a run ends, by its last cycle, by being
 * disabled or through the stop callback, and that the start pose comes back.
 */
#include "presentation/Shake.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Time.h"
#include "tests/fixtures/FoundationTest.h"

#include <climits>
#include <cmath>

namespace {

using engine::GameObject;
using engine::Quaternion;
using engine::Vector3;
using rpg::Shake;

constexpr float kTol = 1e-4f;

// Compared axis by axis with a small tolerance, for poses that come out of a sine. Where the start
// pose must be restored exactly, the tests compare with equality instead.
void ExpectNear(Vector3 actual, Vector3 expected, const char* what) {
    EXPECT_NEAR(actual.x, expected.x, kTol) << what;
    EXPECT_NEAR(actual.y, expected.y, kTol) << what;
    EXPECT_NEAR(actual.z, expected.z, kTol) << what;
}

// The start pose is away from the origin and the amplitude differs on each position axis, so a
// swapped axis or an offset applied to the wrong base shows up.
class ShakeTest : public rpgtest::FoundationTest {
protected:
    const Vector3 kStart{1.0f, 2.0f, 3.0f};
    const Vector3 kStartAngles{10.0f, 0.0f, 0.0f};
    const Vector3 kPos{0.5f, -1.0f, 2.0f};
    const Vector3 kAngle{0.0f, 30.0f, 0.0f};

    // Steps of a sixteenth of a second: exact in binary, four to a cycle.
    static constexpr float kStep = 0.0625f;

    // A shake of 6 cycles of 0.25 s whose run begins (on enable) at the start pose.
    Shake* MakeShake(bool bothDir, bool fixShake, bool autoDisable = false) {
        // Adding the component enables it, so it is switched off before it is configured. Restart
        // on a disabled component takes the current pose as the start pose and enables it, by
        // which time the pose and the settings are in place.
        GameObject* go = GameObject::Create("Cam");
        go->transform()->set_localPosition(kStart);
        go->transform()->set_localEulerAngles(kStartAngles);
        auto* shake = go->AddComponent<Shake>();
        shake->set_enabled(false);
        shake->positionShake = kPos;
        shake->angleShake = kAngle;
        shake->bothDir = bothDir;
        shake->fixShake = fixShake;
        shake->autoDisable = autoDisable;
        shake->cycleTime = 0.25f;
        shake->Restart();
        return shake;
    }

    // Advances step by step until the given step count.
    static void AdvanceTo(Shake* shake, int& now, int until) {
        // The step counter belongs to the caller and carries on between calls, so targets have to
        // rise; one that is already reached advances nothing.
        for (; now < until; ++now) shake->UpdateFrame(kStep);
    }
};

// Offsets from the start pose over the run, in units of the configured amplitudes.
TEST_F(ShakeTest, MotionOverTimeFollowsTheShrinkingSine) {
    // A sample gives the step and the expected offset as a share of the amplitude. Four steps make
    // a cycle, so step 5 is a quarter into the second cycle, where the amplitude is 5/6.
    struct Sample {
        int step;
        float factor; // amplitude share times the sine
    };
    struct Case {
        const char* name;
        bool bothDir;
        bool fixShake;
        std::vector<Sample> samples;
    };
    // The sine of 45 degrees. In one direction a cycle covers half a sine wave, so step 1 of 4 is
    // at 45 degrees and step 2 at the peak; in both directions step 1 is already at 90 degrees.
    const float h = std::sqrt(0.5f);
    const std::vector<Case> cases = {
        {"both directions, shrinking",
         true,
         false,
         {{1, 1.0f}, {3, -1.0f}, {5, 5.0f / 6.0f}, {7, -5.0f / 6.0f}, {9, 4.0f / 6.0f}, {21, 1.0f / 6.0f}}},
        {"one direction only", false, false, {{1, h}, {2, 1.0f}, {3, h}, {5, 5.0f / 6.0f * h}, {6, 5.0f / 6.0f}}},
        {"fixed amplitude", true, true, {{1, 1.0f}, {5, 1.0f}, {17, 1.0f}, {23, -1.0f}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Shake* shake = MakeShake(c.bothDir, c.fixShake);
        engine::Transform* t = shake->transform();
        int now = 0;
        for (const Sample& s : c.samples) {
            AdvanceTo(shake, now, s.step);
            SCOPED_TRACE(s.step);
            ExpectNear(t->localPosition(), kStart + kPos * s.factor, "position");
            // Rotations are compared by the angle between them, in degrees, because different
            // Euler angles can describe the same rotation.
            EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(kStartAngles + kAngle * s.factor)),
                      0.01f);
        }
        // Six cycles of four steps make 24, so this step is the one that ends the run.
        AdvanceTo(shake, now, 24);
        EXPECT_EQ(shake->curCycle, 6);
        EXPECT_EQ(t->localPosition(), kStart) << "the last cycle ends with the exact start pose";
        EXPECT_LT(Quaternion::Angle(t->localRotation(), Quaternion::Euler(kStartAngles)), 0.01f);
        shake->UpdateFrame(kStep);
        EXPECT_EQ(t->localPosition(), kStart) << "a finished run stays put";
        EXPECT_TRUE(shake->enabled()) << "without autoDisable it stays enabled";
        engine::Object::DestroyImmediate(shake->gameObject());
    }
}

TEST_F(ShakeTest, AutoDisableEndsTheRunAndRestores) {
    Shake* shake = MakeShake(true, false, true);
    int now = 0;
    AdvanceTo(shake, now, 24);
    EXPECT_TRUE(shake->enabled()) << "the frame that ends the last cycle only restores";
    // Switching off takes one more update: step 24 restores the pose and step 25 finds the run
    // finished.
    shake->UpdateFrame(kStep);
    EXPECT_FALSE(shake->enabled());
    EXPECT_EQ(shake->transform()->localPosition(), kStart);
}

TEST_F(ShakeTest, DisablingMidRunRestoresOrCallsTheStopCallback) {
    Shake* shake = MakeShake(true, false);
    shake->UpdateFrame(kStep);
    ASSERT_NE(shake->transform()->localPosition(), kStart);
    shake->set_enabled(false);
    EXPECT_EQ(shake->transform()->localPosition(), kStart);

    shake = MakeShake(true, false);
    int calls = 0;
    // With a callback set, the component leaves the pose to it, so the object stays where the
    // shake had moved it.
    shake->onShakeStopCb = [&calls](Shake* s) {
        ++calls;
        // The callback may destroy the component's own object.
        engine::Object::Destroy(s->gameObject());
    };
    shake->UpdateFrame(kStep);
    const Vector3 moved = shake->transform()->localPosition();
    // This reference turns false when the object is destroyed, which the last check relies on; a
    // raw pointer could not tell.
    engine::Ref<GameObject> go = shake->gameObject();
    shake->set_enabled(false);
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(go->transform()->localPosition(), moved) << "the callback replaces the restore";
    RunFrames(1);
    EXPECT_FALSE(go);
}

TEST_F(ShakeTest, FractionalCycleCountsRoundHalvesToEven) {
    // The halves show the rule: 2.5 goes down to 2 and 3.5 up to 4, each to the even neighbour,
    // while 2.6 rounds normally to 3. A fraction of 0 sets nothing and leaves the default of 6
    // cycles.
    const std::vector<std::pair<float, int>> cases = {{2.5f, 2}, {3.5f, 4}, {2.6f, 3}, {0.0f, 6}};
    for (const auto& [fraction, cycles] : cases) {
        SCOPED_TRACE(fraction);
        GameObject* go = GameObject::Create("Cam");
        auto* shake = go->AddComponent<Shake>();
        shake->set_enabled(false);
        shake->positionShake = kPos;
        shake->fCycleCount = fraction;
        shake->cycleTime = 0.25f;
        shake->Restart();
        EXPECT_EQ(shake->cycleCount, cycles);
        int now = 0;
        // One step short of the end: for 2 cycles that is step 7, still in the cycle with index 1.
        // The next step completes the second cycle and the object returns to the origin, where it
        // was created.
        AdvanceTo(shake, now, 4 * cycles - 1);
        EXPECT_EQ(shake->curCycle, cycles - 1);
        shake->UpdateFrame(kStep);
        EXPECT_EQ(shake->curCycle, cycles);
        EXPECT_EQ(go->transform()->localPosition(), Vector3::zero());
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(ShakeTest, RestartTakesTheStartPoseOnlyWhenDisabled) {
    Shake* shake = MakeShake(true, false);
    // Five steps' worth of time in one update, or 1.25 cycles, so the run is in its second cycle
    // with a reduced amplitude that Restart then has to undo.
    shake->UpdateFrame(0.3125f);
    ASSERT_EQ(shake->curCycle, 1);
    shake->Restart();
    EXPECT_EQ(shake->curCycle, 0);
    EXPECT_EQ(shake->currentTime, 0.0f);
    EXPECT_EQ(shake->curPositonShake, kPos);
    EXPECT_EQ(shake->transform()->localPosition(), kStart) << "a running shake starts over from its start pose";
    // The shaken position must not become the new start pose, or each restart during a run would
    // shift the object further away.
    EXPECT_EQ(shake->startPosition, kStart);

    // Disabled, then moved: the pose at the restart is the new start pose.
    shake->set_enabled(false);
    const Vector3 moved{-4.0f, 0.0f, 1.0f};
    shake->transform()->set_localPosition(moved);
    shake->Restart();
    EXPECT_TRUE(shake->enabled());
    EXPECT_EQ(shake->startPosition, moved);
    // One step reaches the first peak, so the offset is the full amplitude: (-4, 0, 1) plus (0.5,
    // -1, 2) gives (-3.5, -1, 3).
    shake->UpdateFrame(kStep);
    ExpectNear(shake->transform()->localPosition(), moved + kPos, "shaking about the new pose");
}

TEST_F(ShakeTest, ZeroAmplitudesLeaveThatPartOfThePoseAlone) {
    GameObject* go = GameObject::Create("Cam");
    auto* shake = go->AddComponent<Shake>();
    shake->positionShake = Vector3{0.0f, 1.0f, 0.0f};
    shake->Restart();
    // Turned after the run began: a position-only shake never writes the angles back.
    go->transform()->set_localEulerAngles(kStartAngles);
    const Quaternion turned = go->transform()->localRotation();
    // With the default settings 0.05 s lands on the first peak of the sine, so y shows the full
    // amplitude of 1.
    shake->UpdateFrame(0.05f);
    ExpectNear(go->transform()->localPosition(), Vector3{0.0f, 1.0f, 0.0f}, "position shakes");
    EXPECT_EQ(go->transform()->localRotation(), turned) << "angles are never written without an angle amplitude";
}

TEST_F(ShakeTest, CycleTimesOfZeroOrLessOrTinyEndWithoutStalling) {
    struct Case {
        float cycleTime;
        int cycles;
        bool ends;
    };
    // One update of 0.05 s spans about fifty million cycles of 1e-9 s. That is more than 1000, so
    // the last case ends, but far fewer than INT_MAX, so the third is still running.
    const std::vector<Case> cases = {{0.0f, 6, true}, {-0.2f, 6, true}, {1e-9f, INT_MAX, false}, {1e-9f, 1000, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cycleTime);
        GameObject* go = GameObject::Create("Cam");
        auto* shake = go->AddComponent<Shake>();
        shake->positionShake = kPos;
        shake->cycleTime = c.cycleTime;
        shake->cycleCount = c.cycles;
        shake->Restart();
        shake->UpdateFrame(0.05f);
        EXPECT_EQ(shake->curCycle >= shake->cycleCount, c.ends);
        EXPECT_GT(shake->curCycle, 0);
        const Vector3 p = go->transform()->localPosition();
        // Dividing by a cycle time of zero would give infinity or NaN, which must not reach the
        // pose.
        EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
        if (c.ends) {
            EXPECT_EQ(p, Vector3::zero());
        }
        engine::Object::DestroyImmediate(go);
    }
}

TEST_F(ShakeTest, TheEngineDrivesItOnScaledOrUnscaledTime) {
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        GameObject* go = GameObject::Create("Cam");
        auto* shake = go->AddComponent<Shake>();
        shake->positionShake = kPos;
        shake->unscaleTime = unscaled;
        // With the time scale at 0, scaled time stands still while unscaled time goes on, so the
        // three frames advance the shake only when it uses unscaled time.
        engine::Time::set_timeScale(0.0f);
        RunFrames(3, 0.05f);
        EXPECT_EQ(shake->currentTime > 0.0f, unscaled);
        // The time scale is global, so it is put back before the next case and the tests that
        // follow.
        engine::Time::set_timeScale(1.0f);
        engine::Object::DestroyImmediate(go);
    }
}

} // namespace
