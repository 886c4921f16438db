// The legacy animation component as a recording stand-in: clips played by name, each with a
// state that runs its time on over the frames and stops (rewound) at its end.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

// The playing state of one clip of an animation component.
class AnimationState {
public:
    AnimationState(std::string name, Ref<AnimationClip> clip) : m_name(std::move(name)), m_clip(std::move(clip)) {}

    [[nodiscard]] const std::string& name() const noexcept { return m_name; }
    [[nodiscard]] AnimationClip* clip() const noexcept { return m_clip.get(); }
    [[nodiscard]] float length() const noexcept;

    float speed = 1.0f;   // negative runs it backwards
    float time = 0.0f;    // seconds
    bool enabled = false; // playing

    [[nodiscard]] float normalizedTime() const noexcept;

private:
    std::string m_name;
    Ref<AnimationClip> m_clip;
};

class Animation final : public Component {
public:
    // The default clip.
    Ref<AnimationClip> clip;
    // Plays the default clip whenever the component is enabled (the object activated).
    bool playAutomatically = true;
    // Clips it can play by their names, besides the default one.
    std::vector<Ref<AnimationClip>> clips;

    void AddClip(AnimationClip* newClip, std::string newName);
    // The state of the clip of that name; null when there is none.
    [[nodiscard]] AnimationState* operator[](std::string_view name);

    // The default clip; false without one.
    bool Play();
    // Stops the others and plays that clip from where its state stands; false when unknown.
    bool Play(std::string_view animation);
    // Every state stops and rewinds.
    void Stop();
    [[nodiscard]] bool isPlaying() const noexcept;
    [[nodiscard]] bool IsPlaying(std::string_view name) const noexcept;
    // The names of the clips played, in order.
    [[nodiscard]] const std::vector<std::string>& plays() const noexcept { return m_plays; }

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    [[nodiscard]] AnimationClip* FindClip(std::string_view name) const;

    std::vector<std::pair<std::string, Ref<AnimationClip>>> m_added;
    std::vector<std::unique_ptr<AnimationState>> m_states;
    std::vector<std::string> m_plays;
};

} // namespace engine
