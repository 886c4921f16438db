// Base of the tween components: timing, easing, time styles and finishing rules, plus the
// spring interpolations used for frame-rate independent smoothing.
#pragma once

#include "foundation/ComponentBase.h"
#include "foundation/Delegate.h"

#include "platform/engine/AnimationCurve.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <cmath>
#include <optional>

namespace rpg {

// A tween changes one value of its object from a start to an end over `duration` seconds.
// The raw factor runs from 0 to 1 at mAmountPerDelta per second (its sign is the direction);
// each update eases it, applies the curve and hands the result to OnUpdate.
class Tweener : public ComponentBase {
public:
    enum class Method { Linear = 0, EaseIn = 1, EaseOut = 2, EaseInOut = 3, BounceIn = 4, BounceOut = 5 };
    enum class Style { Once = 0, Loop = 1, PingPong = 2 };
    using TweenerDelegate = Delegate<void()>;

    // The tween whose finishing callback of a Once run is running; null otherwise.
    static inline Tweener* current = nullptr;
    // Forgets the current tween.
    static void ResetStatics() noexcept { current = nullptr; }

    Method method = Method::Linear;
    Style style = Style::Once;
    // Applied after the easing when set.
    std::optional<engine::AnimationCurve> animationCurve = DefaultCurve();
    bool ignoreTimeScale = false;
    float delay = 0.0f;
    float duration = 1.0f;
    bool steeperCurves = false;
    // Back-and-forth cycles after which a PingPong tween stops; 0 or less never.
    int SpringCount = -1;
    // Begin reuses only tweens of group 0.
    int tweenGroup = 0;
    MulticastDelegate<> onFinished;
    // Restart from the beginning each time the component is enabled.
    bool needEnableReset = false;

    // The straight 0-to-1 curve new tweens get.
    [[nodiscard]] static engine::AnimationCurve DefaultCurve();

    // Factor change per second, recomputed when the duration changed; the sign is kept.
    [[nodiscard]] float amountPerDelta();
    [[nodiscard]] float tweenFactor() const noexcept { return mFactor; }
    void set_tweenFactor(float value) noexcept;

    void Play(bool forward);
    void Play() { Play(true); }
    void PlayForward() { Play(true); }
    void PlayReverse() { Play(false); }
    void ResetToBeginning();
    void Toggle();
    // Takes the current value as start and end, unless the tween has started.
    void Reset();

    void SetOnFinished(const TweenerDelegate& del);
    void AddOnFinished(const TweenerDelegate& del);
    void RemoveOnFinished(const TweenerDelegate& del);

    // Eases the factor and writes the value.
    void Sample(float factor, bool isFinished);

    void Start() override;
    void Update() override;
    void OnEnable() override;
    void OnDisable() override;

    // Writes the value for the eased factor.
    virtual void OnUpdate(float factor, bool isFinished) = 0;
    virtual void SetStartToCurrentValue() {}
    virtual void SetEndToCurrentValue() {}

    // Spring interpolation over deltaTime (at most 1 s) in steps of one millisecond.
    [[nodiscard]] static float SpringLerp(float strength, float deltaTime);
    [[nodiscard]] static float SpringLerp(float from, float to, float strength, float deltaTime);
    [[nodiscard]] static engine::Vector2 SpringLerp(engine::Vector2 from, engine::Vector2 to, float strength,
                                                    float deltaTime);
    [[nodiscard]] static engine::Vector3 SpringLerp(engine::Vector3 from, engine::Vector3 to, float strength,
                                                    float deltaTime);
    [[nodiscard]] static engine::Quaternion SpringLerp(engine::Quaternion from, engine::Quaternion to, float strength,
                                                       float deltaTime);
    // The distance travelled while the velocity dampens; the velocity is updated.
    static engine::Vector3 SpringDampen(engine::Vector3& velocity, float strength, float deltaTime);
    static engine::Vector2 SpringDampen(engine::Vector2& velocity, float strength, float deltaTime);

    // The first T of go in group 0, or a new one; restarted forward, once, over duration when
    // that is above 0. With a duration of 0 or less it jumps to its end and is disabled.
    // Null when go cannot take components.
    template <class T> static T* Begin(engine::GameObject* go, float duration);

protected:
    void UpdateTween();
    void Finish();

    bool mStarted = false;
    float mStartTime = 0.0f;
    float mDuration = 0.0f;
    float mAmountPerDelta = 1000.0f;
    float mFactor = 0.0f;
    int mSpringedTimes = 0;
    float mPassedTime = 0.0f;
};

template <class T> T* Tweener::Begin(engine::GameObject* go, float duration) {
    static_assert(std::is_base_of_v<Tweener, T>, "Begin starts a tween type");
    if (go == nullptr) {
        return nullptr;
    }
    T* comp = go->GetComponent<T>();
    if (comp != nullptr && comp->tweenGroup != 0) {
        comp = nullptr;
        for (T* candidate : go->GetComponents<T>()) {
            if (candidate->tweenGroup == 0) {
                comp = candidate;
                break;
            }
        }
    }
    if (comp == nullptr) {
        comp = go->AddComponent<T>();
        if (comp == nullptr) {
            return nullptr;
        }
        comp->animationCurve = DefaultCurve();
    }
    comp->mStarted = false;
    if (duration > 0.0f) {
        comp->duration = duration;
    }
    comp->mFactor = 0.0f;
    comp->mAmountPerDelta = std::fabs(comp->amountPerDelta());
    comp->style = Style::Once;
    comp->set_enabled(true);
    if (duration <= 0.0f) {
        comp->Sample(1.0f, true);
        comp->set_enabled(false);
    }
    return comp;
}

} // namespace rpg
