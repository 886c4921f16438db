/*
 * Previews a bullet's flight, its hit and the knock-back of the target, and reads and writes the
 * event's XML. OnTrigger samples the positions, spawns the bullet and gives it a mover;
 * OnUpdateEvent spends the remaining life, moves the bullet and tests it against the target point.
 * Hit swaps the bullet for the hit effect, sound and knock-back. Both OnFinish and OnStop go
 * through EndPreview, which stops what is running and puts the target back where OnTrigger found
 * it.
 */
#include "skills/FEventBullet.h"

#include "skills/FEventHit.h"

#include "platform/engine/Log.h"
#include "platform/engine/Quaternion.h"

#include <algorithm>
#include <cmath>

namespace rpg {

namespace {
constexpr int kBulletMoveForwardToward = 7;
}

FTriggerBulletEvent::FTriggerBulletEvent() : FHitEvent(SkillActionFrameEventType::FE_Bullet) {}

std::string FTriggerBulletEvent::Text() const {
    return "发射子弹";
}

pugi::xml_node FTriggerBulletEvent::SaveToXml(pugi::xml_node parent) const {
    // Calls FEvent's version directly, passing over FHitEvent, and adds the hit parameters after
    // the bullet's own values. LoadFromXml follows the same pattern, so a new value has to be
    // added to both.
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteInt(node, "bulletid", m_bulletId);
    WriteText(node, "bulletLink", m_bulletLink);
    WriteText(node, "bulletTargetLink", m_bulletTargetLink);
    WriteFloat(node, "bulletFlyDuration", m_bulletFlyDuration);
    WriteVector(node, "bulletInitVelocity", m_bulletInitVelocity);
    WriteVector(node, "bulletAcceleration", m_bulletAcceleration);
    WriteFloat(node, "bulletAccelerationTime", m_bulletAccelerationTime);
    WriteVector(node, "range", m_range);
    SaveHitParams(node);
    return node;
}

void FTriggerBulletEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_bulletId = GetNParam("bulletid");
    m_bulletLink = GetSParamOrEmpty("bulletLink");
    m_bulletTargetLink = GetSParamOrEmpty("bulletTargetLink");
    m_bulletFlyDuration = GetFParam("bulletFlyDuration");
    m_bulletInitVelocity = GetVParam("bulletInitVelocity");
    m_bulletAcceleration = GetVParam("bulletAcceleration");
    m_bulletAccelerationTime = GetFParam("bulletAccelerationTime");
    m_range = GetVParam("range");
    LoadHitParams();
}
void FTriggerBulletEvent::OnTrigger(float timeSinceTrigger) {
    // Starting from 0 makes the first update's dt cover the whole time since the trigger,
    // including any delay before this call.
    m_lastTime = 0.0f;
    m_hit = false;
    engine::Transform* caster = CasterTrans();
    engine::Transform* target = TargetTrans();
    if (target != nullptr && m_moveType != 0) {
        // Only prepared here; the knock-back starts in Hit. Move type 0 means the target is not
        // moved.
        m_mover = std::make_unique<MoveProcessor>(target);
        m_destination = KnockBackDestination(m_moveType, m_moveDistance, caster, *target, m_destination);
    }
    if (!m_bulletPrefab) {
        engine::Debug::LogError("没有选择子弹的预制体");
        return;
    }
    if (!m_bullet.Spawn(m_bulletPrefab.get(), nullptr, SequenceSpeed(), true)) return;
    const engine::Vector3 from = caster != nullptr ? caster->position() : engine::Vector3::zero();
    engine::Vector3 direction = engine::Vector3::forward();
    if (target != nullptr) {
        const engine::Vector3 diff = target->position() - from;
        // A target practically on top of the caster has no usable direction, so it becomes zero
        // and the bullet keeps its spawned rotation below.
        direction = diff.magnitude() <= 1e-5f ? engine::Vector3::zero() : diff.normalized();
    }
    if (const engine::Transform* link = FindLink(caster, m_bulletLink)) m_startPoint = link->position();
    // Sampled once: the bullet aims at, and is tested against, this fixed point even if the target
    // moves later.
    if (const engine::Transform* link = FindLink(target, m_bulletTargetLink)) m_targetPoint = link->position();
    engine::Transform* bullet = m_bullet.Instance()->transform();
    bullet->set_position(m_startPoint);
    if (direction.sqrMagnitude() > 0.0f) bullet->set_rotation(engine::Quaternion::LookRotation(direction));
    // Measured between the two bodies, not between the links: 10 units over 0.5 s gives a speed of
    // 20. With a duration of 0 the life set below is 0 too, so a forward update finds no flight
    // left.
    if (m_bulletFlyDuration > 0.0f && target != nullptr)
        m_bulletSpeed = engine::Vector3::Distance(from, target->position()) / m_bulletFlyDuration;
    // Saved before any knock-back of this run can move the target; EndPreview restores it.
    if (target != nullptr) {
        m_targetPosition = target->position();
        m_remembered = true;
    }
    // A new mover for each flight: the one of an earlier run has let its bullet go.
    m_bulletMover = std::make_unique<BulletEventMoveProcessor>(bullet, kBulletMoveForwardToward, m_bulletSpeed,
                                                               m_bulletInitVelocity, m_bulletAcceleration,
                                                               m_targetPoint, m_bulletAccelerationTime);
    m_bulletMover->Start();
    m_bullet.Begin(SequencePlayingForward(), std::max(timeSinceTrigger - 0.001f, 0.0f));
    m_life = m_bulletFlyDuration;
}

void FTriggerBulletEvent::Hit() {
    m_hit = true;
    m_soundPreview.Play(Owner(), m_sound.get(), SequencePlaying());
    engine::Transform* target = TargetTrans();
    if (target != nullptr &&
        m_hitEffect.Spawn(m_hitEffectPrefab.get(), FindLink(target, m_hitEffectLink), SequenceSpeed(), false))
        m_hitEffect.Begin(SequencePlayingForward(), 0.0f);
    if (m_mover) m_mover->Start(m_initSpeed, m_acceleration, m_destination);
    // Comes last and ends the flight, so the mover no longer steers a bullet that has hit.
    DropBullet(true);
}

void FTriggerBulletEvent::DropBullet(bool clear) {
    // The mover holds the bullet's transform, so it is stopped and dropped before the bullet
    // itself is finished.
    if (m_bulletMover) {
        m_bulletMover->Stop();
        m_bulletMover.reset();
    }
    m_bullet.Finish(clear);
}

void FTriggerBulletEvent::OnUpdateEvent(float timeSinceTrigger) {
    const float dt = timeSinceTrigger - m_lastTime;
    m_lastTime = timeSinceTrigger;
    // With a life of 0.5, an update at 0.12 leaves 0.38. Running backwards dt is negative and the
    // life grows again.
    m_life -= dt;
    if (m_life > 0.0f && m_bullet.Instance() != nullptr) {
        m_bullet.Follow(SequencePlayingForward(), SequenceSpeed(), dt);
        if (m_bulletMover) m_bulletMover->Update(dt);
        const engine::Transform* target = TargetTrans();
        const engine::GameObject* bullet = m_bullet.Instance();
        bool hits = false;
        if (target != nullptr && bullet != nullptr) {
            const engine::Vector3 off = bullet->transform()->position() - m_targetPoint;
            // A box test, inclusive on each axis, with m_range as half the box's size. A range of
            // (1, 2, 1) accepts an offset of (0.5, -2, 1) but not (1.1, 0, 0).
            hits = std::fabs(off.x) <= m_range.x && std::fabs(off.y) <= m_range.y && std::fabs(off.z) <= m_range.z;
        }
        // Hit comes before the follow-up calls below, so the hit effect and the knock-back already
        // advance by this update's dt.
        if (hits) Hit();
    }
    m_soundPreview.Schedule(timeSinceTrigger);
    m_hitEffect.Follow(SequencePlayingForward(), SequenceSpeed(), dt);
    if (m_mover) m_mover->Update(dt);
}

void FTriggerBulletEvent::OnPause() {
    m_soundPreview.Pause();
    m_hitEffect.Pause();
    m_bullet.Pause();
}

void FTriggerBulletEvent::OnResume() {
    m_soundPreview.Resume(SequencePlaying());
    m_hitEffect.Resume(SequencePlayingForward());
    m_bullet.Resume(SequencePlayingForward());
}

void FTriggerBulletEvent::EndPreview(bool clear) {
    m_soundPreview.Stop();
    const engine::TimelineEvent* next = NextEvent();
    // The bullet is released unless another event starts exactly where this one ends: with an end
    // at frame 30, a next start at 30 keeps it and 31 releases it.
    const bool release = IsLastEvent() || next == nullptr || next->StartFrame() != EndFrame();
    if (m_bulletMover) {
        m_bulletMover->Stop();
        m_bulletMover.reset();
    }
    m_bullet.Finish(clear, release);
    m_hitEffect.Finish(clear);
    if (m_mover) m_mover->Stop();
    // The flag makes the restore happen once per trigger, so a second end call does not move the
    // target again.
    if (!m_remembered) return;
    m_remembered = false;
    if (engine::Transform* target = TargetTrans()) target->set_position(m_targetPosition);
}

void FTriggerBulletEvent::OnFinish() {
    EndPreview(false);
}

void FTriggerBulletEvent::OnStop() {
    EndPreview(true);
}

} // namespace rpg
