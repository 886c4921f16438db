/*
 * Stores the parameters of hit, delayed-hurt and move events in XML and plays their previews. A
 * trigger resets the event's running state, updates turn the time since the trigger into steps for
 * effects and movers, and finish or stop winds the preview down. The hit and move events save a
 * fighter's position before starting a MoveProcessor on it, and m_remembered tells the later
 * restore that a saved position is waiting. The delayed hurt moves nobody: it counts updates and
 * shows one hit after another.
 */
#include "skills/FEventHit.h"

#include "platform/engine/Quaternion.h"

namespace rpg {

engine::Vector3 KnockBackDestination(int moveType, float distance, const engine::Transform* caster,
                                     const engine::Transform& target, engine::Vector3 previous) {
    const engine::Vector3 at = target.position();
    if (moveType == 5) return at + engine::Vector3::up() * distance;
    if (moveType != 1) return previous;
    // Without a caster the difference is zero, so the length test below returns the target's own
    // position.
    const engine::Vector3 diff = caster != nullptr ? at - caster->position() : engine::Vector3::zero();
    const float length = diff.magnitude();
    // Guards the division below when the two stand on the same spot.
    if (length <= 1e-5f) return at;
    engine::Vector3 away = diff / length;
    // Height is dropped after the division, so a height difference shortens the push: a difference
    // of (3, 4, 0) has length 5 and becomes (0.6, 0, 0), and a distance of 10 then moves the
    // target 6 along x.
    away.y = 0.0f;
    return at + away * distance;
}

// Keys and scaling must match LoadHitParams: a value written with WriteInt100 is read back with
// GetN100Param, a plain WriteInt with GetNParam.
void FHitEvent::SaveHitParams(pugi::xml_node node) const {
    WriteInt(node, "hiteffect", m_hitEffectId);
    WriteText(node, "hitEffectLink", m_hitEffectLink);
    WriteInt(node, "buffid", m_triggerBuffId);
    WriteInt(node, "rate", m_triggerBuffRate);
    WriteInt(node, "moveType", m_moveType);
    WriteInt100(node, "initSpeed", m_initSpeed);
    WriteInt100(node, "acceleration", m_acceleration);
    WriteInt100(node, "moveDist", m_moveDistance);
}

// Takes no node, so FEvent::LoadFromXml has to run first to supply the parameters read here.
void FHitEvent::LoadHitParams() {
    m_hitEffectId = GetNParam("hiteffect");
    m_hitEffectLink = GetSParamOrEmpty("hitEffectLink");
    m_triggerBuffId = GetNParam("buffid");
    m_triggerBuffRate = GetNParam("rate");
    m_moveType = GetNParam("moveType");
    m_initSpeed = GetN100Param("initSpeed");
    m_acceleration = GetN100Param("acceleration");
    m_moveDistance = GetN100Param("moveDist");
}

FSkillHitEvent::FSkillHitEvent() : FHitEvent(SkillActionFrameEventType::FE_Hit) {}

std::string FSkillHitEvent::Text() const {
    return "打击点";
}

pugi::xml_node FSkillHitEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    SaveHitParams(node);
    return node;
}

void FSkillHitEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    LoadHitParams();
}
void FSkillHitEvent::OnTrigger(float /*timeSinceTrigger*/) {
    // Comes before the target is looked up, so a hit without a target still has its sound.
    m_soundPreview.Play(Owner(), m_sound.get(), SequencePlaying());
    engine::Transform* target = TargetTrans();
    if (target != nullptr && m_moveType != 0) {
        m_mover = std::make_unique<MoveProcessor>(target);
        // The old destination goes in as well, because move types other than 1 and 5 hand it back
        // unchanged.
        m_destination = KnockBackDestination(m_moveType, m_moveDistance, CasterTrans(), *target, m_destination);
    }
    if (target != nullptr &&
        m_effect.Spawn(m_hitEffectPrefab.get(), FindLink(target, m_hitEffectLink), SequenceSpeed(), false))
        m_effect.Begin(SequencePlayingForward(), 0.0f);
    // The position is saved before the mover starts, so EndPreview returns the target to where it
    // stood before the knock-back.
    if (target != nullptr) {
        m_targetPosition = target->position();
        m_remembered = true;
    }
    if (m_mover) m_mover->Start(m_initSpeed, m_acceleration, m_destination);
    // Zero rather than the trigger's own time: if the trigger comes at 0.1 and the first update at
    // 0.12, that first step is 0.12 and covers the whole time since the trigger.
    m_lastTime = 0.0f;
}

void FSkillHitEvent::OnUpdateEvent(float timeSinceTrigger) {
    const float dt = timeSinceTrigger - m_lastTime;
    m_lastTime = timeSinceTrigger;
    m_soundPreview.Schedule(timeSinceTrigger);
    m_effect.Follow(SequencePlayingForward(), SequenceSpeed(), dt);
    if (m_mover) m_mover->Update(dt);
}

void FSkillHitEvent::OnPause() {
    m_soundPreview.Pause();
    m_effect.Pause();
}

void FSkillHitEvent::OnResume() {
    m_soundPreview.Resume(SequencePlaying());
    m_effect.Resume(SequencePlayingForward());
}

// The mover is stopped before the position is put back. The flag is cleared even if the target has
// gone, so a finish followed by a stop restores at most once and cannot undo a later change of
// position.
void FSkillHitEvent::EndPreview(bool clear) {
    m_soundPreview.Stop();
    m_effect.Finish(clear);
    if (m_mover) m_mover->Stop();
    if (!m_remembered) return;
    m_remembered = false;
    if (engine::Transform* target = TargetTrans()) target->set_position(m_targetPosition);
}

void FSkillHitEvent::OnFinish() {
    EndPreview(false);
}

void FSkillHitEvent::OnStop() {
    EndPreview(true);
}

FSkillDelayHurtEvent::FSkillDelayHurtEvent() : FEvent(SkillActionFrameEventType::FE_Delay_Hurt) {}

std::string FSkillDelayHurtEvent::Text() const {
    return "延迟伤害";
}

pugi::xml_node FSkillDelayHurtEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteInt(node, "delay_hurt_count", m_delayHurtCount);
    WriteInt(node, "delay_hurt_interval", m_delayHurtInterval);
    WriteInt(node, "hurt_delay_frame", m_hurtDelayFrame);
    WriteInt(node, "effect", m_hitEffectId);
    WriteText(node, "effectLink", m_hitEffectLink);
    return node;
}

void FSkillDelayHurtEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_delayHurtCount = GetNParam("delay_hurt_count");
    m_delayHurtInterval = GetNParam("delay_hurt_interval");
    m_hurtDelayFrame = GetNParam("hurt_delay_frame");
    m_hitEffectId = GetNParam("effect");
    m_hitEffectLink = GetSParamOrEmpty("effectLink");
}
void FSkillDelayHurtEvent::OnTrigger(float /*timeSinceTrigger*/) {
    m_countdown = m_hurtDelayFrame;
    m_hits = 0;
    m_lastTime = 0.0f;
}

// Reloads the countdown for the next hit and counts this one whether or not there is a target, so
// sound and timing go on without an effect.
void FSkillDelayHurtEvent::ShowHit() {
    m_countdown = m_delayHurtInterval;
    ++m_hits;
    m_soundPreview.Play(Owner(), m_sound.get(), SequencePlaying());
    // m_effect holds one preview at a time, so the previous hit's effect is ended before the next
    // is spawned.
    m_effect.Finish(false);
    engine::Transform* target = TargetTrans();
    if (target != nullptr &&
        m_effect.Spawn(m_hitEffectPrefab.get(), FindLink(target, m_hitEffectLink), SequenceSpeed(), false))
        m_effect.Begin(SequencePlayingForward(), 0.0f);
}

void FSkillDelayHurtEvent::OnUpdateEvent(float timeSinceTrigger) {
    const float dt = timeSinceTrigger - m_lastTime;
    m_lastTime = timeSinceTrigger;
    bool shown = false;
    // The countdown falls by one per update, whatever the time step, and the hit comes on the
    // update that finds it at 0. With a delay of 2, an interval of 3 and a count of 2, the hits
    // show on updates 3 and 7, and later updates only follow the effect.
    if (m_hits < m_delayHurtCount) {
        if (m_countdown != 0) {
            --m_countdown;
        } else {
            ShowHit();
            shown = true;
        }
    }
    // The last argument tells Follow whether the hit was shown in this same update.
    if (m_effect.Instance() != nullptr) m_effect.Follow(SequencePlayingForward(), SequenceSpeed(), dt, shown);
}

void FSkillDelayHurtEvent::OnFinish() {
    m_soundPreview.Stop();
    m_effect.Finish(false);
}

void FSkillDelayHurtEvent::OnStop() {
    m_soundPreview.Stop();
    m_effect.Finish(true);
}

FMoveEvent::FMoveEvent() : FEvent(SkillActionFrameEventType::FE_Move) {}

std::string FMoveEvent::Text() const {
    return "移动";
}

pugi::xml_node FMoveEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteInt(node, "moveType", m_moveType);
    WriteInt100(node, "initSpeed", m_initSpeed);
    WriteInt100(node, "acceleration", m_acceleration);
    WriteInt100(node, "moveDist", m_moveDistance);
    WriteInt(node, "moveOrientation", m_moveOrientation);
    return node;
}

void FMoveEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_moveType = GetNParam("moveType");
    m_initSpeed = GetN100Param("initSpeed");
    m_acceleration = GetN100Param("acceleration");
    m_moveDistance = GetN100Param("moveDist");
    m_moveOrientation = GetNParam("moveOrientation");
}
void FMoveEvent::OnTrigger(float /*timeSinceTrigger*/) {
    m_lastTime = 0.0f;
    engine::Transform* caster = CasterTrans();
    if (caster == nullptr) return;
    // Read before the switch and the mover, so OnStop has the position from before the move.
    m_casterPosition = caster->position();
    m_remembered = true;
    switch (m_moveType) {
    case 2:
        // The turn is multiplied on the left, so it is about the world's up axis and adds to the
        // caster's present heading.
        caster->set_rotation(
            engine::Quaternion::AngleAxis(static_cast<float>(m_moveOrientation), engine::Vector3::up()) *
            caster->rotation());
        // Forward is read after the turn: an orientation of 90 and a distance of 5 aim 5 units
        // along the turned heading. Swapping the two steps would aim along the old one.
        m_destination = caster->position() + caster->forward() * m_moveDistance;
        break;
    case 3:
        if (const engine::Transform* target = TargetTrans())
            m_destination = target->position() + target->forward() * m_moveDistance;
        break;
    // Measured from the caster itself along world up, so its heading plays no part.
    case 4: m_destination = caster->position() + engine::Vector3::up() * m_moveDistance; break;
    default: break;
    }
    // Each trigger builds a new mover bound to the current caster, and assigning it destroys the
    // one before.
    m_mover = std::make_unique<MoveProcessor>(caster);
    m_mover->Start(m_initSpeed, m_acceleration, m_destination);
}

void FMoveEvent::OnUpdateEvent(float timeSinceTrigger) {
    const float dt = timeSinceTrigger - m_lastTime;
    m_lastTime = timeSinceTrigger;
    if (m_mover) m_mover->Update(dt);
}

// The mover is stopped first, then the saved position goes back once; a second stop without a new
// trigger finds the flag cleared and leaves the caster alone.
void FMoveEvent::OnStop() {
    if (m_mover) m_mover->Stop();
    if (!m_remembered) return;
    m_remembered = false;
    if (engine::Transform* caster = CasterTrans()) caster->set_position(m_casterPosition);
}

} // namespace rpg
