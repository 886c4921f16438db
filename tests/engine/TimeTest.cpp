/*
 * Checks the engine clocks by running frames of known length and comparing what Time reports
 * afterwards. Where fixed steps matter, a StepCounter component on a fresh object counts them.
 * Scale, cap and step length are set through static calls on Time, so a test sets them before the
 * frames they should affect.
 */
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Time;

class StepCounter : public engine::Component {
public:
    int fixedSteps = 0;
    float fixedDelta = 0.0f;
    void FixedUpdate() override {
        ++fixedSteps;
        // Inside FixedUpdate deltaTime reads as the fixed step, not as the length of the rendered
        // frame.
        fixedDelta = Time::deltaTime();
    }
};

class TimeTest : public rpgtest::EngineTest {};

TEST_F(TimeTest, FramesAdvanceScaledAndUnscaledClocks) {
    RunFrames(30, 1.0f / 30.0f);
    EXPECT_EQ(Time::frameCount(), 30);
    EXPECT_NEAR(Time::time(), 1.0f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 1.0f, 1e-5f);

    Time::set_timeScale(0.5f);
    RunFrames(30, 1.0f / 30.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.5f / 30.0f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 1.0f / 30.0f);
    // One second at full scale plus 30 frames at half scale gives 1.5 s, while the unscaled clocks
    // reach 2 s.
    EXPECT_NEAR(Time::time(), 1.5f, 1e-5f);
    EXPECT_NEAR(Time::unscaledTime(), 2.0f, 1e-5f);
    EXPECT_NEAR(Time::realtimeSinceStartup(), 2.0f, 1e-5f);

    Time::set_timeScale(-1.0f); // taken as a pause, not as time running back
    RunFrames(1);
    EXPECT_EQ(Time::deltaTime(), 0.0f);
    EXPECT_NEAR(Time::time(), 1.5f, 1e-5f);
}

TEST_F(TimeTest, FixedStepsFollowScaledTimeAndStopWhenPaused) {
    auto* counter = engine::GameObject::Create("Clock")->AddComponent<StepCounter>();
    RunFrames(30, 1.0f / 30.0f); // one second: fifty steps of 0.02 s, none lost to rounding
    EXPECT_EQ(counter->fixedSteps, 50);
    EXPECT_FLOAT_EQ(counter->fixedDelta, 0.02f);

    Time::set_timeScale(0.0f);
    RunFrames(30, 1.0f / 30.0f);
    EXPECT_EQ(counter->fixedSteps, 50);
}

TEST_F(TimeTest, LongFrameIsCappedSoFixedStepsCannotPileUp) {
    auto* counter = engine::GameObject::Create("Clock")->AddComponent<StepCounter>();
    Time::set_maximumDeltaTime(0.1f);
    engine::Engine::RunFrame(10.0f);
    EXPECT_FLOAT_EQ(Time::deltaTime(), 0.1f);
    EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 10.0f);
    // The 10 s frame counts as 0.1 s, and 0.1 / 0.02 is 5 steps; uncapped it would be 500.
    EXPECT_EQ(counter->fixedSteps, 5);
}

TEST_F(TimeTest, ResetStartsTheClocksAgain) {
    // Both values differ from the defaults, so the checks below show that Reset restores settings
    // as well as clocks.
    Time::set_timeScale(2.0f);
    Time::set_fixedDeltaTime(0.05f);
    RunFrames(3);
    engine::Engine::Reset();
    EXPECT_EQ(Time::frameCount(), 0);
    EXPECT_EQ(Time::time(), 0.0f);
    EXPECT_EQ(Time::timeScale(), 1.0f);
    EXPECT_FLOAT_EQ(Time::fixedDeltaTime(), 0.02f);
}

} // namespace
