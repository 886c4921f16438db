/*
 * Checks how volumes, mutes and the graphics level travel between GameSettings, the PlayerPrefs
 * store and the engine's quality level. Making the instance loads the store, or takes defaults
 * where nothing is stored; setters change values in memory and mark a change, and a successful
 * Save writes them and clears the mark. The tests put raw integers into PlayerPrefs and make the
 * singleton anew to see them read. For graphics levels 0 to 2 the quality level is two higher.
 */
#include "resources/GameSettings.h"

#include "app/DeviceInfo.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Application.h"
#include "platform/engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rpg {
namespace {

using engine::PlayerPrefs;
using engine::QualitySettings;

class GameSettingsTest : public rpgtest::FoundationTest {
protected:
    // As after a restart of the application: the store is read from its file again and the
    // settings are made anew.
    static GameSettings& Restart() {
        // References from an earlier Instance() call must not be used after this; take the
        // returned one. The store is reset before the new instance is made, because that instance
        // loads from it at once. Values set in PlayerPrefs but not saved to the file are lost.
        GameSettings::DestroyInstance();
        PlayerPrefs::Reset();
        return GameSettings::Instance();
    }
};

TEST_F(GameSettingsTest, AFirstStartTakesTheGraphicsLevelFromTheDeviceTier) {
    struct Case {
        std::int32_t tier;
        std::int32_t level;
        int quality;
    };
    for (const Case c : {Case{BAD_DEVICE, 0, 2}, Case{NORMAL_DEVICE, 1, 3}, Case{GOOD_DEVICE, 2, 4}}) {
        SCOPED_TRACE(c.tier);
        DeviceInfo::m_DeviceState = c.tier;
        // 0 is a quality that no case expects, so the value read below must have been set by
        // loading. Nothing is saved inside the loop, which makes each pass a first start.
        QualitySettings::SetQualityLevel(0);
        const GameSettings& settings = Restart();
        EXPECT_EQ(settings.GraphicLevel(), c.level);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality);
        EXPECT_FLOAT_EQ(settings.MusicVolume(), 0.6f);
        EXPECT_FLOAT_EQ(settings.SoundVolume(), 0.6f);
        EXPECT_FALSE(settings.MusicMute());
        EXPECT_FALSE(settings.SoundMute());
        EXPECT_FALSE(settings.SettingChanged()) << "the level from the tier is not a change";
    }
}

TEST_F(GameSettingsTest, StoredValuesAreReadAsTheyStandExceptVolumesOutOfRange) {
    struct Case {
        const char* what;
        int musicMute, soundMute, musicVolume, soundVolume, graphicLevel;
        bool musicMuted, soundMuted;
        float music, sound;
        int quality; // the engine starts each case at 0
    };
    // Volumes are stored as whole hundredths: 25 reads as 0.25, 150 is held to 1.0 and -5 to 0.0.
    // Level 7 is kept as it stands but has no quality to go with it, so the engine stays at 0.
    const Case cases[] = {
        {"plain", 1, 0, 25, 80, 0, true, false, 0.25f, 0.8f, 2},
        {"a mute flag other than 1 is off", 2, -1, 60, 60, 1, false, false, 0.6f, 0.6f, 3},
        {"volumes are clamped", 0, 1, 150, -5, 2, false, true, 1.0f, 0.0f, 4},
        {"an unknown level applies no quality", 0, 0, 0, 100, 7, false, false, 0.0f, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlayerPrefs::DeleteAll();
        PlayerPrefs::SetInt("musicMute", c.musicMute);
        PlayerPrefs::SetInt("soundMute", c.soundMute);
        PlayerPrefs::SetInt("musicVolume", c.musicVolume);
        PlayerPrefs::SetInt("soundVolume", c.soundVolume);
        PlayerPrefs::SetInt("graphicLevel", c.graphicLevel);
        // The values have to reach the file, since Restart discards what the store holds in
        // memory.
        ASSERT_TRUE(PlayerPrefs::Save());
        QualitySettings::SetQualityLevel(0);

        const GameSettings& settings = Restart();
        EXPECT_EQ(settings.MusicMute(), c.musicMuted);
        EXPECT_EQ(settings.SoundMute(), c.soundMuted);
        EXPECT_FLOAT_EQ(settings.MusicVolume(), c.music);
        EXPECT_FLOAT_EQ(settings.SoundVolume(), c.sound);
        EXPECT_EQ(settings.GraphicLevel(), c.graphicLevel);
        EXPECT_EQ(QualitySettings::GetQualityLevel(), c.quality);
    }
}

TEST_F(GameSettingsTest, ChangesAreSavedOnlyWhenSomethingChangedAndSurviveARestart) {
    GameSettings& settings = GameSettings::Instance();
    settings.set_MusicVolume(0.579f);
    EXPECT_TRUE(settings.SettingChanged());
    settings.Save();
    EXPECT_FALSE(settings.SettingChanged());
    EXPECT_EQ(PlayerPrefs::GetInt("musicVolume"), 57) << "hundredths, truncated";

    // Old and new volumes are compared as hundredths: 57.9 and 57.5 are both cut to 57, so this is
    // no change.
    settings.set_MusicVolume(0.575f); // still 57
    settings.set_MusicMute(false);    // as it was
    EXPECT_FALSE(settings.SettingChanged()) << "writes that change nothing mark nothing";
    // Planted in the store without the settings knowing. A save that wrote anyway would put 57
    // back in its place.
    PlayerPrefs::SetInt("musicVolume", 12);
    settings.Save();
    EXPECT_EQ(PlayerPrefs::GetInt("musicVolume"), 12) << "a save without a change writes nothing";

    settings.set_MusicMute(true);
    settings.set_SoundMute(true);
    settings.set_SoundVolume(0.33f);
    settings.set_GraphicLevel(GameSettings::GraphicLevelLow);
    // A save writes the untouched values too: the music volume of 57 replaces the planted 12,
    // which is why 0.57 is read after the restart.
    settings.Save();
    ASSERT_TRUE(std::filesystem::exists(temp.path() / "persistent" / PlayerPrefs::kFileName));

    const GameSettings& again = Restart();
    EXPECT_TRUE(again.MusicMute());
    EXPECT_TRUE(again.SoundMute());
    EXPECT_FLOAT_EQ(again.MusicVolume(), 0.57f);
    EXPECT_FLOAT_EQ(again.SoundVolume(), 0.33f);
    EXPECT_EQ(again.GraphicLevel(), GameSettings::GraphicLevelLow);
    EXPECT_EQ(QualitySettings::GetQualityLevel(), 2);
}

TEST_F(GameSettingsTest, LoadingTwiceChangesNothing) {
    GameSettings& settings = GameSettings::Instance();
    // Instance() has already loaded the settings by now. The planted values differ from those
    // held, so a second reading would show in the volume or the level.
    PlayerPrefs::SetInt("musicVolume", 10);
    PlayerPrefs::SetInt("graphicLevel", 0);
    settings.Load();
    EXPECT_FLOAT_EQ(settings.MusicVolume(), 0.6f);
    EXPECT_EQ(settings.GraphicLevel(), GameSettings::GraphicLevelHigh);
}

TEST_F(GameSettingsTest, AFailedSaveIsLoggedAndTheNextSaveWritesTheSettings) {
    // A persistent root below a plain file cannot be made.
    const auto blocker = temp.Write("blocker", "x");
    const std::string good = engine::Application::persistentDataPath();
    engine::Application::set_persistentDataPath((blocker / "persistent").string());

    GameSettings& settings = GameSettings::Instance();
    settings.set_SoundVolume(0.25f);
    settings.Save();
    EXPECT_TRUE(log.Has(engine::LogType::Error, "GameSettings: "));
    // The mark must outlast a failed write. If it were cleared, the next Save would see nothing to
    // do and the new volume would be lost.
    EXPECT_TRUE(settings.SettingChanged());

    // No setter is called before the second Save, so the mark left by the failed one is all that
    // makes it write. The restart then reads from the restored path.
    engine::Application::set_persistentDataPath(good);
    settings.Save();
    EXPECT_FALSE(settings.SettingChanged());
    EXPECT_FLOAT_EQ(Restart().SoundVolume(), 0.25f);
}

} // namespace
} // namespace rpg
