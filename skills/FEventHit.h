// The skill editor's events that strike or move a fighter: the hit point, the delayed hurt and
// the caster's move. Their previews knock the target back, show hit effects and move the caster.
#pragma once

#include "skills/FEvent.h"

#include "fighter/MoveProcessor.h"

#include <memory>

namespace rpg {

// The point a hit pushes its target to: move type 5 raises it by distance, 1 pushes it away
// from the caster on the ground plane (not when the two stand within 1e-5); any other type keeps
// the previous point.
[[nodiscard]] engine::Vector3 KnockBackDestination(int moveType, float distance, const engine::Transform* caster,
                                                   const engine::Transform& target, engine::Vector3 previous);

// What a hit and a bullet both carry: the hit effect, the follow-up buff and the target's
// knock-back, written after the event's own parameters.
class FHitEvent : public FEvent {
public:
    [[nodiscard]] std::int32_t HitEffectId() const noexcept { return m_hitEffectId; }
    void SetHitEffectId(std::int32_t value) { m_hitEffectId = value; }
    [[nodiscard]] const std::string& HitEffectLink() const noexcept { return m_hitEffectLink; }
    void SetHitEffectLink(const std::string& value) { m_hitEffectLink = value; }
    [[nodiscard]] std::int32_t TriggerBuffId() const noexcept { return m_triggerBuffId; }
    void SetTriggerBuffId(std::int32_t value) { m_triggerBuffId = value; }
    [[nodiscard]] std::int32_t TriggerBuffRate() const noexcept { return m_triggerBuffRate; }
    void SetTriggerBuffRate(std::int32_t value) { m_triggerBuffRate = value; }
    // Selects the knock-back in KnockBackDestination; 0 means the hit event creates no mover on
    // its trigger.
    [[nodiscard]] std::int32_t MoveType() const noexcept { return m_moveType; }
    void SetMoveType(std::int32_t value) { m_moveType = value; }
    [[nodiscard]] float InitSpeed() const noexcept { return m_initSpeed; }
    void SetInitSpeed(float value) { m_initSpeed = value; }
    [[nodiscard]] float Acceleration() const noexcept { return m_acceleration; }
    void SetAcceleration(float value) { m_acceleration = value; }
    [[nodiscard]] float MoveDistance() const noexcept { return m_moveDistance; }
    void SetMoveDistance(float value) { m_moveDistance = value; }

protected:
    using FEvent::FEvent;

    // Adds the shared parameters to a node that the caller has already created through
    // FEvent::SaveToXml.
    void SaveHitParams(pugi::xml_node node) const;
    // Call after FEvent::LoadFromXml, since the values come from the parameters the base has
    // loaded.
    void LoadHitParams();

    std::int32_t m_hitEffectId = 0;     // "hiteffect"
    std::string m_hitEffectLink;        // "hitEffectLink"
    // The buff values are only stored and written; the hit preview does not use them.
    std::int32_t m_triggerBuffId = 0;   // "buffid"
    std::int32_t m_triggerBuffRate = 0; // "rate"
    std::int32_t m_moveType = 0;        // "moveType"
    // Speed, acceleration and distance go through the Int100 helpers in both directions, unlike
    // the plain integers above. The preview passes speed and acceleration to the mover, while
    // distance only shapes the destination.
    float m_initSpeed = 0.0f;           // "initSpeed"
    float m_acceleration = 0.0f;        // "acceleration"
    float m_moveDistance = 0.0f;        // "moveDist"
};

// A hit on the target, previewed with a sound, an effect on one of the target's links and an
// optional knock-back. All but the sound need a target at the trigger. Both ways of ending the
// preview return the target to its saved position.
class FSkillHitEvent : public FHitEvent {
public:
    static constexpr std::string_view kClassName = "FSkillHitEvent";

    FSkillHitEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    // Chosen in the editor; never written.
    void SetHitEffectPrefab(engine::GameObject* prefab) { m_hitEffectPrefab = prefab; }
    // Like the prefab, the sound is missing from the XML, so loading an event leaves the current
    // choice in place.
    void SetSound(engine::AudioClip* clip) { m_sound = clip; }

    void OnTrigger(float timeSinceTrigger) override;
    void OnUpdateEvent(float timeSinceTrigger) override;
    void OnPause() override;
    void OnResume() override;
    void OnFinish() override;
    void OnStop() override;

    [[nodiscard]] engine::GameObject* HitEffectInstance() const { return m_effect.Instance(); }
    // Null until a trigger finds a target with a non-zero move type. It stays available after the
    // preview ends, because ending stops the mover without destroying it. The event keeps
    // ownership.
    [[nodiscard]] const MoveProcessor* KnockBack() const { return m_mover.get(); }

private:
    // Shared by OnFinish, which passes false, and OnStop, which passes true; clear is handed on to
    // the effect and changes nothing else here.
    void EndPreview(bool clear);

    engine::Ref<engine::GameObject> m_hitEffectPrefab;
    engine::Ref<engine::AudioClip> m_sound;
    SoundPreview m_soundPreview;
    EffectPreview m_effect;
    std::unique_ptr<MoveProcessor> m_mover;
    // Survives from one trigger to the next, because KnockBackDestination may return the previous
    // point.
    engine::Vector3 m_destination = engine::Vector3::zero();
    // Holds a meaningful value only while m_remembered is true.
    engine::Vector3 m_targetPosition = engine::Vector3::zero();
    // Set by a trigger that finds a target and cleared when the preview ends, so the target is not
    // moved back without a saved position.
    bool m_remembered = false;
    // Time of the last update, from which the next step is taken; a trigger sets it to 0.
    float m_lastTime = 0.0f;
};

// A run of hits on the target, each with a sound and an effect, spaced by counting updates. A
// trigger starts the run, m_countdown holds the wait before the next hit and m_hits ends the run
// once it reaches the configured count. It derives from FEvent directly, so it has no buff or
// knock-back values.
class FSkillDelayHurtEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FSkillDelayHurtEvent";

    FSkillDelayHurtEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    // A count of 0 or less shows no hits, as the update compares the hits shown with it first.
    [[nodiscard]] std::int32_t DelayHurtCount() const noexcept { return m_delayHurtCount; }
    void SetDelayHurtCount(std::int32_t value) { m_delayHurtCount = value; }
    // Updates counted down between two hits. The hit itself takes the update after the countdown
    // reaches 0, so an interval of 3 places hits 4 updates apart.
    [[nodiscard]] std::int32_t DelayHurtInterval() const noexcept { return m_delayHurtInterval; }
    void SetDelayHurtInterval(std::int32_t value) { m_delayHurtInterval = value; }
    // The wait before the first hit, in updates; 0 shows it on the first update after the trigger.
    [[nodiscard]] std::int32_t HurtDelayFrame() const noexcept { return m_hurtDelayFrame; }
    void SetHurtDelayFrame(std::int32_t value) { m_hurtDelayFrame = value; }
    [[nodiscard]] std::int32_t HitEffectId() const noexcept { return m_hitEffectId; }
    void SetHitEffectId(std::int32_t value) { m_hitEffectId = value; }
    [[nodiscard]] const std::string& HitEffectLink() const noexcept { return m_hitEffectLink; }
    void SetHitEffectLink(const std::string& value) { m_hitEffectLink = value; }

    void SetHitEffectPrefab(engine::GameObject* prefab) { m_hitEffectPrefab = prefab; }
    void SetSound(engine::AudioClip* clip) { m_sound = clip; }

    void OnTrigger(float timeSinceTrigger) override;
    void OnUpdateEvent(float timeSinceTrigger) override;
    void OnFinish() override;
    void OnStop() override;

    // Keeps its total after a finish or stop; the next trigger sets it back to 0.
    [[nodiscard]] int HitsShown() const noexcept { return m_hits; }
    [[nodiscard]] engine::GameObject* HitEffectInstance() const { return m_effect.Instance(); }

private:
    std::int32_t m_delayHurtCount = 0;    // "delay_hurt_count"
    std::int32_t m_delayHurtInterval = 0; // "delay_hurt_interval"
    std::int32_t m_hurtDelayFrame = 0;    // "hurt_delay_frame"
    // Stored under "effect" and "effectLink", not the "hiteffect" and "hitEffectLink" that
    // FHitEvent uses for the same kind of value.
    std::int32_t m_hitEffectId = 0;       // "effect"
    std::string m_hitEffectLink;          // "effectLink"

    // Shows one hit and reloads m_countdown with the interval. OnUpdateEvent calls it only while
    // hits remain and the countdown is 0.
    void ShowHit();

    engine::Ref<engine::GameObject> m_hitEffectPrefab;
    engine::Ref<engine::AudioClip> m_sound;
    SoundPreview m_soundPreview;
    EffectPreview m_effect;
    // Loaded with the first delay on a trigger and with the interval after each hit.
    int m_countdown = 0;
    int m_hits = 0;
    float m_lastTime = 0.0f;
};

// Moves the caster itself. The trigger picks a destination from the move type and starts a mover,
// and updates advance it by the time passed since the last one.
class FMoveEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FMoveEvent";

    FMoveEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    // The types here are separate from the hit's: 2 turns the caster and goes forward, 3 goes to a
    // point ahead of the target along the target's own forward, 4 goes straight up.
    [[nodiscard]] std::int32_t MoveType() const noexcept { return m_moveType; }
    void SetMoveType(std::int32_t value) { m_moveType = value; }
    [[nodiscard]] float InitSpeed() const noexcept { return m_initSpeed; }
    void SetInitSpeed(float value) { m_initSpeed = value; }
    [[nodiscard]] float Acceleration() const noexcept { return m_acceleration; }
    void SetAcceleration(float value) { m_acceleration = value; }
    [[nodiscard]] float MoveDistance() const noexcept { return m_moveDistance; }
    void SetMoveDistance(float value) { m_moveDistance = value; }
    // Degrees about the up axis, added to the caster's heading; read only for move type 2.
    [[nodiscard]] std::int32_t MoveOrientation() const noexcept { return m_moveOrientation; }
    void SetMoveOrientation(std::int32_t value) { m_moveOrientation = value; }

    void OnTrigger(float timeSinceTrigger) override;
    void OnUpdateEvent(float timeSinceTrigger) override;
    // Puts the caster back; a finish leaves it where the move took it.
    void OnStop() override;

    // Null until a trigger finds a caster. The mover remains after a stop and is replaced on the
    // next such trigger.
    [[nodiscard]] const MoveProcessor* Mover() const { return m_mover.get(); }

private:
    std::int32_t m_moveType = 0;        // "moveType"
    float m_initSpeed = 0.0f;           // "initSpeed"
    float m_acceleration = 0.0f;        // "acceleration"
    float m_moveDistance = 0.0f;        // "moveDist"
    std::int32_t m_moveOrientation = 0; // "moveOrientation"

    std::unique_ptr<MoveProcessor> m_mover;
    engine::Vector3 m_destination = engine::Vector3::zero();
    // The caster's position at the trigger, valid while m_remembered is true.
    engine::Vector3 m_casterPosition = engine::Vector3::zero();
    // Cleared only in OnStop, so a stop that comes after a finish can still put the caster back.
    bool m_remembered = false;
    float m_lastTime = 0.0f;
};

} // namespace rpg
