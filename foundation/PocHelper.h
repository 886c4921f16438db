// Geometry, transform-tree and description helpers, and generic list helpers over callbacks.
#pragma once

#include "platform/engine/GameObject.h"
#include "platform/engine/Ray.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {
class Animation;
class Animator;
class AudioClip;
} // namespace engine

namespace rpg {

template <class T> using CheckObjectCallback = std::function<bool(const T&)>;
template <class T> using DoObjectCallback = std::function<void(const T&)>;
template <class T1, class T2> using ConvertObjectCallback = std::function<T2(const T1&)>;

class PocHelper {
public:
    // min <= v <= max on every axis.
    [[nodiscard]] static bool IsInRange(engine::Vector3 v, engine::Vector3 min, engine::Vector3 max) noexcept;
    [[nodiscard]] static bool IsInRange(engine::Vector3 v, engine::Vector3 min, engine::Vector3 max,
                                        float compareDeviation) noexcept;
    // Per axis: min when below, else max when above (the lower bound is tested first).
    [[nodiscard]] static engine::Vector3 ClampPosition(engine::Vector3 v, engine::Vector3 min,
                                                       engine::Vector3 max) noexcept;
    // Each axis drawn from the engine's random source, x first, then y, then z.
    [[nodiscard]] static engine::Vector3 RandomPosition(engine::Vector3 min, engine::Vector3 max);
    // v2 points the way v1 does, within the deviation per axis.
    [[nodiscard]] static bool DirEqual(engine::Vector3 v1, engine::Vector3 v2, float compareDeviation) noexcept;

    // Squared distance between the lines p1 + t1 d1 and p2 + t2 d2 at their closest points.
    // Parallel lines (|d1 x d2|^2 < 1e-5) take t1 = 0; d2 is taken to be of unit length then.
    static float MinSqrDistanceOfLine(engine::Vector3 p1, engine::Vector3 d1, engine::Vector3 p2, engine::Vector3 d2,
                                      float& resultT1, float& resultT2) noexcept;
    // Squared distance from p to the line p0 + t d, d taken to be of unit length.
    static float SqrDistanceToLine(engine::Vector3 p, engine::Vector3 p0, engine::Vector3 d, float& t) noexcept;
    // Whether the ray hits the upright cylinder standing on p with that radius and height.
    [[nodiscard]] static bool RayHitCheckCylinder(const engine::Ray& r, engine::Vector3 p, float radius,
                                                  float height) noexcept;

    // The layer of t's object and, depth first, of every descendant; nothing for null.
    static void SetLayer(engine::Transform* t, int layer);
    // A new "Holder_<name>" object under go's parent with an identity local pose and go's
    // activity, with go moved under it (keeping its world pose) and activated; null for null.
    static engine::GameObject* CreateTransformHolder(engine::GameObject* go);
    static engine::Transform* CreateTransformHolder(engine::Transform* t);
    // t itself or the first match of a depth-first pre-order search; null when none.
    [[nodiscard]] static engine::Transform* SearchFirstInChildrenByName(engine::Transform* t, std::string_view name);
    // child moves under t, or under t's descendant at path (the engine's path lookup when
    // isFullPath, else the first of that name), keeping its world pose; nothing when not found.
    static void AttachChild(engine::Transform* t, engine::Transform* child, std::string_view path, bool isFullPath);

    // For every camera under t, inactive ones included: its mirror-image component (added
    // when missing) enabled when mirror is set, else disabled; with mirror, the shared
    // post-effect texture width becomes resolutionWidth. Nothing for null.
    static void SetObjectCameraMirror(engine::Transform* t, bool mirror, int resolutionWidth);

    // Activates go and plays: with a legacy animation, the named clip, or without a name the
    // default clip (restarted through a re-activation when it plays automatically); else with
    // an animator, the named state (nothing without a name). Nothing for null.
    static void PlayGoAnim(engine::GameObject* go, std::string_view animOrStateName);
    // Activates go; stops its legacy animation when it plays, else the playback of its enabled animator.
    static void StopGoAnim(engine::GameObject* go);
    // Some enabled animator is in a transition on layer 0, or its state there has a length and
    // has not run to 1, or loops (unless ignoreRepeatMotion). Null entries are skipped.
    [[nodiscard]] static bool IsPlayingAnim(std::span<engine::Animator* const> animators, bool ignoreRepeatMotion);
    // Over the animators of go and its active descendants.
    [[nodiscard]] static bool IsPlayingAnim(engine::GameObject* go, bool ignoreRepeatMotion);
    // With a clip, its state's speed becomes -1 (back to the start) or 1, and the clip plays.
    static void ResetAnimationToStart(engine::Animation* anim);
    static void ReplayResetAnimation(engine::Animation* anim);

    // Sound goes through the music manager; these stay for callers and do nothing.
    static void PlaySound(const engine::AudioClip* clip, bool repeat) noexcept {
        (void)clip;
        (void)repeat;
    }
    static void StopSound(const engine::AudioClip* clip) noexcept { (void)clip; }

    // "%t" seconds in F(secondPrecision), "%r" rate x 100 in F(percentPrecision); for value i
    // with the letters c = 'a' + i and C = 'A' + i, "%c" values[i] x 0.01 in F(percentPrecision)
    // and "%C" values[i] in F(valuePrecision); then "%%" becomes "%".
    [[nodiscard]] static std::string FormatDescription(std::string_view desc, float seconds,
                                                       std::span<const float> values, float rate, int secondPrecision,
                                                       int percentPrecision, int valuePrecision);
    // Also "%(c+1)" and "%(C+1)" from nextValues, each right after the plain form.
    [[nodiscard]] static std::string FormatDescription(std::string_view desc, float seconds,
                                                       std::span<const float> values, std::span<const float> nextValues,
                                                       float rate, int secondPrecision, int percentPrecision,
                                                       int valuePrecision);
    // Like the first form, each value followed by "(+delta)" when its delta is at least 1e-4
    // ("(+delta x 0.01%)" for "%c").
    [[nodiscard]] static std::string FormatUpgradeDescription(std::string_view desc, float seconds,
                                                              std::span<const float> values, float rate,
                                                              float deltaSeconds, std::span<const float> deltaValues,
                                                              float deltaRate, int secondPrecision,
                                                              int percentPrecision, int valuePrecision);

    // The first three (two) items of a JSON list of numbers; the zero vector for anything else.
    [[nodiscard]] static engine::Vector3 ConvertCfgVector3(const nlohmann::json& obj);
    [[nodiscard]] static engine::Vector2 ConvertCfgVector2(const nlohmann::json& obj);

    // ---- generic helpers ----

    // True when cb holds for every element (stops at the first failure); true when empty.
    template <class T, class F> [[nodiscard]] static bool CheckAll(std::span<const T> src, F&& cb) {
        for (const T& e : src) {
            if (!cb(e)) {
                return false;
            }
        }
        return true;
    }
    template <class T, class F> [[nodiscard]] static int CheckElementCount(std::span<const T> src, F&& cb) {
        int n = 0;
        for (const T& e : src) {
            n += cb(e) ? 1 : 0;
        }
        return n;
    }
    template <class T, class F> [[nodiscard]] static auto ConvertArray(std::span<const T> srcArray, F&& cb) {
        std::vector<std::decay_t<std::invoke_result_t<F&, const T&>>> out;
        out.reserve(srcArray.size());
        for (const T& e : srcArray) {
            out.push_back(cb(e));
        }
        return out;
    }
    template <class T, class F> static void DoForAll(std::span<const T> src, F&& cb) {
        for (const T& e : src) {
            cb(e);
        }
    }
    // The first element for which cb holds, else T's empty value.
    template <class T, class F> [[nodiscard]] static T FindFirst(std::span<const T> src, F&& cb) {
        for (const T& e : src) {
            if (cb(e)) {
                return e;
            }
        }
        return T{};
    }
    template <class T, class F> [[nodiscard]] static int IndexOf(std::span<const T> srcArray, F&& cb) {
        for (std::size_t i = 0; i < srcArray.size(); ++i) {
            if (cb(srcArray[i])) {
                return static_cast<int>(i);
            }
        }
        return -1;
    }
    // Tests idx, then idx + 1, idx - 1, idx + 2, idx - 2, ... inside the list; the first index
    // that satisfies cb, else -1.
    template <class T, class F> [[nodiscard]] static int MiddleSearch(std::span<const T> list, int idx, F&& cb) {
        const auto n = static_cast<std::int64_t>(list.size());
        const std::int64_t at = idx;
        const auto hit = [&](std::int64_t i) { return i >= 0 && i < n && cb(list[static_cast<std::size_t>(i)]); };
        // Steps outside the list on both sides are skipped at once.
        const std::int64_t first = at >= n ? at - (n - 1) : (at < 0 ? -at : 0);
        const std::int64_t last = at > n - 1 - at ? at : n - 1 - at;
        for (std::int64_t k = first; k <= last; ++k) {
            if (hit(at + k)) {
                return static_cast<int>(at + k);
            }
            if (k != 0 && hit(at - k)) {
                return static_cast<int>(at - k);
            }
        }
        return -1;
    }
    template <class T, class F>
    [[nodiscard]] static std::vector<T> SelectFromArray(std::span<const T> srcArray, F&& cb) {
        std::vector<T> out;
        for (const T& e : srcArray) {
            if (cb(e)) {
                out.push_back(e);
            }
        }
        return out;
    }
    template <class T, class F> [[nodiscard]] static std::vector<T> SelectFromList(std::span<const T> srcList, F&& cb) {
        return SelectFromArray(srcList, std::forward<F>(cb));
    }

    // Destroys at once every T on t's descendants (children before their parent), then on t.
    template <class T> static void RemoveComponentsInChildren(engine::Transform* t) {
        static_assert(std::is_base_of_v<engine::Component, T> && !std::is_same_v<T, engine::Transform>,
                      "RemoveComponentsInChildren needs a removable component type");
        if (t == nullptr) {
            return;
        }
        for (int i = 0; i < t->childCount(); ++i) {
            RemoveComponentsInChildren<T>(t->GetChild(i));
        }
        while (T* component = t->gameObject()->template GetComponent<T>()) {
            engine::Object::DestroyImmediate(component);
        }
    }
};

} // namespace rpg
