/*
 * Drives the music manager from Lua and checks the outcome from C++. The fixture adds a script
 * state on top of the packed audio, and the single test runs several scripts in a row, each
 * building on the sounds, volume and mutes left by the one before. Frames are pumped between the
 * first script and its checks because clips arrive later than the calls that ask for them.
 */
#include "resources/GameSettings.h"
#include "tests/fixtures/LuaState.h"
#include "tests/resources/MusicMgrFixture.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

class MusicMgrLuaTest : public rpgtest::MusicMgrTest {
protected:
    // The base comes first because it creates the manager that the scripts reach through
    // MusicMgr.Instance.
    void SetUp() override {
        MusicMgrTest::SetUp();
        log.Silence();
        state.RegisterSystem();
    }
    // The script state closes before the base takes down the objects its scripts were using.
    void TearDown() override {
        state.Close();
        MusicMgrTest::TearDown();
    }

    rpgtest::LuaState state;
};

TEST_F(MusicMgrLuaTest, ScriptsPlayMusicAndSoundsAndChangeTheSettings) {
    // FailedChecks answers with text about the expect calls that failed, so an empty string means
    // that all of them passed.
    EXPECT_EQ(state.FailedChecks(R"(
        local music = MusicMgr.Instance
        MusicMgr.music_battle_default = "forest"
        music:PlayBGMusic(MusicMgr.music_battle_default)
        music:PlayUISound("click", false)
        music:PlayUISound("open", false, true)
        preloaded = music:PreloadFightSound({"hit", "slash"})
        music.SoundVolume = 0.5
        music.MuteMusic = true
        expect("instance", MusicMgr.HasInstance())
        expect("listener", music.Listener ~= nil and AudioListener.volume == 1)
        expect("preload answers a number", type(preloaded) == "number" and preloaded > 0)
        expect("nothing to preload", music:PreloadFightSound(nil) == 0 and music:PreloadFightSound({}) == 0)
        expect("current music", music.CurrentMusicName == "forest")
        expect("music muted", music.MuteMusic and music.InternalMuteMusic)
        expect("sound not muted", not music.MuteSound)
    )"),
              "");
    EXPECT_EQ(MusicMgr::music_battle_default, "forest");
    // Only click counts here: open was started as a no-clear sound and goes to the other list, and
    // preloading hit and slash plays nothing.
    ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("forest") != nullptr && mgr->SoundSources().size() == 1; }));
    EXPECT_TRUE(mgr->MusicSource("forest")->mute);
    // The script asked for click before it wrote SoundVolume, yet the source ends up at 0.5.
    EXPECT_FLOAT_EQ(mgr->SoundSources().front()->volume(), 0.5f);
    EXPECT_EQ(mgr->NoClearSoundSources().size(), 1u);

    EXPECT_TRUE(state.Check(R"(
        local music = MusicMgr.Instance
        music:PlayFightSound("hit", false)
        music:PlaySound("Assets/Content/Audio/Fight", "slash", true)
        music:RemoveSound("click")
        music:SaveSetting()
        music:Update()
        return music.SoundVolume == 0.5
    )"));
    // No frame runs between the script and this count, so hit and slash must start from the clips
    // that the first script preloaded.
    EXPECT_EQ(mgr->SoundSources().size(), 2u) << "hit and slash; click removed";
    EXPECT_FALSE(GameSettings::Instance().SettingChanged()) << "saved";

    EXPECT_TRUE(state.Check(R"(
        local music = MusicMgr.Instance
        music:StopAllMusic()
        music:CleanBeforeChangeScene()
        music:Clean()
        music:RemoveAllSound()
        return true
    )"));
    EXPECT_EQ(mgr->MusicSource("forest"), nullptr);
    EXPECT_TRUE(mgr->SoundSources().empty());

    // A nil name has to end in a script error, which DoString hands back as a result that is not
    // ok.
    const auto bad = state.DoString("MusicMgr.Instance:PlayFightSound(nil, false)");
    EXPECT_FALSE(bad.ok());
    EXPECT_FALSE(state.DoString("MusicMgr.Instance.CurrentMusicName = 'x'").ok()) << "read only";
}

} // namespace
} // namespace rpg
