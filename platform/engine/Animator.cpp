/*
 * Tracks which state each layer is in and for how long, without animating anything. Play and
 * CrossFade both go through Enter, which sets the layer's state, time and remaining transition;
 * Advance then moves these on, and the info queries turn seconds into cycles using the
 * controller's lengths. Calls are also recorded in bounded rings. Layers and weights are kept in
 * separate lists that grow on demand, so setting a weight does not create a layer.
 */
#include "platform/engine/Animator.h"

#include "platform/engine/BundleFormat.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <span>

namespace engine {

bool AnimatorStateInfo::IsName(std::string_view name) const noexcept {
    // Hash 0 means no state here, so it matches no name.
    return shortNameHash != 0 && Animator::StringToHash(name) == shortNameHash;
}

int Animator::StringToHash(std::string_view name) noexcept {
    const auto crc = BundleCrc32(std::span(reinterpret_cast<const std::uint8_t*>(name.data()), name.size()));
    int hash = 0;
    // Copies the bits unchanged, so a CRC with its top bit set becomes a negative int: 0xFFFFFFFF
    // gives -1.
    std::memcpy(&hash, &crc, sizeof hash);
    return hash;
}

// Looked up afresh on each use, so after a change of controller the lengths come from the new one
// while a layer keeps its seconds.
const AnimatorControllerState* Animator::Find(std::string_view stateName) const {
    const RuntimeAnimatorController* controller = runtimeAnimatorController.get();
    return controller != nullptr ? controller->FindState(stateName) : nullptr;
}

void Animator::SetLayerWeight(int layerIndex, float weight) {
    if (layerIndex < 0) return;
    const auto index = static_cast<std::size_t>(layerIndex);
    if (index >= m_layerWeights.size()) {
        const bool first = m_layerWeights.empty();
        m_layerWeights.resize(index + 1, 0.0f);
        // The resize fills with 0, but layer 0 weighs 1 by default. Setting layer 2 first must
        // give 1, 0 and the new weight, not 0 for the base layer.
        if (first) m_layerWeights[0] = 1.0f;
    }
    m_layerWeights[index] = weight;
}

float Animator::GetLayerWeight(int layerIndex) const {
    if (layerIndex < 0) return 0.0f;
    const auto index = static_cast<std::size_t>(layerIndex);
    if (index < m_layerWeights.size()) return m_layerWeights[index];
    return index == 0 ? 1.0f : 0.0f;
}

Animator::Layer& Animator::LayerAt(int layer) {
    const auto index = static_cast<std::size_t>(std::max(layer, 0));
    // Growing may move the layers, so a reference returned earlier is not valid after a call with
    // a higher index.
    if (index >= m_layers.size()) m_layers.resize(index + 1);
    return m_layers[index];
}

void Animator::Enter(std::string_view stateName, int layer, float normalizedTime, float transitionLength) {
    Layer& at = LayerAt(layer);
    const AnimatorControllerState* state = Find(stateName);
    const float length = state != nullptr ? state->length : 0.0f;
    // Compared before the state is overwritten below. Only kKeepTime on the same state keeps the
    // time; kKeepTime on another state, NaN or plus infinity starts at 0. A value of 0.25 on a 2
    // second state gives 0.5 seconds.
    if (!(std::isinf(normalizedTime) && normalizedTime < 0.0f && at.state == stateName))
        at.time = std::isfinite(normalizedTime) ? normalizedTime * length : 0.0f;
    at.state.assign(stateName);
    // The duration is a fraction of the new state's length: 0.5 of 2 seconds leaves 1 second. A
    // state the controller does not list has length 0, so it gets no transition.
    at.transitionLeft = std::max(0.0f, transitionLength * length);
    m_current = at.state;
}

void Animator::Play(std::string_view stateName, int layer, float normalizedTime) {
    Enter(stateName, layer, normalizedTime, 0.0f);
    // Only Play fills this ring; a cross-fade shows up in the calls alone.
    m_played.Next().assign(m_current);
    Record(AnimatorCall::Kind::Play, m_current, std::max(layer, 0), 0.0f);
}

// Into a slot that keeps its text buffer: nothing is allocated once the ring is full.
void Animator::Record(AnimatorCall::Kind kind, std::string_view state, int layer, float value) {
    AnimatorCall& call = m_calls.Next();
    call.kind = kind;
    call.state.assign(state);
    call.layer = layer;
    call.value = value;
}

void Animator::CrossFade(std::string_view stateName, float normalizedTransitionDuration, int layer,
                         float normalizedTimeOffset) {
    Enter(stateName, layer, normalizedTimeOffset, normalizedTransitionDuration);
    Record(AnimatorCall::Kind::CrossFade, m_current, std::max(layer, 0), normalizedTransitionDuration);
}

void Animator::Advance(float deltaTime) {
    const float step = deltaTime * speed;
    for (Layer& layer : m_layers) {
        if (layer.state.empty()) continue;
        layer.time += step;
        // The absolute step lets a transition run out even when speed is negative and the time
        // runs back. At speed 0 both stand still.
        layer.transitionLeft = std::max(0.0f, layer.transitionLeft - std::fabs(step));
    }
}

void Animator::Update(float deltaTime) {
    Advance(deltaTime);
    // Only this explicit step is recorded. The per-frame Update leaves the ring alone, as it would
    // soon push out the other calls.
    Record(AnimatorCall::Kind::Update, {}, 0, deltaTime);
}

void Animator::Update() {
    Advance(updateMode == AnimatorUpdateMode::UnscaledTime ? Time::unscaledDeltaTime() : Time::deltaTime());
}

void Animator::StopPlayback() {
    Record(AnimatorCall::Kind::StopPlayback, {}, 0, 0.0f);
}

void Animator::SetFloat(std::string_view name, float value) {
    const RuntimeAnimatorController* controller = runtimeAnimatorController.get();
    if (logWarnings && controller != nullptr &&
        std::find(controller->parameters.begin(), controller->parameters.end(), name) == controller->parameters.end()) {
        Debug::LogWarning("Animator.SetFloat: parameter '" + std::string(name) + "' does not exist");
    }
    // The map compares string views directly, so a string for the key is built only when the name
    // is new.
    const auto it = m_floats.find(name);
    if (it != m_floats.end()) {
        it->second = value;
    } else {
        m_floats.emplace(std::string(name), value);
    }
}

float Animator::GetFloat(std::string_view name) const {
    const auto it = m_floats.find(name);
    return it != m_floats.end() ? it->second : 0.0f;
}

AnimatorStateInfo Animator::GetCurrentAnimatorStateInfo(int layerIndex) const {
    AnimatorStateInfo info;
    info.speed = speed;
    // A layer not yet entered reports no state, though the speed is already filled in.
    if (layerIndex < 0 || static_cast<std::size_t>(layerIndex) >= m_layers.size()) return info;
    const Layer& layer = m_layers[static_cast<std::size_t>(layerIndex)];
    if (layer.state.empty()) return info;
    info.shortNameHash = StringToHash(layer.state);
    if (const AnimatorControllerState* state = Find(layer.state)) {
        info.length = state->length;
        info.loop = state->loop;
        // Not wrapped or clamped: 5 seconds in a 2 second state gives 2.5, two full cycles and a
        // half, whether or not the state loops.
        if (state->length > 0.0f) info.normalizedTime = layer.time / state->length;
    }
    return info;
}

bool Animator::IsInTransition(int layerIndex) const {
    return layerIndex >= 0 && static_cast<std::size_t>(layerIndex) < m_layers.size() &&
           m_layers[static_cast<std::size_t>(layerIndex)].transitionLeft > 0.0f;
}

} // namespace engine
