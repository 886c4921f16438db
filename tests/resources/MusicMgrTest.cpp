/*
 * Exercises the music manager against the packed clips on simulated frames, 30 to the second.
 * Clips load asynchronously, so a test typically makes a request, pumps frames until the manager
 * shows the expected state, and then checks sources, caches and settings. Sounds are checked for
 * repeats within a fixed step, removal and sweeping; music for fades, replaced requests, stops and
 * the moment its clip is unloaded. Volume and mute writes are followed both to the live sources
 * and to the stored settings.
 */
#include "resources/MusicMgr.h"

#include "resources/AssetsMgr.h"
#include "resources/AudioProxy.h"
#include "resources/GameSettings.h"
#include "resources/ResourceMgr.h"
#include "tests/resources/MusicMgrFixture.h"
#include "ui/TweenVolume.h"

#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/PlayerPrefs.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::AudioSource;

using MusicMgrTest = rpgtest::MusicMgrTest;

TEST_F(MusicMgrTest, SetUpMakesTheChildObjectsAndTheListenerAndReadsTheSettings) {
    EXPECT_NE(mgr->BgMusicObject(), nullptr);
    EXPECT_EQ(mgr->BgMusicObject()->name(), "MusicMgr_BgMusic");
    EXPECT_EQ(mgr->SoundObject()->name(), "MusicMgr_Sound");
    EXPECT_EQ(mgr->BgMusicObject()->transform()->parent(), mgr->transform());
    ASSERT_NE(mgr->Listener(), nullptr);
    EXPECT_EQ(engine::AudioListener::volume(), 1.0f);
    // InitMgr runs a second time on purpose; the child count would grow if it were not repeatable.
    mgr->InitMgr();
    EXPECT_EQ(mgr->transform()->childCount(), 2) << "a second set-up adds nothing";

    // Stored settings, read by a fresh manager.
    engine::Object::DestroyImmediate(mgr->gameObject());
    // Destroying the manager saves its settings, so the stored values are written only after that.
    // GameSettings is dropped as well, otherwise the fresh manager would see the values already
    // held in memory.
    GameSettings::DestroyInstance();
    engine::PlayerPrefs::SetInt("musicMute", 1);
    // Volumes are stored as whole percent: 30 is read back as 0.3 and 45 as 0.45.
    engine::PlayerPrefs::SetInt("soundVolume", 30);
    engine::PlayerPrefs::SetInt("musicVolume", 45);
    MusicMgr* fresh = MusicMgr::Instance();
    fresh->InitMgr();
    EXPECT_TRUE(fresh->MuteMusic());
    EXPECT_FALSE(fresh->MuteSound());
    EXPECT_FLOAT_EQ(fresh->SoundVolume(), 0.3f);
    EXPECT_FLOAT_EQ(fresh->MusicVolume(), 0.45f);
    // The internal mute has no stored value here; it is on in a manager that was just set up.
    EXPECT_TRUE(fresh->InternalMuteMusic());
}

TEST_F(MusicMgrTest, IdenticalSoundsWithinOneFixedStepPlayOnce) {
    CacheFightSounds({"hit", "slash"});
    // Caching the clips first makes each call play at once, so the count shows the repeat rule
    // alone and no effect of loading.
    for (int i = 0; i < 5; ++i) {
        mgr->PlayFightSound("hit", false);
    }
    mgr->PlayFightSound("slash", false);
    EXPECT_EQ(Sounds(), 2u) << "one hit and one slash";

    RunFrames(1); // at least one fixed step
    mgr->PlayFightSound("hit", false);
    EXPECT_EQ(Sounds(), 3u) << "the next fixed step plays it again";
    mgr->PlayFightSound("slash", false);
    mgr->PlayFightSound("hit", false);
    EXPECT_EQ(Sounds(), 4u) << "the slash of the step before does not count, the hit of this one does";

    for (const char* ignored : {"", "none", "NONE", "None"}) {
        // A frame passes before each name, so the rule about repeats within a step cannot be what
        // keeps these silent.
        RunFrames(1);
        mgr->PlayFightSound(ignored, false);
    }
    EXPECT_EQ(Sounds(), 4u);
    EXPECT_EQ(ResourceMgr::Instance().LoadingResourceCnt(), 0) << "ignored names are not loaded either";
}

TEST_F(MusicMgrTest, AFightSoundAskedForWhileItLoadsPlaysOnceWhenItArrives) {
    mgr->PlayFightSound("hit", true);
    for (int i = 0; i < 3; ++i) {
        // Calling FixedUpdate directly starts a new step without running a frame, so the load
        // cannot finish. The repeat rule then no longer applies, and only the pending load can
        // hold back the further requests.
        mgr->FixedUpdate(); // a new step, while the clip is still on its way
        mgr->PlayFightSound("hit", false);
    }
    // Four requests share a single load.
    EXPECT_EQ(ResourceMgr::Instance().LoadingResourceCnt(), 1);
    ASSERT_TRUE(PumpUntil([&] { return Sounds() > 0; }));
    // A second play queued by the later requests would show up in these extra frames.
    RunFrames(3);
    ASSERT_EQ(Sounds(), 1u);
    const AudioSource* source = mgr->SoundSources().front();
    // The first request asked for a loop and the three after it did not, so a true here shows that
    // the later flags were not taken over.
    EXPECT_TRUE(source->loop) << "with the repeat flag of the request that loaded it";
    EXPECT_EQ(source->rolloffMode, engine::AudioRolloffMode::Linear);
    EXPECT_FALSE(source->playOnAwake);
    EXPECT_EQ(source->clip->name(), "hit");
}

TEST_F(MusicMgrTest, PreloadSkipsWhatIsCachedOrLoadingAndOnlyLowerCaseNone) {
    EXPECT_EQ(mgr->PreloadFightSound({}), 0);
    EXPECT_EQ(mgr->PreloadFightSound({"", "none"}), 0);
    CacheFightSounds({"hit"});
    EXPECT_EQ(mgr->PreloadFightSound({"hit"}), 0) << "cached already";
    // The cached hit and the repeated slash do not matter: one name that needs loading is enough
    // for an answer other than 0.
    EXPECT_NE(mgr->PreloadFightSound({"slash", "hit", "slash"}), 0);
    EXPECT_EQ(mgr->PreloadFightSound({"slash"}), 0) << "being loaded";
    EXPECT_NE(mgr->PreloadFightSound({"NONE"}), 0) << "only the lower-case name is skipped";
    // The package holds a clip really called NONE, so this load can succeed.
    ASSERT_TRUE(PumpUntil([&] { return mgr->CachedSoundClip("NONE") != nullptr && mgr->CachedSoundClip("slash"); }));
    EXPECT_EQ(Sounds(), 0u) << "preloading plays nothing";

    mgr->PlayFightSound("NONE", false);
    EXPECT_EQ(Sounds(), 0u) << "while playing ignores it in any case";
}

TEST_F(MusicMgrTest, AFailedLoadCanBeAskedForAgain) {
    mgr->PlayFightSound("missing", false);
    RunFrames(2);
    // The failure must clear the mark that says the clip is loading. If it stayed, this call would
    // be taken for a repeat of a pending load and the count of logged errors would stop at 1.
    mgr->PlayFightSound("missing", false);
    EXPECT_EQ(MissingLogged("missing"), 2) << "the second call loads again";

    EXPECT_NE(mgr->PreloadFightSound({"gone"}), 0);
    RunFrames(2);
    EXPECT_NE(mgr->PreloadFightSound({"gone"}), 0);

    mgr->PlayBGMusic("lost");
    RunFrames(2);
    // The name is already the current music, yet it is loaded again because nothing of that name
    // is playing.
    mgr->PlayBGMusic("lost");
    EXPECT_EQ(MissingLogged("lost"), 2);
    EXPECT_EQ(mgr->CurrentMusicName(), "lost");
}

TEST_F(MusicMgrTest, UISoundsAndNoClearSounds) {
    CacheFightSounds({"hit"});
    mgr->PlayFightSound("hit", false);
    mgr->PlayUISound("click", true); // not cached: removeall is not applied on arrival
    ASSERT_TRUE(PumpUntil([&] { return Sounds() == 2; }));
    // Before this call a hit and a click are playing. Removing both and then starting the new
    // click leaves 1.
    mgr->PlayUISound("click", true); // cached now: removeall applies
    EXPECT_EQ(Sounds(), 1u);

    // The third argument sends the source to the no-clear list, so it is not part of Sounds().
    mgr->PlayUISound("open", false, true);
    ASSERT_TRUE(PumpUntil([&] { return mgr->NoClearSoundSources().size() == 1; }));
    mgr->RemoveAllSound();
    EXPECT_EQ(Sounds(), 0u);
    EXPECT_EQ(mgr->NoClearSoundSources().size(), 1u) << "no-clear sounds go on";

    // The entry is there only so that the empty list after CleanFightSound means something.
    AudioProxy::Instance().Add("x", "", false);
    mgr->PlayFightSound("hit", false);
    // The pointer is taken before the cleaning, since the cache no longer answers for the name
    // afterwards and the load state has to be read from the clip itself.
    engine::AudioClip* hit = mgr->CachedSoundClip("hit");
    mgr->CleanFightSound();
    EXPECT_EQ(Sounds(), 0u);
    EXPECT_TRUE(AudioProxy::Instance().audioClips().empty());
    EXPECT_EQ(mgr->CachedSoundClip("hit"), nullptr);
    EXPECT_EQ(hit->loadState(), engine::AudioDataLoadState::Unloaded);
    EXPECT_NE(mgr->CachedSoundClip("open"), nullptr) << "a clip a no-clear sound plays stays";

    // Removing by name reaches no-clear sounds too, unlike RemoveAllSound. The list is checked one
    // frame later.
    mgr->RemoveSound("open");
    RunFrames(1);
    EXPECT_TRUE(mgr->NoClearSoundSources().empty());
}

TEST_F(MusicMgrTest, FinishedSoundsAreSweptAtMostOnceASecond) {
    CacheFightSounds({"hit"});
    // 40 frames are about 1.3 s, so the sweep under test is a later one and not the first.
    RunFrames(40); // past the first sweep
    mgr->PlayFightSound("hit", false);
    // A Ref compares equal to null once its object is destroyed, which a raw pointer could not
    // show.
    const engine::Ref<AudioSource> source(mgr->SoundSources().front());
    // The clip lasts 0.3 s, or 9 frames, so the source must outlive frame 9. A sweep at most 30
    // frames later gives 39, and the upper bound leaves two frames to spare.
    const int gone = FramesUntil([&] { return Sounds() == 0; }, 60);
    EXPECT_GT(gone, 9) << "the clip lasts 0.3 s";
    EXPECT_LE(gone, 41) << "swept within a second after that";
    EXPECT_EQ(source, nullptr) << "and destroyed";
}

TEST_F(MusicMgrTest, SoundMuteAndVolumeAreMirroredAndAVolumeWriteKeepsTheMute) {
    CacheFightSounds({"hit"});
    mgr->PlayFightSound("hit", true);
    AudioSource* s = mgr->SoundSources().front();

    // One write and what must hold after it, for the playing source and for the stored settings.
    struct Step {
        const char* what;
        std::function<void()> write;
        bool muted;
        float volume;
        bool storedMute;
        float storedVolume;
    };
    // The steps run in order and build on each other, starting from the default volume of 0.6. At
    // 0.005 the source is muted by its volume alone: the stored mute stays false, while the stored
    // volume becomes 0. The next write, 3.0, is cut to 1.0 and lifts that mute again.
    const Step steps[] = {
        {"mute", [&] { mgr->set_MuteSound(true); }, true, 0.6f, true, 0.6f},
        {"a volume write keeps the mute", [&] { mgr->set_SoundVolume(0.5f); }, true, 0.5f, true, 0.5f},
        {"unmute", [&] { mgr->set_MuteSound(false); }, false, 0.5f, false, 0.5f},
        {"a volume below 0.01 mutes", [&] { mgr->set_SoundVolume(0.005f); }, true, 0.005f, false, 0.0f},
        {"volumes are clamped", [&] { mgr->set_SoundVolume(3.0f); }, false, 1.0f, false, 1.0f},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.write();
        EXPECT_EQ(s->mute, step.muted);
        EXPECT_FLOAT_EQ(s->volume(), step.volume);
        EXPECT_EQ(GameSettings::Instance().SoundMute(), step.storedMute);
        EXPECT_FLOAT_EQ(GameSettings::Instance().SoundVolume(), step.storedVolume);
    }
    EXPECT_FLOAT_EQ(mgr->SoundVolume(), 1.0f);
    mgr->set_MuteSound(true);
    // The frame moves on to a new fixed step, so the repeat rule cannot swallow the next hit.
    RunFrames(1);
    mgr->PlayFightSound("hit", false);
    EXPECT_TRUE(mgr->SoundSources().back()->mute) << "a new sound starts muted";
}

TEST_F(MusicMgrTest, TheInternalMuteAppliesOnlyWhenTheMusicMuteIsApplied) {
    PlayMusicToFullVolume("town");
    AudioSource* town = mgr->MusicSource("town");
    EXPECT_FALSE(town->mute) << "a music starts audible whatever the internal mute";
    mgr->set_MuteMusic(true);
    EXPECT_TRUE(town->mute);
    EXPECT_TRUE(GameSettings::Instance().MusicMute());
    // Writing the music mute combines it with the internal mute: false with true still gives a
    // muted source. A volume write looks at the music mute alone, which is why the one below makes
    // the source audible.
    mgr->set_MuteMusic(false);
    EXPECT_TRUE(town->mute) << "the internal mute is on from the start";
    mgr->set_MusicVolume(0.5f);
    EXPECT_FALSE(town->mute) << "a volume write keeps only the music mute";
    EXPECT_FLOAT_EQ(town->volume(), 0.5f);
    EXPECT_FLOAT_EQ(GameSettings::Instance().MusicVolume(), 0.5f);

    PlayMusicToFullVolume("forest");
    EXPECT_FALSE(mgr->MusicSource("forest")->mute);
    // With the internal mute off, switching the music mute on and off again leaves the source
    // audible, unlike the same sequence on town.
    mgr->set_InternalMuteMusic(false);
    mgr->set_MuteMusic(true);
    mgr->set_MuteMusic(false);
    EXPECT_FALSE(mgr->MusicSource("forest")->mute);
}

TEST_F(MusicMgrTest, SwitchingMusicFadesOutAndInOnTheSimulatedClock) {
    mgr->PlayBGMusic("town");
    ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("town") != nullptr; }));
    AudioSource* town = mgr->MusicSource("town");
    // plays() keeps a record for each start, so the starting volume can be read even after the
    // fade has moved on.
    ASSERT_FALSE(town->plays().empty());
    EXPECT_FLOAT_EQ(town->plays().front().volume, 0.01f) << "a music starts at 0.01";
    EXPECT_TRUE(town->loop);
    const int fadeIn = FramesUntil([&] { return town->volume() == 0.6f; });
    EXPECT_NEAR(fadeIn, 36, 2) << "1.2 s to the music volume";

    engine::AudioClip* townClip = mgr->CachedMusicClip("town");
    ASSERT_NE(townClip, nullptr);
    mgr->PlayBGMusicWithLoop("forest", false);
    // The name changes with the request, before the clip is loaded or the old music begins to
    // fade.
    EXPECT_EQ(mgr->CurrentMusicName(), "forest");
    // Waiting for the first drop in volume leaves the loading time out of the count below, which
    // should measure the fade alone: 0.5 s at 30 frames a second is 15.
    ASSERT_TRUE(PumpUntil([&] { return town->volume() < 0.6f; })) << "the fade-out begins once forest is loaded";
    std::vector<float> fadeOut;
    const int silent = FramesUntil([&] {
        fadeOut.push_back(town->volume());
        return town->volume() == 0.0f;
    });
    EXPECT_NEAR(silent, 15, 2) << "0.5 s to silence";
    for (std::size_t i = 1; i < fadeOut.size(); ++i) {
        EXPECT_LE(fadeOut[i], fadeOut[i - 1]);
    }
    // Taken while the source still exists; town must not be used once it is destroyed, so the
    // check after the switch goes through this reference.
    const engine::Ref<AudioSource> townRef(town);
    const int started = FramesUntil([&] { return mgr->MusicSource("forest") != nullptr; }, 20);
    EXPECT_GE(started, 2) << "a few frames after the fade-out";
    EXPECT_LE(started, 5);
    EXPECT_EQ(townRef, nullptr) << "the old source is gone before the new one starts";
    EXPECT_EQ(mgr->CachedMusicClip("town"), nullptr);
    EXPECT_EQ(townClip->loadState(), engine::AudioDataLoadState::Unloaded);

    AudioSource* forest = mgr->MusicSource("forest");
    EXPECT_FALSE(forest->loop);
    EXPECT_FLOAT_EQ(forest->plays().front().volume, 0.01f);
    EXPECT_NEAR(FramesUntil([&] { return forest->volume() == 0.6f; }), 36, 2);
    // One component left on the object means that the switch removed the old source and did not
    // just silence it.
    EXPECT_EQ(mgr->BgMusicObject()->GetComponents<AudioSource>().size(), 1u);
}

// A volume written while the new music fades in is where the fade ends; the fade-out of the
// music being replaced still ends in silence.
TEST_F(MusicMgrTest, AVolumeWrittenDuringAFadeInIsWhereItEnds) {
    mgr->PlayBGMusic("town");
    ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("town") != nullptr; }));
    RunFrames(10);
    AudioSource* town = mgr->MusicSource("town");
    // An even fade from 0.01 to 0.6 over 36 frames would stand near 0.17 after 10, just under the
    // bound.
    ASSERT_LT(town->volume(), 0.2f) << "still fading in";
    mgr->set_MusicVolume(0.2f);
    // 60 frames are 2 s, longer than the whole 1.2 s fade, so the volume has settled by then.
    RunFrames(60);
    EXPECT_FLOAT_EQ(town->volume(), 0.2f);

    const engine::Ref<AudioSource> old(town);
    mgr->PlayBGMusic("forest");
    // The old source may be destroyed between two checks, so the reference is tested for null
    // before it is read.
    ASSERT_TRUE(PumpUntil([&] { return old == nullptr || old->volume() < 0.2f; }));
    // 0.4 lies above what the old source has left. If the write changed the target of the fade-out
    // too, the volume would rise and not reach 0.
    mgr->set_MusicVolume(0.4f);
    ASSERT_TRUE(PumpUntil([&] { return old == nullptr || old->volume() == 0.0f; }))
        << "the fade-out is not turned around";
    ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("forest") != nullptr; }));
    RunFrames(60);
    EXPECT_FLOAT_EQ(mgr->MusicSource("forest")->volume(), 0.4f);
}

TEST_F(MusicMgrTest, IgnoredMusicRequestsChangeNothing) {
    PlayMusicToFullVolume("town");
    AudioSource* town = mgr->MusicSource("town");
    // The last name is the music already playing. It must not restart, which the single entry in
    // plays() confirms.
    for (const char* name : {"none", "NONE", "", "town"}) {
        SCOPED_TRACE(name);
        mgr->PlayBGMusic(name);
        // 20 frames leave time for a load and the start of a fade-out, had the request been taken.
        RunFrames(20);
        EXPECT_EQ(mgr->MusicSource("town"), town);
        EXPECT_FLOAT_EQ(town->volume(), 0.6f);
        EXPECT_EQ(mgr->CurrentMusicName(), "town");
        EXPECT_EQ(town->plays().size(), 1u);
    }
}

TEST_F(MusicMgrTest, TheLatestMusicRequestWins) {
    // Two loads in flight: whichever arrives first, only the music asked for last starts.
    mgr->PlayBGMusic("town");
    mgr->PlayBGMusic("forest");
    ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("forest") != nullptr && !mgr->IsSwitchingMusic(); }));
    // Extra frames give the town clip, if it arrives late, the chance to start by mistake.
    RunFrames(60);
    EXPECT_EQ(mgr->MusicSource("town"), nullptr);
    EXPECT_NE(mgr->CachedMusicClip("town"), nullptr) << "the early one is kept for later";
    EXPECT_EQ(mgr->CurrentMusicName(), "forest");
    EXPECT_EQ(mgr->BgMusicObject()->GetComponents<AudioSource>().size(), 1u);

    // Asking again for the music that plays while another loads keeps it playing.
    mgr->PlayBGMusic("cave");
    // Forest already plays, so this request only withdraws cave. The load of cave still completes
    // and its clip is cached.
    mgr->PlayBGMusic("forest");
    RunFrames(80);
    EXPECT_NE(mgr->MusicSource("forest"), nullptr);
    EXPECT_EQ(mgr->MusicSource("cave"), nullptr);
    EXPECT_NE(mgr->CachedMusicClip("cave"), nullptr);
    EXPECT_EQ(mgr->CurrentMusicName(), "forest");
}

TEST_F(MusicMgrTest, AStoppedMusicUnloadsItsOwnClipButNeverTheOneAboutToPlay) {
    // Cache three musics: each switch unloads the one before, so load them back to back.
    PlayMusicToFullVolume("cave");
    // None of these starts a switch: cave is playing and is also the last name asked for, so town
    // and forest are merely loaded and cached.
    mgr->PlayBGMusic("town");
    mgr->PlayBGMusic("forest");
    mgr->PlayBGMusic("cave");
    RunFrames(120);
    ASSERT_NE(mgr->CachedMusicClip("town"), nullptr);
    ASSERT_NE(mgr->CachedMusicClip("forest"), nullptr);
    ASSERT_NE(mgr->MusicSource("cave"), nullptr);

    // cave plays; town is asked for and, during cave's fade-out, forest.
    engine::AudioClip* cave = mgr->CachedMusicClip("cave");
    engine::AudioClip* town = mgr->CachedMusicClip("town");
    mgr->PlayBGMusic("town");
    // Town is cached, so its switch needs no load. Five frames are well inside the 15 of the
    // fade-out, and the request for forest falls in the middle of it.
    RunFrames(5);
    mgr->PlayBGMusic("forest");
    ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("forest") != nullptr && !mgr->IsSwitchingMusic(); }));
    EXPECT_EQ(mgr->CachedMusicClip("cave"), nullptr) << "the stopped music's clip goes";
    EXPECT_EQ(cave->loadState(), engine::AudioDataLoadState::Unloaded);
    EXPECT_EQ(mgr->CachedMusicClip("town"), town) << "town never played: its clip stays";
    EXPECT_EQ(town->loadState(), engine::AudioDataLoadState::Loaded);

    // forest plays; town is asked for and, during forest's fade-out, forest again.
    engine::AudioClip* forest = mgr->CachedMusicClip("forest");
    mgr->PlayBGMusic("town");
    RunFrames(5);
    // The music being stopped and the one to start next are now the same. Unloading the clip of
    // the stopped source would take it away from the source about to play.
    mgr->PlayBGMusic("forest");
    ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("forest") != nullptr && !mgr->IsSwitchingMusic(); }));
    RunFrames(10);
    EXPECT_EQ(mgr->CachedMusicClip("forest"), forest) << "the music about to play keeps its clip";
    EXPECT_EQ(forest->loadState(), engine::AudioDataLoadState::Loaded);
}

TEST_F(MusicMgrTest, StopAllMusicSilencesAtOnceAndKeepsTheCurrentClip) {
    PlayMusicToFullVolume("town");
    AudioSource* town = mgr->MusicSource("town");
    engine::AudioClip* clip = mgr->CachedMusicClip("town");
    mgr->StopAllMusic();
    // The volume is already 0 with no frame run in between, so there is no fade. The source can
    // still be read because it is destroyed only with the next frame.
    EXPECT_EQ(town->volume(), 0.0f);
    EXPECT_EQ(mgr->MusicSource("town"), nullptr);
    const engine::Ref<AudioSource> ref(town);
    EXPECT_FALSE(town->isPlaying());
    EXPECT_NE(ref, nullptr) << "the source goes with the next frame";
    RunFrames(1);
    EXPECT_EQ(ref, nullptr);
    // A few more frames let any delayed unloading run before the clip is checked.
    RunFrames(3);
    EXPECT_EQ(mgr->CachedMusicClip("town"), clip);
    EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Loaded);
    // No fade component may stay behind on the object.
    EXPECT_TRUE(mgr->BgMusicObject()->GetComponents<TweenVolume>().empty());

    // The same name as before the stop must play again, although no other music came between.
    mgr->PlayBGMusic("town");
    ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("town") != nullptr; }));
}

// A stop cancels a music still loading and a switch under way; a later request plays again.
TEST_F(MusicMgrTest, StopAllMusicCancelsALoadOrASwitchUnderWay) {
    // Each entry leaves the manager part way through a request: the first while forest loads, the
    // second while town is giving way to it.
    const std::vector<std::pair<std::string, std::function<void()>>> pending = {
        {"a load", [&] { mgr->PlayBGMusic("forest"); }},
        {"a switch",
         [&] {
             PlayMusicToFullVolume("town");
             mgr->PlayBGMusic("forest");
             // The ASSERT leaves only this lambda, so the loop below would still go on after a
             // failure.
             ASSERT_TRUE(PumpUntil([&] { return mgr->IsSwitchingMusic(); }));
         }},
    };
    for (const auto& [what, start] : pending) {
        SCOPED_TRACE(what);
        start();
        mgr->StopAllMusic();
        // 90 frames are 3 s, more than the 0.5 s fade-out and the 1.2 s fade-in together, so
        // anything that was not cancelled would show.
        RunFrames(90);
        EXPECT_EQ(mgr->MusicSource("forest"), nullptr);
        EXPECT_EQ(mgr->MusicSource("town"), nullptr);
        EXPECT_FALSE(mgr->IsSwitchingMusic());
        EXPECT_TRUE(mgr->BgMusicObject()->GetComponents<AudioSource>().empty());

        mgr->PlayBGMusic("forest");
        ASSERT_TRUE(PumpUntil([&] { return mgr->MusicSource("forest") != nullptr && !mgr->IsSwitchingMusic(); }));
        // Stopping again leaves no music playing when the next entry starts.
        mgr->StopAllMusic();
        RunFrames(3);
    }
    // Asked for again while its cancelled load is still on its way, it plays when it arrives.
    mgr->PlayBGMusic("cave");
    mgr->StopAllMusic();
    mgr->PlayBGMusic("cave");
    EXPECT_TRUE(PumpUntil([&] { return mgr->MusicSource("cave") != nullptr; }));
}

TEST_F(MusicMgrTest, CleaningEmptiesTheCachesAndDisposingSavesTheSettings) {
    PlayMusicToFullVolume("town");
    CacheFightSounds({"hit"});
    engine::AudioClip* music = mgr->CachedMusicClip("town");
    // Cleaning empties both caches, the clip of the playing music included, but leaves its source
    // in place.
    mgr->CleanBeforeChangeScene();
    EXPECT_EQ(mgr->CachedMusicClip("town"), nullptr);
    EXPECT_EQ(mgr->CachedSoundClip("hit"), nullptr);
    EXPECT_EQ(music->loadState(), engine::AudioDataLoadState::Unloaded);
    EXPECT_NE(mgr->MusicSource("town"), nullptr) << "the playing music goes on";

    mgr->set_MusicVolume(0.25f);
    engine::Object::DestroyImmediate(mgr->gameObject());
    EXPECT_FALSE(MusicMgr::HasInstance());
    // The values in memory are dropped before the read, so 25, the stored form of 0.25, can only
    // come from what was saved when the manager was destroyed.
    engine::PlayerPrefs::Reset();
    EXPECT_EQ(engine::PlayerPrefs::GetInt("musicVolume"), 25) << "saved when the manager went";
}

} // namespace
} // namespace rpg
