// Background music on one channel that switches with a fade-out and a fade-in, and sounds that
// each play on an audio source of their own, under the player's audio settings.
#pragma once

#include "foundation/SingletonComponent.h"

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Coroutine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class TweenVolume;

// Clips are loaded by name from three content folders through the resource cache and kept in
// the manager's own caches until a clean. Identical sounds asked for through PlaySound within
// one fixed step play once. Mute flags and volumes are mirrored into GameSettings.
//
// Music is keyed by the name it was requested under. The latest request wins: a clip that
// arrives after another music was requested is cached but not started. A load that fails
// clears its loading mark, so the name can be asked for again. Main thread only.
class MusicMgr : public SingletonComponent<MusicMgr> {
public:
    static constexpr const char* kMusicPath = "Assets/Content/Audio/BGM";
    static constexpr const char* kFightSoundPath = "Assets/Content/Audio/Fight";
    static constexpr const char* kUISoundPath = "Assets/Content/Audio/UI";
    static constexpr float kMusicFadeOut = 0.5f;
    static constexpr float kMusicFadeIn = 1.2f;

    // Names Lua sets; a battle without music of its own plays music_battle_default.
    static inline std::string music_battle_default;
    static inline std::string music_main_city;
    static inline std::string music_battle;
    // Forgets the three names.
    static void ResetStatics();

    // Child objects for music and sounds, the listener, and the settings.
    void InitMgr() override;
    // Forgets the instance, empties the clip caches and saves the settings.
    void Dispose() override;

    // --- music ---
    void PlayBGMusic(const std::string& bgmName) { PlayBGMusicWithLoop(bgmName, true); }
    // Ignores an empty name, "none" in any case and the music playing now.
    void PlayBGMusicWithLoop(const std::string& resName, bool isLoop);
    // Silences every music at once; its source goes a frame later. A switch or a music load
    // under way is cancelled: nothing starts afterwards until the next request.
    void StopAllMusic();

    // --- sounds ---
    void PlayFightSound(const std::string& soundName, bool repeat) { PlaySound(kFightSoundPath, soundName, repeat); }
    // Ignores an empty name, "none" in any case and a name already asked for in this fixed step.
    void PlaySound(std::string_view path, const std::string& audioName, bool repeat);
    // Plays a loaded clip on a new source; with removeall every ordinary sound stops first.
    void PlaySound(engine::AudioClip* clip, bool removeall, bool repeat, bool noclear);
    void PlayUISound(const std::string& name, bool removeall) { PlayUISound(name, removeall, false); }
    // A no-clear sound survives RemoveAllSound and CleanFightSound.
    void PlayUISound(const std::string& name, bool removeall, bool noclear);
    // Loads fight sounds into the clip cache; the load's sequence id, or 0 when nothing to load.
    std::int64_t PreloadFightSound(const std::vector<std::string>& sounds);
    void PreloadUISound(const std::vector<std::string>& resAssets);
    // Stops one sound by clip name: an ordinary one first, else a no-clear one.
    void RemoveSound(const std::string& name);
    // Stops every ordinary sound.
    void RemoveAllSound();

    // --- clearing ---
    void Clean();
    void CleanFightSound();
    void CleanBGMusic();
    void CleanBeforeChangeScene();

    void SaveSetting();

    // --- properties ---
    [[nodiscard]] engine::AudioListener* Listener() const noexcept { return m_currentListener.get(); }
    [[nodiscard]] bool MuteMusic() const noexcept { return !mIsPlayBgMusic; }
    void set_MuteMusic(bool value);
    [[nodiscard]] bool InternalMuteMusic() const noexcept { return mInternalMuteMusic; }
    void set_InternalMuteMusic(bool value);
    [[nodiscard]] bool MuteSound() const noexcept { return !mIsPlaySoundEffect; }
    void set_MuteSound(bool value);
    [[nodiscard]] float SoundVolume() const noexcept { return mSoundVolume; }
    void set_SoundVolume(float value);
    [[nodiscard]] float MusicVolume() const noexcept { return mMusicVolume; }
    void set_MusicVolume(float value);
    [[nodiscard]] const std::string& CurrentMusicName() const noexcept { return mCurrentMusicName; }

    // --- what tests and tools read ---
    [[nodiscard]] engine::GameObject* BgMusicObject() const noexcept { return mBgMusic.get(); }
    [[nodiscard]] engine::GameObject* SoundObject() const noexcept { return mSound.get(); }
    // The source playing under that music name, or null.
    [[nodiscard]] engine::AudioSource* MusicSource(const std::string& name) const;
    [[nodiscard]] engine::AudioClip* CachedMusicClip(const std::string& name) const;
    [[nodiscard]] engine::AudioClip* CachedSoundClip(const std::string& name) const;
    [[nodiscard]] std::vector<engine::AudioSource*> SoundSources() const;
    [[nodiscard]] std::vector<engine::AudioSource*> NoClearSoundSources() const;
    [[nodiscard]] bool IsSwitchingMusic() const noexcept { return mCurrMusicPlayer.IsRunning(); }

    // The sweep of finished sounds, at most once per second of real time.
    void Update() override;
    // A new fixed step: the same sound may play again.
    void FixedUpdate() override;

private:
    // A few names, each once, whose slots keep their text buffers when cleared: filled anew
    // in every fixed step, it allocates nothing once it has held as many names as a step plays.
    class NameSlots {
    public:
        [[nodiscard]] bool contains(std::string_view name) const noexcept;
        void insert(std::string_view name);
        void clear() noexcept { m_count = 0; }

    private:
        std::vector<std::string> m_names;
        std::size_t m_count = 0;
    };

    using SourceRef = engine::Ref<engine::AudioSource>;
    using ClipRef = engine::Ref<engine::AudioClip>;

    void OnSoundArrived(const ClipRef& clip, const std::vector<std::string>& names);
    void OnSoundsPreloaded(const std::vector<ClipRef>& clips, const std::vector<std::string>& names);
    void OnMusicArrived(const ClipRef& clip, const std::string& requested);
    void RequestSound(const std::string& path, const std::string& name);
    void StartSwitch(const std::string& key, const ClipRef& clip, bool isLoop);
    void ApplyMusicMute();
    // Whether a music clip is playing or about to be played, so it must stay loaded.
    [[nodiscard]] bool MusicClipInUse(const std::string& key, const engine::AudioClip* clip) const;
    static void SweepList(std::vector<SourceRef>& list);

    engine::Routine SwitchMusic(std::string key, ClipRef clip, bool isLoop);
    engine::Routine StopMusic(std::string key, SourceRef source, float fadeTime);
    engine::Routine FadeOutMusic(float fadeTime, SourceRef source);
    engine::Routine FadeInMusic(float fadeTime, SourceRef source);

    engine::Ref<engine::AudioListener> m_currentListener;
    engine::Ref<engine::GameObject> mBgMusic;
    engine::Ref<engine::GameObject> mSound;
    std::set<std::string> mNoClearSoundNameSet;
    std::vector<SourceRef> mNoClearSoundList;
    std::vector<SourceRef> mSoundList;
    std::map<std::string, SourceRef> mMusicList;
    std::map<std::string, ClipRef> mAudioClipList;
    std::map<std::string, ClipRef> mMusicClipList;
    std::map<std::string, bool> mLoadingAudioLoopInfo;
    NameSlots mLatestPlaySoundSet;
    std::map<std::string, bool> mLoadingFightSounds;
    float mSoundVolume = 1.0f;
    float mMusicVolume = 0.6f;
    float m_UpdateCD = 0.0f;
    bool mIsPlaySoundEffect = true;
    bool mIsPlayBgMusic = true;
    bool mInternalMuteMusic = true;
    std::string mCurrentMusicName;
    std::string mPreviousMusicName;
    engine::Coroutine mCurrMusicPlayer;
    bool mMusicStopped = false; // StopAllMusic since the last music request
    // The clip the running switch is about to play.
    ClipRef mSwitchClip;
    // The tween fading the new music in, while it runs: a music volume written meanwhile
    // becomes its end value, so the fade does not take the old volume back.
    engine::Ref<TweenVolume> mFadeInTween;
};

} // namespace rpg
