// The skill editor's events that drive the caster's animator: a skill animation, and the
// channelled cast and the sing, which add an effect on the caster and a sound.
#pragma once

#include "skills/FEvent.h"

namespace rpg {

// The caster's animator as these events drive it.
class AnimatorPreview {
public:
    void Bind(engine::Transform* caster);
    [[nodiscard]] engine::Animator* Get() const { return m_animator.get(); }
    void SetEnabled(bool enabled);
    // On with layer 0 at full weight; plays the state from its start when asked, then runs the
    // trigger's seconds less a millisecond.
    void Trigger(const std::string& state, bool play, float timeSinceTrigger);
    // "moveSpeed" is forwardSpeed when time runs forward and -1 when it runs back; nothing when
    // no time passed.
    void Follow(float timeSinceTrigger, float forwardSpeed);
    // Weight 0 and off, unless the next event carries on.
    void Finish(bool keep);
    // Back to the idle state, unless the previous event hands over to this one.
    void Stop(bool keep);

private:
    engine::Ref<engine::Animator> m_animator;
    float m_lastTime = 0.0f;
};

class FPlayAnimEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FPlayAnimEvent";

    FPlayAnimEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] const std::string& AnimName() const noexcept { return m_animName; }
    void SetAnimName(const std::string& value) { m_animName = value; }
    [[nodiscard]] std::int32_t AnimSpeed() const noexcept { return m_animSpeed; }
    void SetAnimSpeed(std::int32_t value) { m_animSpeed = value; }

    void OnSetDefaultValues() override;
    void OnInit() override;
    void OnTrigger(float timeSinceTrigger) override;
    void OnUpdateEvent(float timeSinceTrigger) override;
    void OnPause() override;
    void OnResume() override;
    void OnFinish() override;
    void OnStop() override;

    [[nodiscard]] engine::Animator* CasterAnimator() const { return m_animatorPreview.Get(); }

private:
    std::string m_animName;         // "animName"
    std::int32_t m_animSpeed = 100; // "animSpeed"

    AnimatorPreview m_animatorPreview;
};

class FSkillCastingEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FSkillCastingEvent";

    FSkillCastingEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] const std::string& AnimName() const noexcept { return m_animName; }
    void SetAnimName(const std::string& value) { m_animName = value; }
    [[nodiscard]] std::int32_t EffectId() const noexcept { return m_effectId; }
    void SetEffectId(std::int32_t value) { m_effectId = value; }
    [[nodiscard]] const std::string& EffectLink() const noexcept { return m_effectLink; }
    void SetEffectLink(const std::string& value) { m_effectLink = value; }

    void SetEffectPrefab(engine::GameObject* prefab) { m_effectPrefab = prefab; }
    void SetSound(engine::AudioClip* clip) { m_sound = clip; }

    void OnSetDefaultValues() override;
    void OnInit() override;
    void OnTrigger(float timeSinceTrigger) override;
    void OnUpdateEvent(float timeSinceTrigger) override;
    void OnPause() override;
    void OnResume() override;
    void OnFinish() override;
    void OnStop() override;

    [[nodiscard]] engine::Animator* CasterAnimator() const { return m_animatorPreview.Get(); }
    [[nodiscard]] engine::GameObject* EffectInstance() const { return m_effect.Instance(); }

protected:
    explicit FSkillCastingEvent(SkillActionFrameEventType type);

    std::string m_animName;      // "animName"
    std::int32_t m_effectId = 0; // "hiteffect"
    std::string m_effectLink;    // "effectLink"

    engine::Ref<engine::GameObject> m_effectPrefab;
    engine::Ref<engine::AudioClip> m_sound;
    AnimatorPreview m_animatorPreview;
    EffectPreview m_effect;

protected:
    SoundPreview m_soundPreview;
};

// As the channelled cast; its sound follows the timeline.
class FSkillSingEvent : public FSkillCastingEvent {
public:
    static constexpr std::string_view kClassName = "FSkillSingEvent";

    FSkillSingEvent();
    [[nodiscard]] std::string Text() const override;
    void OnUpdateEvent(float timeSinceTrigger) override;
};

} // namespace rpg
