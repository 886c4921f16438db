/*
 * Stores animation settings as XML and previews them on the caster's animator as the timeline
 * plays. Timeline callbacks reach the animator through AnimatorPreview, which is bound in
 * OnSetDefaultValues and skips the animator while it has none. Trigger starts a state, or takes
 * over the running one, and records the time; Follow then advances the animator by the difference
 * from that time. Events that touch share one running animation: the later one does not restart it
 * and the earlier one leaves the animator on. The casting and sing events add a sound and an
 * effect around the same calls.
 */
#include "skills/FEventAnim.h"

#include <algorithm>
#include <cmath>

namespace rpg {

void AnimatorPreview::Bind(engine::Transform* caster) {
    m_animator = caster != nullptr ? caster->gameObject()->GetComponentInChildren<engine::Animator>(true) : nullptr;
}

void AnimatorPreview::SetEnabled(bool enabled) {
    if (engine::Animator* animator = m_animator.get()) animator->set_enabled(enabled);
}

void AnimatorPreview::Trigger(const std::string& state, bool play, float timeSinceTrigger) {
    // Recorded before the null check, so the next Follow measures its step from this trigger and
    // not from an earlier run.
    m_lastTime = timeSinceTrigger;
    engine::Animator* animator = m_animator.get();
    if (animator == nullptr) return;
    animator->set_enabled(true);
    animator->SetLayerWeight(0, 1.0f);
    if (play) animator->Play(state, 0, 0.0f);
    // Catches the animator up with the timeline: a trigger that comes 0.5 s late runs 0.499 s.
    // Below one millisecond the clamp gives 0 instead of a negative step.
    animator->Update(std::max(timeSinceTrigger - 0.001f, 0.0f));
}

void AnimatorPreview::Follow(float timeSinceTrigger, float forwardSpeed) {
    const float dt = timeSinceTrigger - m_lastTime;
    m_lastTime = timeSinceTrigger;
    engine::Animator* animator = m_animator.get();
    if (animator == nullptr || dt == 0.0f) return;
    // The direction goes into the parameter while the step stays positive. Going from 0.5 to 0.4
    // gives dt = -0.1, so "moveSpeed" is -1 and the animator is updated by 0.1. Backwards the
    // value is -1 whatever forwardSpeed is.
    animator->SetFloat("moveSpeed", dt > 0.0f ? forwardSpeed : -1.0f);
    animator->Update(std::fabs(dt));
}

void AnimatorPreview::Finish(bool keep) {
    engine::Animator* animator = m_animator.get();
    // With keep set, weight and enabled state stay as they are, so the next event's Trigger finds
    // the animation still running.
    if (animator == nullptr || keep) return;
    animator->SetLayerWeight(0, 0.0f);
    animator->set_enabled(false);
}

void AnimatorPreview::Stop(bool keep) {
    if (engine::Animator* animator = m_animator.get(); animator != nullptr && !keep) animator->Play("f_idle", 0, 0.0f);
}

FPlayAnimEvent::FPlayAnimEvent() : FEvent(SkillActionFrameEventType::FE_PlaySkillAnim) {}

std::string FPlayAnimEvent::Text() const {
    return "播放动作";
}

pugi::xml_node FPlayAnimEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteText(node, "animName", m_animName);
    WriteInt(node, "animSpeed", m_animSpeed);
    return node;
}

void FPlayAnimEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_animName = GetSParamOrEmpty("animName");
    // Absent or 0: full speed.
    m_animSpeed = GetNParam("animSpeed");
    if (m_animSpeed == 0) m_animSpeed = 100;
}
// Shared by the animation-driven events: whether this event plays its state, and whether its
// neighbours carry the animation on across its ends.
namespace {
// The event at index 0 plays its state, as does one with a gap before it. If the previous event
// ends at frame 19 and this one starts at 20, the state is played; if it ends at 20, 20 < 20 fails
// and the running animation goes on.
bool PlaysItsState(const engine::TimelineEvent& self, const engine::TimelineEvent* previous) {
    return self.index() == 0 || previous == nullptr || previous->EndFrame() < self.StartFrame();
}
// Needs an exact match: an event ending at frame 20 is carried on by one starting at 20, while a
// start at 21 leaves a gap and Finish switches the animator off.
bool NextCarriesOn(const engine::TimelineEvent& self, const engine::TimelineEvent* next) {
    return next != nullptr && next->StartFrame() == self.EndFrame();
}
bool PreviousHandsOver(const engine::TimelineEvent& self, const engine::TimelineEvent* previous) {
    return previous != nullptr && previous->EndFrame() == self.StartFrame();
}
} // namespace

void FPlayAnimEvent::OnSetDefaultValues() {
    FEvent::OnSetDefaultValues();
    // Must come before the other callbacks can have an effect, since they do nothing to an unbound
    // animator.
    m_animatorPreview.Bind(CasterTrans());
}

void FPlayAnimEvent::OnInit() {
    m_animatorPreview.SetEnabled(false);
}

void FPlayAnimEvent::OnTrigger(float timeSinceTrigger) {
    m_animatorPreview.Trigger(m_animName, PlaysItsState(*this, PreviousEvent()), timeSinceTrigger);
}

void FPlayAnimEvent::OnUpdateEvent(float timeSinceTrigger) {
    // The speed is a percentage: 150 gives a "moveSpeed" of 1.5 when running forward.
    m_animatorPreview.Follow(timeSinceTrigger, static_cast<float>(m_animSpeed) / 100.0f);
}

void FPlayAnimEvent::OnPause() {
    m_animatorPreview.SetEnabled(false);
}

void FPlayAnimEvent::OnResume() {
    m_animatorPreview.SetEnabled(true);
}

void FPlayAnimEvent::OnFinish() {
    m_animatorPreview.Finish(NextCarriesOn(*this, NextEvent()));
}

void FPlayAnimEvent::OnStop() {
    m_animatorPreview.Stop(PreviousHandsOver(*this, PreviousEvent()));
}

FSkillCastingEvent::FSkillCastingEvent() : FSkillCastingEvent(SkillActionFrameEventType::FE_Repeat_Caster) {}

// Lets a derived event reuse all the casting behaviour under its own event type, as
// FSkillSingEvent does.
FSkillCastingEvent::FSkillCastingEvent(SkillActionFrameEventType type) : FEvent(type) {}

std::string FSkillCastingEvent::Text() const {
    return "引导动作";
}

// Writes the effect's id and link, but not the prefab and sound that the preview uses; those come
// in through their setters.
pugi::xml_node FSkillCastingEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteText(node, "animName", m_animName);
    WriteInt(node, "hiteffect", m_effectId);
    WriteText(node, "effectLink", m_effectLink);
    return node;
}

void FSkillCastingEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_animName = GetSParamOrEmpty("animName");
    m_effectId = GetNParam("hiteffect");
    m_effectLink = GetSParamOrEmpty("effectLink");
}
void FSkillCastingEvent::OnSetDefaultValues() {
    FEvent::OnSetDefaultValues();
    m_animatorPreview.Bind(CasterTrans());
}

void FSkillCastingEvent::OnInit() {
    m_animatorPreview.SetEnabled(false);
}

void FSkillCastingEvent::OnTrigger(float timeSinceTrigger) {
    m_soundPreview.Play(Owner(), m_sound.get(), SequencePlaying());
    // The effect needs a caster to hang on and a successful Spawn before Begin may run. The
    // animator is triggered either way, so a missing effect does not hold up the animation.
    if (engine::Transform* caster = CasterTrans();
        caster != nullptr &&
        m_effect.Spawn(m_effectPrefab.get(), FindLink(caster, m_effectLink), SequenceSpeed(), false))
        m_effect.Begin(SequencePlayingForward(), 0.0f);
    m_animatorPreview.Trigger(m_animName, PlaysItsState(*this, PreviousEvent()), timeSinceTrigger);
}

void FSkillCastingEvent::OnUpdateEvent(float timeSinceTrigger) {
    // There is no speed setting here, so forward playback runs at 1. The sound is not touched,
    // which is the part FSkillSingEvent adds.
    m_animatorPreview.Follow(timeSinceTrigger, 1.0f);
}

void FSkillCastingEvent::OnPause() {
    m_soundPreview.Pause();
    m_effect.Pause();
    m_animatorPreview.SetEnabled(false);
}

void FSkillCastingEvent::OnResume() {
    m_soundPreview.Resume(SequencePlaying());
    m_effect.Resume(SequencePlayingForward());
    m_animatorPreview.SetEnabled(true);
}

void FSkillCastingEvent::OnFinish() {
    m_soundPreview.Stop();
    m_effect.Finish(false);
    m_animatorPreview.Finish(NextCarriesOn(*this, NextEvent()));
}

void FSkillCastingEvent::OnStop() {
    m_soundPreview.Stop();
    m_effect.Finish(true);
    m_animatorPreview.Stop(PreviousHandsOver(*this, PreviousEvent()));
}

FSkillSingEvent::FSkillSingEvent() : FSkillCastingEvent(SkillActionFrameEventType::FE_Skill_Sing) {}

std::string FSkillSingEvent::Text() const {
    return "吟唱";
}

void FSkillSingEvent::OnUpdateEvent(float timeSinceTrigger) {
    FSkillCastingEvent::OnUpdateEvent(timeSinceTrigger);
    m_soundPreview.Schedule(timeSinceTrigger);
}

} // namespace rpg
