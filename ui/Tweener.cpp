/*
 * Advances a raw factor by elapsed time, eases it, and passes the result to the derived class.
 * Play, Start and Update all lead into UpdateTween, which applies the delay, then loops, reverses
 * or ends the run according to the style. The direction lives only in the sign of mAmountPerDelta,
 * so code that changes speed must keep that sign. The spring helpers at the end are static and
 * share no state with a running tween.
 */
#include "ui/Tweener.h"

#include "foundation/DebugHelper.h"
#include "foundation/NumericUtil.h"

#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"

#include <exception>

namespace rpg {
namespace {

constexpr float kHalfPi = 1.5707964f;
constexpr float kTwoPi = 6.2831855f;

// Four parabolas with the same steepness, each reaching about 1 where it meets the next. Their
// lowest points are 0, 0.75, 0.9375 and 0.984375, so the dips shrink towards the end.
float Bounce(float x) noexcept {
    if (x < 0.363636f) {
        return 7.5625f * x * x;
    }
    if (x < 0.727272f) {
        x -= 0.545454f;
        return 7.5625f * x * x + 0.75f;
    }
    if (x < 0.90909f) {
        x -= 0.818181f;
        return 7.5625f * x * x + 0.9375f;
    }
    x -= 0.9545454f;
    return 7.5625f * x * x + 0.984375f;
}

float Ease(Tweener::Method method, bool steeper, float v) noexcept {
    switch (method) {
    case Tweener::Method::Linear: return v;
    // Halfway, 0.5 becomes about 0.29, and squaring it for the steeper form gives about 0.09.
    case Tweener::Method::EaseIn: v = 1.0f - std::sin(kHalfPi * (1.0f - v)); return steeper ? v * v : v;
    case Tweener::Method::EaseOut:
        v = std::sin(kHalfPi * v);
        if (steeper) {
            const float rest = 1.0f - v;
            v = 1.0f - rest * rest;
        }
        return v;
    case Tweener::Method::EaseInOut:
        // Subtracting one sine period slows both ends: 0.25 becomes about 0.09, while 0, 0.5 and 1
        // stay put.
        v = v - std::sin(kTwoPi * v) / kTwoPi;
        if (steeper) {
            // Works on the distance from the middle, mapped to -1..1, so both halves are steepened
            // symmetrically; 0.09 drops to about 0.02.
            const float s = v * 2.0f - 1.0f;
            const float sign = s < 0.0f ? -1.0f : 1.0f;
            const float rest = 1.0f - std::fabs(s);
            v = sign * (1.0f - rest * rest) * 0.5f + 0.5f;
        }
        return v;
    case Tweener::Method::BounceIn: return Bounce(v);
    case Tweener::Method::BounceOut: return 1.0f - Bounce(1.0f - v);
    }
    return v;
}

// Milliseconds of spring steps: deltaTime capped at 1 s, rounded half to even.
int SpringSteps(float deltaTime) noexcept {
    const float capped = deltaTime > 1.0f ? 1.0f : deltaTime;
    return TruncateToInt32(RoundHalfEven(capped * 1000.0f));
}

void LogFinishFailure(const std::exception_ptr& failure) {
    try {
        // Rethrowing is the way to sort a stored exception by its type.
        std::rethrow_exception(failure);
    } catch (const CallbackFailed&) {
        // Logged where it failed.
    } catch (const std::exception& e) {
        DebugHelper::LogException(e);
    } catch (...) {
        DebugHelper::LogError("Tweener: a finishing callback failed");
    }
}

} // namespace

engine::AnimationCurve Tweener::DefaultCurve() {
    return engine::AnimationCurve({{0.0f, 0.0f, 0.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f}});
}

float Tweener::amountPerDelta() {
    // mDuration remembers the duration the speed was computed for, so a direct write to duration
    // takes effect at the next call. A duration of 0.5 gives 2 per second, or -2 when running
    // backwards.
    if (duration != mDuration) {
        mDuration = duration;
        const float amount = duration > 0.0f ? std::fabs(1.0f / duration) : 1000.0f;
        mAmountPerDelta = mAmountPerDelta < 0.0f ? -amount : amount;
    }
    return mAmountPerDelta;
}

void Tweener::set_tweenFactor(float value) noexcept {
    mFactor = engine::Mathf::Clamp01(value);
}

void Tweener::Play(bool forward) {
    const float amount = std::fabs(amountPerDelta());
    mAmountPerDelta = forward ? amount : -amount;
    set_enabled(true);
    // Takes a step at once instead of waiting for the next Update, so the factor may already move
    // during this call.
    UpdateTween();
}

void Tweener::ResetToBeginning() {
    mStarted = false;
    // A backward tween begins at 1. Clearing mStarted makes the delay count again.
    mFactor = amountPerDelta() < 0.0f ? 1.0f : 0.0f;
    Sample(mFactor, false);
}

void Tweener::Toggle() {
    const float amount = amountPerDelta();
    // At factor 0 there is nothing to run back to, so the tween goes forward; anywhere else the
    // direction flips.
    mAmountPerDelta = mFactor > 0.0f ? -amount : std::fabs(amount);
    set_enabled(true);
}

void Tweener::Reset() {
    if (!mStarted) {
        SetStartToCurrentValue();
        SetEndToCurrentValue();
    }
}

void Tweener::SetOnFinished(const TweenerDelegate& del) {
    onFinished.Clear();
    onFinished.Add(del);
}

void Tweener::AddOnFinished(const TweenerDelegate& del) {
    onFinished.Add(del);
}

void Tweener::RemoveOnFinished(const TweenerDelegate& del) {
    onFinished.Remove(del);
}

void Tweener::Sample(float factor, bool isFinished) {
    // Only the input of the easing is clamped; a curve may still return values outside 0..1.
    // mFactor is left unchanged.
    float v = Ease(method, steeperCurves, engine::Mathf::Clamp01(factor));
    if (animationCurve) {
        v = animationCurve->Evaluate(v);
    }
    OnUpdate(v, isFinished);
}

void Tweener::Start() {
    UpdateTween();
}

void Tweener::Update() {
    UpdateTween();
}

void Tweener::OnEnable() {
    if (!needEnableReset) {
        return;
    }
    duration = 1.0f;
    // No longer matches duration, which forces the speed to be recomputed; the positive speed set
    // next makes the reset start from 0.
    mDuration = 0.0f;
    mAmountPerDelta = 1000.0f;
    ResetToBeginning();
    Play(true);
}

void Tweener::OnDisable() {
    // The factor is kept, so enabling again resumes from it after waiting out the delay anew.
    mStarted = false;
}

void Tweener::Finish() {
    onFinished.Invoke(&LogFinishFailure);
}

void Tweener::UpdateTween() {
    const float delta = ignoreTimeScale ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime();
    const float now = ignoreTimeScale ? engine::Time::unscaledTime() : engine::Time::time();
    if (!mStarted) {
        mStarted = true;
        // The start is fixed on the first step, on the same clock that later steps compare with.
        mStartTime = now + delay;
    }
    if (now < mStartTime) {
        return;
    }
    mFactor += delta * amountPerDelta();
    mPassedTime += delta;

    switch (style) {
    case Style::Loop:
        if (mFactor > 1.0f) {
            // Keeps the overshoot so that the loop's timing does not drift: 1.3 continues at 0.3.
            mFactor -= std::floor(mFactor);
        }
        Sample(mFactor, false);
        return;
    case Style::PingPong:
        if (mFactor > 1.0f) {
            // Reflects the overshoot at the end: 1.2 becomes 0.8 and the direction turns.
            mFactor = 1.0f - (mFactor - std::floor(mFactor));
            mAmountPerDelta = -mAmountPerDelta;
        } else if (mFactor < 0.0f) {
            mFactor = -mFactor;
            mFactor -= std::floor(mFactor);
            mAmountPerDelta = -mAmountPerDelta;
        }
        // Two durations make one cycle, there and back.
        if (mPassedTime >= 2.0f * mDuration) {
            ++mSpringedTimes;
            mPassedTime = 0.0f;
        }
        if (SpringCount > 0 && mSpringedTimes >= SpringCount) {
            set_enabled(false);
            mSpringedTimes = 0;
            Finish();
            return;
        }
        Sample(mFactor, false);
        return;
    case Style::Once: break;
    }

    // Landing exactly on 1 does not end the run; the next step passes it and does.
    if (duration == 0.0f || mFactor > 1.0f || mFactor < 0.0f) {
        mFactor = engine::Mathf::Clamp01(mFactor);
        Sample(mFactor, true);
        const float amount = amountPerDelta();
        if (duration == 0.0f || (mFactor == 1.0f && amount > 0.0f) || (mFactor == 0.0f && amount < 0.0f)) {
            // Disabled before the callbacks run, so a callback that plays this tween again leaves
            // it enabled.
            set_enabled(false);
        }
        // A tween that ends inside another's finishing callback does not run its own callbacks.
        if (current == nullptr) {
            current = this;
            Finish();
            current = nullptr;
        }
    } else {
        Sample(mFactor, false);
    }
}

// --- springs ---

float Tweener::SpringLerp(float strength, float deltaTime) {
    const int ms = SpringSteps(deltaTime);
    const float s = engine::Mathf::Clamp01(0.001f * strength);
    float c = 0.0f;
    for (int i = 0; i < ms; ++i) {
        // Each step covers the share s of what remains: with strength 10, two steps give 0.01,
        // then 0.0199.
        c += s * (1.0f - c);
    }
    return c;
}

float Tweener::SpringLerp(float from, float to, float strength, float deltaTime) {
    const int ms = SpringSteps(deltaTime);
    const float s = engine::Mathf::Clamp01(0.001f * strength);
    for (int i = 0; i < ms; ++i) {
        from = from + (to - from) * s;
    }
    return from;
}

engine::Vector2 Tweener::SpringLerp(engine::Vector2 from, engine::Vector2 to, float strength, float deltaTime) {
    return engine::Vector2::Lerp(from, to, SpringLerp(strength, deltaTime));
}

engine::Vector3 Tweener::SpringLerp(engine::Vector3 from, engine::Vector3 to, float strength, float deltaTime) {
    return engine::Vector3::Lerp(from, to, SpringLerp(strength, deltaTime));
}

engine::Quaternion Tweener::SpringLerp(engine::Quaternion from, engine::Quaternion to, float strength,
                                       float deltaTime) {
    return engine::Quaternion::Slerp(from, to, SpringLerp(strength, deltaTime));
}

engine::Vector3 Tweener::SpringDampen(engine::Vector3& velocity, float strength, float deltaTime) {
    const float f = 1.0f - 0.001f * strength;
    const float m = std::pow(f, static_cast<float>(SpringSteps(deltaTime)));
    // Sums the decaying velocity over the steps as an integral of f to the power t, which needs a
    // strength above 0 and below 1000. Strength 100 over 2 ms gives m = 0.81 and about 1.8 times
    // the velocity, before the final scaling.
    const engine::Vector3 travelled = velocity * ((m - 1.0f) / std::log(f));
    velocity = velocity * m;
    return travelled * 0.06f;
}

engine::Vector2 Tweener::SpringDampen(engine::Vector2& velocity, float strength, float deltaTime) {
    const float f = 1.0f - 0.001f * strength;
    const float m = std::pow(f, static_cast<float>(SpringSteps(deltaTime)));
    const engine::Vector2 travelled = velocity * ((m - 1.0f) / std::log(f));
    velocity = velocity * m;
    return travelled * 0.06f;
}

} // namespace rpg
