/*
 * Previews two kinds of timeline event: one spawns an effect prefab on a link of the caster, the
 * other plays a clip on the owner's audio source. A trigger sets the preview up, pause and resume
 * halt and continue it, and finish or stop ends it. The effect also needs its updates, where
 * m_lastTime turns running time into the step passed to m_effect. The sound event may share its
 * source with others, so it compares clips before resuming or stopping.
 */
#include "skills/FEventEffect.h"

#include "foundation/NumericUtil.h"

#include "platform/engine/Application.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <climits>

namespace rpg {

namespace {
// The animators run the trigger's seconds less a millisecond, so a trigger at the start frame
// shows the first pose.
float AnimatorLead(float seconds) {
    // The clamp keeps a trigger at 0 seconds from yielding -0.001; a trigger at 0.5 yields 0.499.
    return std::max(seconds - 0.001f, 0.0f);
}
} // namespace

FPlayEffectEvent::FPlayEffectEvent() : FEvent(SkillActionFrameEventType::FE_PlayEffect) {}

std::string FPlayEffectEvent::Text() const {
    return "播放特效";
}

pugi::xml_node FPlayEffectEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteInt(node, "effect", m_effectId);
    WriteText(node, "effectLink", m_effectLink);
    return node;
}

void FPlayEffectEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_effectId = GetNParam("effect");
    m_effectLink = GetSParamOrEmpty("effectLink");
}
void FPlayEffectEvent::OnTrigger(float timeSinceTrigger) {
    // Set before the caster check, so the next update measures its step from this trigger.
    m_lastTime = timeSinceTrigger;
    engine::Transform* caster = CasterTrans();
    if (caster == nullptr) return;
    if (m_effect.Spawn(m_effectPrefab.get(), FindLink(caster, m_effectLink), SequenceSpeed(), true))
        m_effect.Begin(SequencePlayingForward(), AnimatorLead(timeSinceTrigger));
}

void FPlayEffectEvent::OnUpdateEvent(float timeSinceTrigger) {
    const float dt = timeSinceTrigger - m_lastTime;
    m_lastTime = timeSinceTrigger;
    m_effect.Follow(SequencePlayingForward(), SequenceSpeed(), dt);
}

void FPlayEffectEvent::OnPause() {
    m_effect.Pause();
}

void FPlayEffectEvent::OnResume() {
    m_effect.Resume(SequencePlayingForward());
}

// With an end at frame 30, a next event starting at 30 gives false and one starting at 31 gives
// true. The null test must stay ahead of the StartFrame call.
bool FPlayEffectEvent::ReleasesAnimators() const {
    const engine::TimelineEvent* next = NextEvent();
    return IsLastEvent() || next == nullptr || next->StartFrame() != EndFrame();
}

void FPlayEffectEvent::OnFinish() {
    m_effect.Finish(false, ReleasesAnimators());
}

void FPlayEffectEvent::OnStop() {
    m_effect.Finish(true, ReleasesAnimators());
}

FPlaySoundEvent::FPlaySoundEvent() : FEvent(SkillActionFrameEventType::FE_PlaySound) {}

std::string FPlaySoundEvent::Text() const {
    return "播放声音";
}
void FPlaySoundEvent::OnTrigger(float timeSinceTrigger) {
    engine::GameObject* owner = Owner();
    if (!engine::Application::isPlaying() || owner == nullptr || !m_clip) return;
    engine::AudioSource* source = owner->GetComponent<engine::AudioSource>();
    // An existing source is reused, so the settings below replace whatever it held.
    if (source == nullptr) source = owner->AddComponent<engine::AudioSource>();
    if (source == nullptr) return;
    m_source = source;
    source->set_volume(Volume);
    source->loop = Loop;
    source->clip = m_clip;
    // A sequence speed of 2 under a time scale of 0.5 gives pitch 1. With the flag off, the source
    // keeps its current pitch.
    if (SpeedDeterminesPitch) source->set_pitch(SequenceSpeed() * engine::Time::timeScale());
    if (SequencePlaying()) {
        source->Play();
        // Entering the event late starts the clip at the matching point; a negative time is raised
        // to 0.
        source->set_time(std::max(timeSinceTrigger, 0.0f));
    }
}

void FPlaySoundEvent::OnPause() {
    if (engine::AudioSource* source = m_source.get()) source->Pause();
}

void FPlaySoundEvent::OnResume() {
    engine::AudioSource* source = m_source.get();
    // Another event may have put its own clip on this source since the trigger, and that clip must
    // not be resumed from here.
    if (source != nullptr && SequencePlaying() && source->clip == m_clip) source->UnPause();
}

void FPlaySoundEvent::StopSound() {
    engine::AudioSource* source = m_source.get();
    if (source != nullptr && m_clip && source->clip == m_clip && source->isPlaying()) source->Stop();
}

void FPlaySoundEvent::OnFinish() {
    StopSound();
}

void FPlaySoundEvent::OnStop() {
    StopSound();
}

int FPlaySoundEvent::ClipFrames() const {
    const engine::AudioClip* clip = m_clip.get();
    if (clip == nullptr) return 0;
    const engine::TimelineSequence* sequence = Sequence();
    // Without a sequence the rate is taken as 30, so a clip of 1.5 seconds counts as 45 frames.
    const float frameRate = static_cast<float>(sequence != nullptr ? sequence->frameRate() : 30);
    return RoundToInt32(static_cast<double>(clip->length * frameRate));
}

int FPlaySoundEvent::GetMaxLength() const {
    return Loop || !m_clip ? INT_MAX : ClipFrames();
}

int FPlaySoundEvent::GetMaxStartOffset() const {
    if (!m_clip) return 0;
    // A 45-frame clip in a 30-frame event can start up to 15 frames in; a looping clip can start
    // anywhere in its length.
    return Loop ? ClipFrames() : ClipFrames() - Length();
}

} // namespace rpg
