// The player's audio and graphics choices, kept in the engine's stored preferences.
#pragma once

#include "foundation/Singleton.h"

#include <cstdint>

namespace rpg {

// Loaded once when first used (Init runs Load); written back by Save only when something
// changed. Volumes are kept in hundredths. The music manager clamps volumes before it writes;
// this class only truncates them. Main thread only.
class GameSettings : public Singleton<GameSettings> {
public:
    static constexpr std::int32_t GraphicLevelLow = 0;
    static constexpr std::int32_t GraphicLevelMiddle = 1;
    static constexpr std::int32_t GraphicLevelHigh = 2;

    [[nodiscard]] bool MusicMute() const noexcept { return mbMusicMute; }
    void set_MusicMute(bool value) noexcept;
    [[nodiscard]] bool SoundMute() const noexcept { return mbSoundMute; }
    void set_SoundMute(bool value) noexcept;
    // 0..1 as read; a write stores value × 100 truncated.
    [[nodiscard]] float MusicVolume() const noexcept { return static_cast<float>(mMusicVolume) / 100.0f; }
    void set_MusicVolume(float value) noexcept;
    [[nodiscard]] float SoundVolume() const noexcept { return static_cast<float>(mSoundVolume) / 100.0f; }
    void set_SoundVolume(float value) noexcept;
    // A new level also applies its engine quality level (low 2, middle 3, high 4; none otherwise).
    [[nodiscard]] std::int32_t GraphicLevel() const noexcept { return mGraphicLevel; }
    void set_GraphicLevel(std::int32_t value);

    [[nodiscard]] static bool IsGraphicLevelValid(std::int32_t /*level*/) noexcept { return true; }

    void Init() override { Load(); }
    // Reads the stored preferences; only the first call does anything.
    void Load();
    // Writes the settings when they changed. When the store cannot be written the error is
    // logged and the settings stay marked as changed, so the next save tries again.
    void Save();

    [[nodiscard]] bool SettingChanged() const noexcept { return mbSettingChanged; }

private:
    bool mbSettingChanged = false;
    bool mbLoaded = false;
    std::int32_t mGraphicLevel = -1;
    bool mbMusicMute = false;
    bool mbSoundMute = false;
    std::int32_t mMusicVolume = 60;
    std::int32_t mSoundVolume = 60;
};

} // namespace rpg
