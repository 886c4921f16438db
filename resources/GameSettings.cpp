/*
 * Keeps the player's choices in memory and moves them to and from the engine's preferences.
 * Setters ignore an unchanged value and otherwise raise one shared changed flag, which Save checks
 * first and clears only after a successful write. Load fills the fields once and then lowers the
 * flag, because it sets the graphic level through the ordinary setter to get the engine quality
 * applied.
 */
#include "resources/GameSettings.h"

#include "app/DeviceInfo.h"
#include "foundation/DebugHelper.h"
#include "foundation/NumericUtil.h"

#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

#include <algorithm>

namespace rpg {
namespace {

constexpr const char* kMusicMute = "musicMute";
constexpr const char* kSoundMute = "soundMute";
constexpr const char* kMusicVolume = "musicVolume";
constexpr const char* kSoundVolume = "soundVolume";
constexpr const char* kGraphicLevel = "graphicLevel";

constexpr std::int32_t kDefaultVolume = 60;

// Cuts the fraction off instead of rounding: 0.678 gives 67.
std::int32_t Hundredths(float value) noexcept {
    return TruncateToInt32(value * 100.0f);
}

// A volume from an older or edited store may lie outside 0..100.
std::int32_t ReadVolume(const char* key) {
    return std::clamp(engine::PlayerPrefs::GetInt(key, kDefaultVolume), 0, 100);
}

} // namespace

void GameSettings::set_MusicMute(bool value) noexcept {
    if (mbMusicMute == value) {
        return;
    }
    mbMusicMute = value;
    mbSettingChanged = true;
}

void GameSettings::set_SoundMute(bool value) noexcept {
    if (mbSoundMute == value) {
        return;
    }
    mbSoundMute = value;
    mbSettingChanged = true;
}

void GameSettings::set_MusicVolume(float value) noexcept {
    const std::int32_t hundredths = Hundredths(value);
    // The comparison is made in hundredths, so with 60 stored a value of 0.601 changes nothing and
    // leaves the flag alone.
    if (mMusicVolume == hundredths) {
        return;
    }
    mMusicVolume = hundredths;
    mbSettingChanged = true;
}

void GameSettings::set_SoundVolume(float value) noexcept {
    const std::int32_t hundredths = Hundredths(value);
    if (mSoundVolume == hundredths) {
        return;
    }
    mSoundVolume = hundredths;
    mbSettingChanged = true;
}

void GameSettings::set_GraphicLevel(std::int32_t value) {
    if (mGraphicLevel == value) {
        return;
    }
    mGraphicLevel = value;
    mbSettingChanged = true;
    switch (value) {
    case GraphicLevelLow: engine::QualitySettings::SetQualityLevel(2, true); break;
    case GraphicLevelMiddle: engine::QualitySettings::SetQualityLevel(3, true); break;
    case GraphicLevelHigh: engine::QualitySettings::SetQualityLevel(4, true); break;
    // Another level is still stored and marked for saving, but the engine quality stays as it was.
    default: break;
    }
}

void GameSettings::Load() {
    if (mbLoaded) {
        return;
    }
    // Any stored number other than 1 reads as not muted.
    mbMusicMute = engine::PlayerPrefs::GetInt(kMusicMute, 0) == 1;
    mbSoundMute = engine::PlayerPrefs::GetInt(kSoundMute, 0) == 1;
    mMusicVolume = ReadVolume(kMusicVolume);
    mSoundVolume = ReadVolume(kSoundVolume);
    // The level used when none is stored: a device state of 1 gives 0, low, and 3 gives 2, high.
    const std::int32_t byTier = DeviceInfo::m_DeviceState - 1;
    // On a fresh object mGraphicLevel is -1, so a level from 0 to 2 passes the setter's unchanged
    // check and reaches the engine.
    set_GraphicLevel(engine::PlayerPrefs::HasKey(kGraphicLevel) ? engine::PlayerPrefs::GetInt(kGraphicLevel, byTier)
                                                                : byTier);
    mbSettingChanged = false;
    mbLoaded = true;
}

void GameSettings::Save() {
    if (!mbSettingChanged) {
        return;
    }
    engine::PlayerPrefs::SetInt(kMusicMute, mbMusicMute ? 1 : 0);
    engine::PlayerPrefs::SetInt(kSoundMute, mbSoundMute ? 1 : 0);
    engine::PlayerPrefs::SetInt(kMusicVolume, mMusicVolume);
    engine::PlayerPrefs::SetInt(kSoundVolume, mSoundVolume);
    engine::PlayerPrefs::SetInt(kGraphicLevel, mGraphicLevel);
    if (!engine::PlayerPrefs::Save()) {
        DebugHelper::LogError("GameSettings: {0}", "the stored preferences could not be written");
        return;
    }
    mbSettingChanged = false;
}

} // namespace rpg
