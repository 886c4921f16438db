// An animator as a recording stand-in: it keeps the latest states it was told to play and the
// latest calls made on it, and per layer the current state and how far it has run, from the
// lengths its controller gives.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <cstddef>
#include <functional>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AnimatorUpdateMode { Normal = 0, AnimatePhysics = 1, UnscaledTime = 2 };

// Whether an animator runs while nothing sees it; the stand-in runs in every mode.
enum class AnimatorCullingMode { AlwaysAnimate = 0, CullUpdateTransforms = 1, CullCompletely = 2 };

// What an animator reports about the current state of one layer.
struct AnimatorStateInfo {
    int shortNameHash = 0;
    // Seconds of one cycle; 0 for no state, or one its controller does not list.
    float length = 0.0f;
    // Cycles run so far (the whole part counts the loops); 0 while length is 0.
    float normalizedTime = 0.0f;
    float speed = 1.0f;
    bool loop = false;

    [[nodiscard]] bool IsName(std::string_view name) const noexcept;
};

// One call made on an animator, in order.
struct AnimatorCall {
    enum class Kind { Play, CrossFade, Update, StopPlayback };
    Kind kind = Kind::Play;
    std::string state; // Play and CrossFade
    int layer = 0;
    float value = 0.0f; // CrossFade's normalised duration, Update's delta time
};

namespace internal {

// The latest entries, at most kLatestKept, in a ring whose slots keep their buffers, so that
// recording for as long as a battle runs costs no allocation once the ring is full.
inline constexpr std::size_t kLatestKept = 32;

template <class T> class LatestEntries {
public:
    // The slot of the next entry: a new one, or the oldest once the ring is full.
    T& Next() {
        if (m_items.size() < kLatestKept) {
            if (m_items.empty()) m_items.reserve(kLatestKept);
            return m_items.emplace_back();
        }
        T& slot = m_items[m_next];
        m_next = (m_next + 1) % kLatestKept;
        return slot;
    }
    // Oldest first.
    [[nodiscard]] std::vector<T> Ordered() const {
        std::vector<T> ordered(m_items.begin() + static_cast<std::ptrdiff_t>(m_next), m_items.end());
        ordered.insert(ordered.end(), m_items.begin(), m_items.begin() + static_cast<std::ptrdiff_t>(m_next));
        return ordered;
    }

private:
    std::vector<T> m_items;
    std::size_t m_next = 0; // the oldest entry once full
};

} // namespace internal

class Animator final : public Component {
public:
    // A normalised time that keeps the state's time when the state is already the current one.
    static constexpr float kKeepTime = -std::numeric_limits<float>::infinity();

    Ref<RuntimeAnimatorController> runtimeAnimatorController;
    float speed = 1.0f;
    AnimatorUpdateMode updateMode = AnimatorUpdateMode::Normal;
    AnimatorCullingMode cullingMode = AnimatorCullingMode::CullUpdateTransforms;
    // Warnings about parameters the controller does not declare.
    bool logWarnings = true;

    // The CRC-32 of the name, as an int.
    [[nodiscard]] static int StringToHash(std::string_view name) noexcept;

    // The state becomes the layer's current one (layer -1 is layer 0), at normalizedTime.
    void Play(std::string_view stateName, int layer = -1, float normalizedTime = kKeepTime);
    // Like Play, and the layer is in a transition for that part of the new state's length.
    void CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer = -1,
                   float normalizedTimeOffset = kKeepTime);
    // Runs the layers on by deltaTime × speed at once.
    void Update(float deltaTime);
    // Recorded; the stand-in has no recorded playback to leave.
    void StopPlayback();

    // Float parameters by name. Any name is kept; with warnings on, one that the controller does
    // not declare is warned about (an animator without a controller warns of nothing).
    void SetFloat(std::string_view name, float value);
    // 0 for a parameter never set.
    [[nodiscard]] float GetFloat(std::string_view name) const;

    // A layer's blend weight: layer 0 weighs 1 and the others 0 until set.
    void SetLayerWeight(int layerIndex, float weight);
    [[nodiscard]] float GetLayerWeight(int layerIndex) const;
    [[nodiscard]] AnimatorStateInfo GetCurrentAnimatorStateInfo(int layerIndex) const;
    [[nodiscard]] bool IsInTransition(int layerIndex) const;

    // The state last played or faded to; empty before the first.
    [[nodiscard]] const std::string& currentState() const noexcept { return m_current; }
    // The latest states played and calls made (internal::kLatestKept of each), oldest first.
    [[nodiscard]] std::vector<std::string> playedStates() const { return m_played.Ordered(); }
    [[nodiscard]] std::vector<AnimatorCall> calls() const { return m_calls.Ordered(); }

    // Every frame while enabled, by the frame time (unscaled in UnscaledTime mode).
    void Update() override;

private:
    struct Layer {
        std::string state;
        float time = 0.0f;           // seconds in the state
        float transitionLeft = 0.0f; // seconds
    };

    Layer& LayerAt(int layer);
    void Enter(std::string_view stateName, int layer, float normalizedTime, float transitionLength);
    void Advance(float deltaTime);
    [[nodiscard]] const AnimatorControllerState* Find(std::string_view stateName) const;

    std::string m_current;
    void Record(AnimatorCall::Kind kind, std::string_view state, int layer, float value);

    internal::LatestEntries<std::string> m_played;
    internal::LatestEntries<AnimatorCall> m_calls;
    std::vector<Layer> m_layers;
    std::vector<float> m_layerWeights;
    std::map<std::string, float, std::less<>> m_floats;
};

} // namespace engine
