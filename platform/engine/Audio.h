// Audio as recording stand-ins: a listener, and sources that play clips on the simulated clock.
// Sources advance by the unscaled frame time times their pitch (sound ignores the time scale);
// a clip that reaches its end stops by itself unless it loops. Every start is counted, per clip
// on the source and in a run-wide tally by object and clip that outlives the sources; the
// source also keeps its most recent starts, a bounded number, so a long run does not grow.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <deque>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

class AudioListener final : public Component {
public:
    // The master volume and pause of all sound.
    [[nodiscard]] static float volume() noexcept;
    static void set_volume(float value) noexcept;
    [[nodiscard]] static bool pause() noexcept;
    static void set_pause(bool value) noexcept;
    // Back to the defaults; also forgets the run-wide tally of plays.
    static void Reset() noexcept;
};

enum class AudioRolloffMode { Logarithmic = 0, Linear = 1, Custom = 2 };

class AudioSource final : public Component {
public:
    // One start of a clip on this source, in order.
    struct PlayRecord {
        std::string clip; // the clip's name; empty when there was none
        float volume = 1.0f;
        float pitch = 1.0f;
        bool oneShot = false;
    };

    // How often clips started on sources of one game object name, in order of the first start.
    struct PlayTally {
        std::string object;
        std::string clip;
        int plays = 0;
    };

    Ref<AudioClip> clip;
    bool loop = false;
    bool mute = false;
    bool playOnAwake = true;
    AudioRolloffMode rolloffMode = AudioRolloffMode::Logarithmic;

    [[nodiscard]] float volume() const noexcept { return m_volume; }
    void set_volume(float value) noexcept; // clamped to 0..1
    [[nodiscard]] float pitch() const noexcept { return m_pitch; }
    void set_pitch(float value) noexcept { m_pitch = value; }
    // Position in the main clip, in seconds.
    [[nodiscard]] float time() const noexcept { return m_time; }
    void set_time(float value) noexcept;

    // The main clip or a one-shot is playing.
    [[nodiscard]] bool isPlaying() const noexcept { return m_playing || !m_oneShots.empty(); }
    [[nodiscard]] bool isPaused() const noexcept { return m_paused; }

    // From the start, or from where Pause left it.
    void Play();
    void Stop();
    void Pause();
    void UnPause();
    // The clip once, mixed with what plays already, at volume × volumeScale; nothing without a clip.
    void PlayOneShot(AudioClip* oneShotClip, float volumeScale = 1.0f);

    // The most recent starts on this source, oldest first: at most kPlayHistory.
    static constexpr std::size_t kPlayHistory = 256;
    [[nodiscard]] const std::deque<PlayRecord>& plays() const noexcept { return m_plays; }
    // Every start of that clip on this source.
    [[nodiscard]] std::int64_t PlayCount(std::string_view clipName) const;
    [[nodiscard]] int oneShotsPlaying() const noexcept { return static_cast<int>(m_oneShots.size()); }
    // Every start since the engine was reset, on any source, destroyed ones included.
    [[nodiscard]] static std::vector<PlayTally> RunTally();

    void OnEnable() override;
    void OnDisable() override;
    void Update() override;
    // The clips of the one-shots still playing.
    void VisitReferences(const std::function<void(Object*)>& visit) const override;

private:
    struct OneShot {
        Ref<AudioClip> clip;
        float left = 0.0f;
    };

    float m_volume = 1.0f;
    float m_pitch = 1.0f;
    float m_time = 0.0f;
    bool m_playing = false;
    bool m_paused = false;
    std::vector<OneShot> m_oneShots;
    std::deque<PlayRecord> m_plays;
    std::vector<std::pair<std::string, std::int64_t>> m_playCounts; // few clips per source

    void Record(PlayRecord record);
};

} // namespace engine
