// The skill editor's bullet event: the preview flies a bullet from a link of the caster to a link
// of the target and shows the hit and knock-back when it arrives within range.
#pragma once

#include "skills/FEventHit.h"

#include "fighter/BulletEventMoveProcessor.h"
#include "fighter/MoveProcessor.h"

#include <memory>

namespace rpg {

// Adds a flight in front of the hit that FHitEvent describes. The members fall into two groups:
// those marked with an attribute name are saved and loaded, while the others serve the preview and
// are not written by this class. Flight state is filled in by OnTrigger, used up by OnUpdateEvent
// and wound down by EndPreview, so values read between runs are those of the last trigger.
class FTriggerBulletEvent : public FHitEvent {
public:
    static constexpr std::string_view kClassName = "FTriggerBulletEvent";

    FTriggerBulletEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] std::int32_t BulletId() const noexcept { return m_bulletId; }
    void SetBulletId(std::int32_t value) { m_bulletId = value; }
    [[nodiscard]] const std::string& BulletLink() const noexcept { return m_bulletLink; }
    void SetBulletLink(const std::string& value) { m_bulletLink = value; }
    [[nodiscard]] const std::string& BulletTargetLink() const noexcept { return m_bulletTargetLink; }
    void SetBulletTargetLink(const std::string& value) { m_bulletTargetLink = value; }
    // Seconds. Sets both the bullet's speed and how long it may fly before it can no longer hit.
    [[nodiscard]] float BulletFlyDuration() const noexcept { return m_bulletFlyDuration; }
    void SetBulletFlyDuration(float value) { m_bulletFlyDuration = value; }
    [[nodiscard]] engine::Vector3 BulletInitVelocity() const noexcept { return m_bulletInitVelocity; }
    void SetBulletInitVelocity(engine::Vector3 value) { m_bulletInitVelocity = value; }
    [[nodiscard]] engine::Vector3 BulletAcceleration() const noexcept { return m_bulletAcceleration; }
    void SetBulletAcceleration(engine::Vector3 value) { m_bulletAcceleration = value; }
    [[nodiscard]] float BulletAccelerationTime() const noexcept { return m_bulletAccelerationTime; }
    void SetBulletAccelerationTime(float value) { m_bulletAccelerationTime = value; }
    // Largest distance from the target point that counts as a hit, separately for x, y and z.
    // Negative components can never match, and 0 asks for an exact match on that axis.
    [[nodiscard]] engine::Vector3 Range() const noexcept { return m_range; }
    void SetRange(engine::Vector3 value) { m_range = value; }
    // Chosen in the editor; never written.
    void SetBulletPrefab(engine::GameObject* prefab) { m_bulletPrefab = prefab; }
    // Spawned on the target's link when the bullet hits, not at the trigger.
    void SetHitEffectPrefab(engine::GameObject* prefab) { m_hitEffectPrefab = prefab; }
    // Played at the hit, unlike the casting events' sound, which starts with the trigger.
    void SetSound(engine::AudioClip* clip) { m_sound = clip; }

    void OnTrigger(float timeSinceTrigger) override;
    void OnUpdateEvent(float timeSinceTrigger) override;
    void OnPause() override;
    void OnResume() override;
    void OnFinish() override;
    void OnStop() override;

    // Units per second: the caster-to-target distance over the fly duration.
    [[nodiscard]] float BulletSpeed() const noexcept { return m_bulletSpeed; }
    // Seconds the bullet still flies.
    [[nodiscard]] float RemainingLife() const noexcept { return m_life; }
    [[nodiscard]] engine::GameObject* BulletInstance() const { return m_bullet.Instance(); }
    [[nodiscard]] engine::GameObject* HitEffectInstance() const { return m_hitEffect.Instance(); }
    // Set by the hit and cleared by the next trigger, so it stays true after the event has ended.
    [[nodiscard]] bool HasHit() const noexcept { return m_hit; }
    // Where the bullet was placed at the last trigger: the position of the caster's link when one
    // was found.
    [[nodiscard]] engine::Vector3 StartPoint() const noexcept { return m_startPoint; }

private:
    std::int32_t m_bulletId = 0;                                    // "bulletid"
    std::string m_bulletLink;                                       // "bulletLink"
    std::string m_bulletTargetLink;                                 // "bulletTargetLink"
    float m_bulletFlyDuration = 0.0f;                               // "bulletFlyDuration"
    engine::Vector3 m_bulletInitVelocity = engine::Vector3::zero(); // "bulletInitVelocity"
    engine::Vector3 m_bulletAcceleration = engine::Vector3::zero(); // "bulletAcceleration"
    float m_bulletAccelerationTime = 0.0f;                          // "bulletAccelerationTime"
    engine::Vector3 m_range = engine::Vector3::zero();              // "range"

    // Called from OnUpdateEvent when the bullet is inside the range; starts the hit's sound,
    // effect and knock-back and ends the flight.
    void Hit();
    void DropBullet(bool clear);
    // Common end of OnFinish (clear false) and OnStop (clear true). The flag is passed on to both
    // the bullet and the hit effect.
    void EndPreview(bool clear);

    engine::Ref<engine::GameObject> m_bulletPrefab;
    engine::Ref<engine::GameObject> m_hitEffectPrefab;
    engine::Ref<engine::AudioClip> m_sound;
    SoundPreview m_soundPreview;
    EffectPreview m_bullet;
    EffectPreview m_hitEffect;
    // Exists from the trigger until the hit or the end of the event; null means nothing is
    // steering a bullet.
    std::unique_ptr<BulletEventMoveProcessor> m_bulletMover;
    // Knock-back of the target. Created at the trigger, started by Hit and stopped by EndPreview.
    std::unique_ptr<MoveProcessor> m_mover;
    engine::Vector3 m_destination = engine::Vector3::zero();
    engine::Vector3 m_startPoint = engine::Vector3::zero();
    // The point the bullet flies to and is tested against. Not the same as m_targetPosition, which
    // is the target's own position.
    engine::Vector3 m_targetPoint = engine::Vector3::zero();
    // The target's position to go back to; valid only while m_remembered is true.
    engine::Vector3 m_targetPosition = engine::Vector3::zero();
    float m_bulletSpeed = 0.0f;
    float m_life = 0.0f;
    // Time of the previous update, from which the next step is worked out.
    float m_lastTime = 0.0f;
    bool m_remembered = false;
    bool m_hit = false;
};

} // namespace rpg
