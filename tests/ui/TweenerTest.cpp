/*
 * Drives the tween base class through a probe that records the factors handed to OnUpdate. Easing
 * is checked by calling Sample directly, while delay, duration, styles and direction are checked
 * by running frames of 0.1 s and counting them until the tween disables itself. Those counts
 * mostly allow one frame either way. The spring helpers at the end are static functions, compared
 * with the same steps written out by hand.
 */
#include "ui/Tweener.h"

#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace rpg {
namespace {

// Records what the base hands to OnUpdate.
class ProbeTween : public Tweener {
public:
    std::vector<float> values;
    // Counts the updates flagged as finished, so a tween that finishes twice shows up as 2.
    int finishedSamples = 0;

    void OnUpdate(float factor, bool isFinished) override {
        values.push_back(factor);
        finishedSamples += isFinished ? 1 : 0;
    }
    [[nodiscard]] int springedTimes() const noexcept { return mSpringedTimes; }
};

class TweenerTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        go = engine::GameObject::Create("Tweened");
    }

    // Seconds of 0.1 s frames until the tween disables itself; -1 when it is still running.
    int TenthsUntilDisabled(const Tweener& tween, int limit) {
        // Counting starts at this call, not at the start of the tween, so frames run beforehand
        // are not included. A result of 10 means one second.
        for (int i = 1; i <= limit; ++i) {
            RunFrames(1, 0.1f);
            if (!tween.enabled()) {
                return i;
            }
        }
        return -1;
    }

    engine::GameObject* go = nullptr;
};

TEST_F(TweenerTest, EasingShapesTheFactor) {
    struct Case {
        Tweener::Method method;
        bool steeper;
        float factor;
        float expected;
    };
    // 0.78539816 is a quarter of pi, the sine argument at factor 0.5. EaseIn gives 1 - 0.7071 =
    // 0.2929 there, and steeper squares it to 0.0858; EaseOut mirrors both, giving 0.7071 and
    // 0.9142. The two bounce values at 0.5 likewise add up to 1, as 0.765625 and 0.234375.
    const Case cases[] = {
        {Tweener::Method::Linear, false, 0.3f, 0.3f},
        {Tweener::Method::EaseIn, false, 0.5f, 1.0f - std::sin(0.78539816f)},
        {Tweener::Method::EaseIn, true, 0.5f, std::pow(1.0f - std::sin(0.78539816f), 2.0f)},
        {Tweener::Method::EaseOut, false, 0.5f, std::sin(0.78539816f)},
        {Tweener::Method::EaseOut, true, 0.5f, 1.0f - std::pow(1.0f - std::sin(0.78539816f), 2.0f)},
        {Tweener::Method::EaseInOut, false, 0.25f, 0.25f - 1.0f / 6.2831855f},
        {Tweener::Method::EaseInOut, false, 0.5f, 0.5f},
        {Tweener::Method::BounceIn, false, 0.5f, 0.765625f},
        {Tweener::Method::BounceIn, false, 0.2f, 7.5625f * 0.04f},
        {Tweener::Method::BounceOut, false, 0.5f, 0.234375f},
        {Tweener::Method::BounceOut, false, 1.0f, 1.0f},
        {Tweener::Method::Linear, false, 1.7f, 1.0f}, // the factor is clamped first
    };
    auto* tween = go->AddComponent<ProbeTween>();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << static_cast<int>(c.method) << " steeper " << c.steeper << " at "
                                        << c.factor);
        tween->method = c.method;
        tween->steeperCurves = c.steeper;
        tween->Sample(c.factor, false);
        EXPECT_NEAR(tween->values.back(), c.expected, 2e-6f);
    }

    // The steeper in-out keeps the middle and pushes the quarter towards the start.
    tween->method = Tweener::Method::EaseInOut;
    tween->steeperCurves = true;
    tween->Sample(0.5f, false);
    EXPECT_NEAR(tween->values.back(), 0.5f, 1e-6f);
    tween->Sample(0.25f, false);
    // The plain curve turns 0.25 into about 0.0908. That makes rest 0.1817 and its square 0.0330,
    // so the steeper curve gives about 0.0165.
    const float eased = 0.25f - 1.0f / 6.2831855f;
    const float rest = 1.0f - std::fabs(2.0f * eased - 1.0f);
    EXPECT_NEAR(tween->values.back(), 0.5f - 0.5f * (1.0f - rest * rest), 2e-6f);
}

TEST_F(TweenerTest, AOnceTweenRunsItsDurationOnScaledTimeAfterItsDelayAndFinishesOnce) {
    auto* tween = go->AddComponent<ProbeTween>();
    tween->duration = 1.0f;
    tween->delay = 0.5f;
    int finished = 0;
    const Tweener* current = nullptr;
    // The callback copies Tweener::current because it is set only while the callback runs and is
    // null again afterwards.
    tween->AddOnFinished(Tweener::TweenerDelegate([&] {
        ++finished;
        current = Tweener::current;
    }));

    // These five frames use up the 0.5 s delay, so the count that follows covers the duration of 1
    // s alone.
    RunFrames(5, 0.1f);
    EXPECT_TRUE(tween->values.empty()) << "nothing changes during the delay";
    const int tenths = TenthsUntilDisabled(*tween, 30);
    EXPECT_GE(tenths, 9);
    EXPECT_LE(tenths, 11);
    EXPECT_FLOAT_EQ(tween->values.back(), 1.0f);
    EXPECT_EQ(tween->finishedSamples, 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(current, tween) << "the finishing tween is current during its callback";
    EXPECT_EQ(Tweener::current, nullptr);

    // Half speed through the time scale; unscaled time when asked.
    for (const bool unscaled : {false, true}) {
        SCOPED_TRACE(unscaled);
        // At half speed each 0.1 s frame advances scaled time by 0.05 s, so a 1 s tween takes 20
        // frames. Unscaled time still needs 10.
        engine::Time::set_timeScale(0.5f);
        RunFrames(1, 0.1f); // Play's own first step reads this frame's time
        tween->delay = 0.0f;
        tween->ignoreTimeScale = unscaled;
        // The finished tween stands at its end, so it must be put back to the start before Play
        // has anything to run.
        tween->ResetToBeginning();
        tween->Play(true);
        const int run = TenthsUntilDisabled(*tween, 40);
        EXPECT_NEAR(run, unscaled ? 10 : 20, 1);
    }
}

TEST_F(TweenerTest, APingPongTweenStopsAfterItsSpringCountOnly) {
    struct Case {
        int springCount;
        int stopsAfterTenths; // -1: still running after 10 s
    };
    // One spring is a full trip there and back, 2 s at this duration, so a count of 2 stops after
    // 40 frames. A count of 0 or below never stops the tween, and 100 frames without an end stand
    // for that.
    for (const Case c : {Case{2, 40}, Case{1, 20}, Case{0, -1}, Case{-1, -1}}) {
        SCOPED_TRACE(c.springCount);
        auto* tween = go->AddComponent<ProbeTween>();
        tween->style = Tweener::Style::PingPong;
        tween->duration = 1.0f;
        tween->SpringCount = c.springCount;
        int finished = 0;
        tween->SetOnFinished(Tweener::TweenerDelegate([&] { ++finished; }));

        const int tenths = TenthsUntilDisabled(*tween, 100);
        if (c.stopsAfterTenths < 0) {
            EXPECT_EQ(tenths, -1);
            EXPECT_EQ(finished, 0);
        } else {
            EXPECT_NEAR(tenths, c.stopsAfterTenths, 1);
            EXPECT_EQ(finished, 1);
            EXPECT_EQ(tween->springedTimes(), 0) << "the cycle count starts again";
        }
        // Factors stay within 0 and 1 even on the frames where the tween turns round.
        for (const float v : tween->values) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
        // Removing the tween here keeps it from running on beside the one the next case adds to
        // the same object.
        engine::Object::DestroyImmediate(tween);
    }
}

TEST_F(TweenerTest, ALoopTweenWrapsAround) {
    auto* tween = go->AddComponent<ProbeTween>();
    tween->style = Tweener::Style::Loop;
    tween->duration = 1.0f;
    // 2.5 s pass the end of the 1 s run twice. Each time the factor wraps instead of stopping, so
    // no update is flagged as finished.
    RunFrames(25, 0.1f);
    EXPECT_TRUE(tween->enabled());
    EXPECT_LT(tween->tweenFactor(), 1.0f);
    EXPECT_EQ(tween->finishedSamples, 0);
}

TEST_F(TweenerTest, ToggleAndPlayChooseTheDirection) {
    auto* tween = go->AddComponent<ProbeTween>();
    tween->set_enabled(false);
    tween->Toggle();
    EXPECT_GT(tween->amountPerDelta(), 0.0f) << "at factor 0 a toggle plays forward";
    tween->set_tweenFactor(0.4f);
    tween->Toggle();
    EXPECT_LT(tween->amountPerDelta(), 0.0f) << "past the start a toggle reverses";
    tween->set_tweenFactor(3.0f);
    EXPECT_EQ(tween->tweenFactor(), 1.0f);

    tween->PlayReverse();
    EXPECT_LT(tween->amountPerDelta(), 0.0f);
    // ResetToBeginning depends on the direction, so it must come after PlayReverse to put the
    // factor at 1.
    tween->ResetToBeginning();
    EXPECT_EQ(tween->tweenFactor(), 1.0f) << "a reverse run begins at the end";
    const int tenths = TenthsUntilDisabled(*tween, 20);
    EXPECT_NEAR(tenths, 10, 1);
    EXPECT_FLOAT_EQ(tween->values.back(), 0.0f);
}

TEST_F(TweenerTest, BeginReusesTheFirstTweenOfGroupZeroAndAZeroDurationJumpsToTheEnd) {
    auto* grouped = go->AddComponent<ProbeTween>();
    grouped->tweenGroup = 1;
    auto* started = Tweener::Begin<ProbeTween>(go, 2.0f);
    ASSERT_NE(started, nullptr);
    EXPECT_NE(started, grouped) << "a tween of another group is not reused";
    EXPECT_EQ(go->GetComponents<ProbeTween>().size(), 2u);
    EXPECT_EQ(started->duration, 2.0f);
    EXPECT_TRUE(started->enabled());

    RunFrames(5, 0.1f);
    // The tween is a quarter of the way through its 2 s here. A zero duration sends one finished
    // update with factor 1 and disables it at once.
    EXPECT_EQ(Tweener::Begin<ProbeTween>(go, 0.0f), started);
    EXPECT_FALSE(started->enabled());
    EXPECT_EQ(started->values.back(), 1.0f);
    EXPECT_EQ(started->finishedSamples, 1);
    EXPECT_EQ(started->duration, 2.0f) << "a zero duration leaves the duration as it was";
    EXPECT_EQ(Tweener::Begin<ProbeTween>(nullptr, 1.0f), nullptr);
}

TEST_F(TweenerTest, AnEnableResetRestartsFromTheBeginning) {
    auto* tween = go->AddComponent<ProbeTween>();
    tween->needEnableReset = true;
    tween->duration = 3.0f;
    RunFrames(5, 0.1f);
    tween->set_enabled(false);
    tween->set_enabled(true);
    EXPECT_EQ(tween->duration, 1.0f);
    EXPECT_LT(tween->tweenFactor(), 0.2f);
    // Enabling again puts the duration back to 1 s, so a whole run takes 10 frames. Carrying on
    // with the 3 s run would have taken about 25.
    EXPECT_NEAR(TenthsUntilDisabled(*tween, 20), 10, 1);
}

TEST_F(TweenerTest, SpringsStepOnceAMillisecondWithHalvesToEven) {
    // Repeats the helper's own steps, each closing the share s of the remaining distance to 1. The
    // results are compared exactly, so a closed formula with other rounding would not do.
    const auto steps = [](float s, int n) {
        float c = 0.0f;
        for (int i = 0; i < n; ++i) {
            c += s * (1.0f - c);
        }
        return c;
    };
    // 62.5 ms rounds to 62 steps of 0.05; a second is the most.
    const float s = 0.001f * 50.0f;
    EXPECT_EQ(Tweener::SpringLerp(50.0f, 0.0625f), steps(s, 62));
    EXPECT_NE(Tweener::SpringLerp(50.0f, 0.0625f), steps(s, 63));
    EXPECT_EQ(Tweener::SpringLerp(1.0f, 5.0f), Tweener::SpringLerp(1.0f, 1.0f));
    // A strength of 2000 gives a step of 2, which would overshoot. Clamped to 1, the first step
    // lands on the target.
    EXPECT_EQ(Tweener::SpringLerp(2000.0f, 0.002f), 1.0f) << "the step is clamped to 1";

    // The float overload moves the value itself at every step, which can round differently from
    // scaling a finished factor, so it gets its own loop.
    float from = 0.0f;
    for (int i = 0; i < 62; ++i) {
        from = from + (10.0f - from) * s;
    }
    EXPECT_EQ(Tweener::SpringLerp(0.0f, 10.0f, 50.0f, 0.0625f), from);
    const engine::Vector3 v = Tweener::SpringLerp(engine::Vector3(0, 0, 0), engine::Vector3(2, 0, 0), 50.0f, 0.0625f);
    EXPECT_FLOAT_EQ(v.x, 2.0f * steps(s, 62));

    engine::Vector3 velocity(1.0f, 0.0f, 0.0f);
    const engine::Vector3 travelled = Tweener::SpringDampen(velocity, 10.0f, 0.1f);
    // 0.1 s is 100 steps, and strength 10 leaves 0.99 of the velocity after each, about 0.366 in
    // the end. The velocity is changed in place, while the return value is the distance travelled,
    // about 3.785.
    const float m = std::pow(0.99f, 100.0f);
    EXPECT_NEAR(velocity.x, m, 1e-5f);
    EXPECT_NEAR(travelled.x, (m - 1.0f) / std::log(0.99f) * 0.06f, 1e-5f);
}

} // namespace
} // namespace rpg
