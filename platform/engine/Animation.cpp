/*
 * Plays clips by name and moves their times on each frame. A name is first resolved to a clip,
 * then to a state made on first use; Play enables that state and Update runs it until it reaches
 * its end. Several methods share the list of states, and a state's enabled flag alone decides
 * whether it is playing.
 */
#include "platform/engine/Animation.h"

#include "platform/engine/Time.h"

namespace engine {

float AnimationState::length() const noexcept {
    const AnimationClip* c = m_clip.get();
    return c != nullptr ? c->length : 0.0f;
}

float AnimationState::normalizedTime() const noexcept {
    const float l = length();
    return l > 0.0f ? time / l : 0.0f;
}

void Animation::AddClip(AnimationClip* newClip, std::string newName) {
    if (newClip == nullptr) return;
    m_added.emplace_back(std::move(newName), Ref<AnimationClip>(newClip));
}

// Searches the added clips from the newest back, so adding a second clip under a name hides the
// first. Added clips also come before the default clip and the listed ones.
AnimationClip* Animation::FindClip(std::string_view name) const {
    for (auto it = m_added.rbegin(); it != m_added.rend(); ++it)
        if (it->first == name && it->second) return it->second.get();
    if (clip && clip->name() == name) return clip.get();
    for (const auto& c : clips)
        if (c && c->name() == name) return c.get();
    return nullptr;
}

AnimationState* Animation::operator[](std::string_view name) {
    AnimationClip* found = FindClip(name);
    if (found == nullptr) return nullptr;
    for (const auto& state : m_states)
        if (state->name() == name && state->clip() == found) return state.get();
    // The name now leads to another clip, so its old state is dropped. A pointer to that state
    // obtained earlier dangles from here on.
    std::erase_if(m_states, [name](const auto& state) { return state->name() == name; });
    m_states.push_back(std::make_unique<AnimationState>(std::string(name), Ref<AnimationClip>(found)));
    return m_states.back().get();
}

bool Animation::Play() {
    // Goes by name, so an added clip with the default clip's name is played instead of it.
    return clip && Play(clip->name());
}

bool Animation::Play(std::string_view animation) {
    AnimationState* state = (*this)[animation];
    if (state == nullptr) return false;
    // The chosen state keeps its own time, so playing a clip that is already running does not
    // restart it.
    for (const auto& other : m_states)
        if (other.get() != state) {
            other->enabled = false;
            other->time = 0.0f;
        }
    state->enabled = true;
    m_plays.push_back(state->name());
    return true;
}

void Animation::Stop() {
    for (const auto& state : m_states) {
        state->enabled = false;
        state->time = 0.0f;
    }
}

bool Animation::isPlaying() const noexcept {
    for (const auto& state : m_states)
        if (state->enabled) return true;
    return false;
}

bool Animation::IsPlaying(std::string_view name) const noexcept {
    for (const auto& state : m_states)
        if (state->enabled && state->name() == name) return true;
    return false;
}

void Animation::OnEnable() {
    if (playAutomatically) Play();
}

void Animation::OnDisable() {
    Stop();
}

void Animation::Update() {
    const float delta = Time::deltaTime();
    for (const auto& state : m_states) {
        if (!state->enabled) continue;
        // With length 1, time 0.95 and a step of 0.1, the time becomes 1.05 and the clip stops at
        // 0. A backwards run started at time 0 ends on its first step, so its time must be set
        // first; at speed 0 a state stays enabled.
        state->time += delta * state->speed;
        // Played once: past the end it runs towards, it stops, rewound.
        const bool ended =
            state->speed > 0.0f ? state->time >= state->length() : state->speed < 0.0f && state->time <= 0.0f;
        if (ended) {
            state->enabled = false;
            state->time = 0.0f;
        }
    }
}

} // namespace engine
