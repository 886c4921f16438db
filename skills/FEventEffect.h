// The skill editor's effect and sound events: an effect template on the caster, a sound clip on
// the track owner's audio source.
#pragma once

#include "skills/FEvent.h"

namespace rpg {

class FPlayEffectEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FPlayEffectEvent";

    FPlayEffectEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] std::int32_t EffectId() const noexcept { return m_effectId; }
    void SetEffectId(std::int32_t value) { m_effectId = value; }
    [[nodiscard]] const std::string& EffectLink() const noexcept { return m_effectLink; }
    void SetEffectLink(const std::string& value) { m_effectLink = value; }

    void SetEffectPrefab(engine::GameObject* prefab) { m_effectPrefab = prefab; }

    void OnTrigger(float timeSinceTrigger) override;
    void OnUpdateEvent(float timeSinceTrigger) override;
    void OnPause() override;
    void OnResume() override;
    void OnFinish() override;
    void OnStop() override;

    [[nodiscard]] engine::GameObject* EffectInstance() const { return m_effect.Instance(); }

private:
    std::int32_t m_effectId = 0; // "effect"
    std::string m_effectLink;    // "effectLink"

    // The animators are let go unless the next event carries on from this one's end.
    [[nodiscard]] bool ReleasesAnimators() const;

    engine::Ref<engine::GameObject> m_effectPrefab;
    EffectPreview m_effect;
    float m_lastTime = 0.0f;
};

class FPlaySoundEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FPlaySoundEvent";

    FPlaySoundEvent();
    [[nodiscard]] std::string Text() const override;

    [[nodiscard]] engine::AudioClip* Clip() const { return m_clip.get(); }
    void SetClip(engine::AudioClip* clip) { m_clip = clip; }
    bool SpeedDeterminesPitch = true;
    float Volume = 1.0f;
    bool Loop = false;

    void OnTrigger(float timeSinceTrigger) override;
    void OnPause() override;
    void OnResume() override;
    void OnFinish() override;
    void OnStop() override;
    // The clip's length in frames (rounded half to even) when it does not loop.
    [[nodiscard]] int GetMaxLength() const override;
    // How far into the clip the event may start: 0 without a clip.
    [[nodiscard]] int GetMaxStartOffset() const;

private:
    void StopSound();
    [[nodiscard]] int ClipFrames() const;

    engine::Ref<engine::AudioClip> m_clip;
    engine::Ref<engine::AudioSource> m_source;
};

} // namespace rpg
