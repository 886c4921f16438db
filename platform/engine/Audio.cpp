/*
 * Simulates sound playback as bookkeeping: starting a clip sets state and logs it, and Update then
 * moves the clock on until the clip runs out. Play and PlayOneShot both pass through Record, which
 * feeds the source's own history and counts, and Count, which feeds the tally shared by the whole
 * run. Master volume and pause live in one shared listener state, which Update consults before
 * advancing a source.
 */
#include "platform/engine/Audio.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Time.h"

#include <algorithm>
#include <cmath>

namespace engine {
namespace {

struct ListenerState {
    float volume = 1.0f;
    bool paused = false;
};

ListenerState& Listener() {
    static ListenerState state;
    return state;
}

// Few distinct (object, clip) pairs in a run, so a linear search serves.
std::vector<AudioSource::PlayTally>& Tally() {
    static std::vector<AudioSource::PlayTally> tally;
    return tally;
}

void Count(const GameObject* object, const std::string& clip) {
    const std::string& name = object != nullptr ? object->name() : std::string();
    auto& tally = Tally();
    for (auto& entry : tally) {
        if (entry.object == name && entry.clip == clip) {
            ++entry.plays;
            return;
        }
    }
    // Searching before appending keeps one entry per pair, in order of first start.
    tally.push_back({name, clip, 1});
}

float ClipLength(const Ref<AudioClip>& clip) noexcept {
    const AudioClip* c = clip.get();
    return c != nullptr ? c->length : 0.0f;
}

} // namespace

AudioClip* AudioClip::Create(std::string name, float length, int channels, int frequency) {
    auto* clip =
        internal::CreateObject<AudioClip>(internal::AssetKey{}, kKind, std::move(name), std::string(), std::string());
    // NaN and negative lengths become 0, so the clamp in set_time has a valid upper bound.
    clip->length = std::isnan(length) || length < 0.0f ? 0.0f : length;
    clip->channels = channels;
    clip->frequency = frequency;
    return clip;
}

bool AudioClip::LoadAudioData() noexcept {
    m_loadState = AudioDataLoadState::Loaded;
    return true;
}

bool AudioClip::UnloadAudioData() noexcept {
    m_loadState = AudioDataLoadState::Unloaded;
    return true;
}

float AudioListener::volume() noexcept {
    return Listener().volume;
}
void AudioListener::set_volume(float value) noexcept {
    Listener().volume = Mathf::Clamp01(value);
}
bool AudioListener::pause() noexcept {
    return Listener().paused;
}
void AudioListener::set_pause(bool value) noexcept {
    Listener().paused = value;
}
void AudioListener::Reset() noexcept {
    // Sources keep their own histories and counts; only the shared state goes.
    Listener() = ListenerState{};
    Tally().clear();
}

std::vector<AudioSource::PlayTally> AudioSource::RunTally() {
    return Tally();
}

void AudioSource::set_volume(float value) noexcept {
    m_volume = std::isnan(value) ? 0.0f : Mathf::Clamp01(value);
}

void AudioSource::set_time(float value) noexcept {
    const float length = ClipLength(clip);
    // Without a clip the length is 0, so the position is forced to 0.
    m_time = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, length);
}

void AudioSource::Play() {
    // Only a paused source keeps its position; calling Play on one already playing restarts it
    // from 0.
    if (!m_paused) m_time = 0.0f;
    m_paused = false;
    m_playing = clip != nullptr;
    if (clip != nullptr && clip->loadState() != AudioDataLoadState::Loaded) clip->LoadAudioData();
    // A start without a clip is still recorded on the source, but the run-wide tally below leaves
    // it out.
    Record({clip ? clip->name() : std::string(), m_volume, m_pitch, false});
    if (clip != nullptr) Count(gameObject(), clip->name());
}

void AudioSource::Stop() {
    m_playing = false;
    // Clearing the paused flag makes the next Play begin at 0 instead of resuming.
    m_paused = false;
    m_time = 0.0f;
    m_oneShots.clear();
}

void AudioSource::Pause() {
    if (!m_playing) return;
    m_playing = false;
    m_paused = true;
}

void AudioSource::UnPause() {
    if (!m_paused) return;
    m_paused = false;
    m_playing = true;
}

void AudioSource::PlayOneShot(AudioClip* oneShotClip, float volumeScale) {
    if (oneShotClip == nullptr) return;
    m_oneShots.push_back({Ref<AudioClip>(oneShotClip), oneShotClip->length});
    Record({oneShotClip->name(), m_volume * volumeScale, m_pitch, true});
    Count(gameObject(), oneShotClip->name());
}

void AudioSource::Record(PlayRecord record) {
    // The count must be updated before the record is moved into the history, because the search
    // reads its clip name. Dropping old history leaves these counts untouched.
    auto count = std::find_if(m_playCounts.begin(), m_playCounts.end(),
                              [&](const auto& entry) { return entry.first == record.clip; });
    if (count == m_playCounts.end()) {
        m_playCounts.emplace_back(record.clip, 1);
    } else {
        ++count->second;
    }
    if (m_plays.size() >= kPlayHistory) m_plays.pop_front();
    m_plays.push_back(std::move(record));
}

std::int64_t AudioSource::PlayCount(std::string_view clipName) const {
    for (const auto& [name, count] : m_playCounts)
        if (name == clipName) return count;
    return 0;
}

void AudioSource::OnEnable() {
    // Runs on every enable, not just the first; since OnDisable stops the source, it starts over
    // from 0.
    if (playOnAwake && clip != nullptr && !m_playing) Play();
}

void AudioSource::OnDisable() {
    Stop();
}

void AudioSource::VisitReferences(const std::function<void(Object*)>& visit) const {
    for (const OneShot& shot : m_oneShots) visit(shot.clip.get());
}

void AudioSource::Update() {
    if (AudioListener::pause()) return;
    const float step = Time::unscaledDeltaTime() * std::max(m_pitch, 0.0f);
    // Zero or negative pitch freezes playback, and this form of the test also catches NaN.
    if (!(step > 0.0f)) return;
    // One-shots run down even while the main clip is paused or stopped. At pitch 2 and a 0.25 s
    // frame the step is 0.5, so a 1.5 s shot lasts three updates.
    for (auto& shot : m_oneShots) shot.left -= step;
    std::erase_if(m_oneShots, [](const OneShot& shot) { return shot.left <= 0.0f || shot.clip == nullptr; });
    if (!m_playing) return;
    const float length = ClipLength(clip);
    m_time += step;
    if (m_time < length) return;
    if (loop && length > 0.0f) {
        // The remainder carries the overshoot into the next round: length 2, time 1.75 and step
        // 0.5 give 2.25, which wraps to 0.25.
        m_time = std::fmod(m_time, length);
    } else {
        m_playing = false;
        m_time = 0.0f;
    }
}

} // namespace engine
