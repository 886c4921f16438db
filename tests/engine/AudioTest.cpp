/*
 * Drives audio sources by stepping engine frames of fixed length and checks play position,
 * pausing, one-shots, start on enable and the records kept of each start. A source keeps its own
 * bounded history and counts per clip, while a run-wide tally shared by the sources groups starts
 * by object and clip. That tally outlives the sources and is emptied by AudioListener::Reset. No
 * sound has to be heard: the tests read only the state the sources report.
 */
#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::AudioClip;
using engine::AudioSource;

class AudioTest : public rpgtest::EngineTest {
protected:
    // The base set-up runs first, because the object and clip made here need the engine it
    // prepares.
    void SetUp() override {
        EngineTest::SetUp();
        source = engine::GameObject::Create("Speaker")->AddComponent<AudioSource>();
        clip = AudioClip::Create("hit", 1.0f);
        source->clip = clip;
    }

    AudioSource* source = nullptr;
    AudioClip* clip = nullptr;
};

TEST_F(AudioTest, AClipPlaysOnUnscaledTimeAndStopsAtItsEnd) {
    source->Play();
    engine::Time::set_timeScale(0.0f); // sound ignores the time scale
    RunFrames(5, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.5f, 1e-5f);
    // The second five frames bring the position to 1.0 s, the clip's full length. A clip that does
    // not loop then stops and its position goes back to 0, rather than staying at the end.
    RunFrames(5, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_EQ(source->time(), 0.0f);

    source->loop = true;
    source->set_pitch(2.0f);
    source->Play();
    RunFrames(6, 0.1f);
    EXPECT_TRUE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.2f, 1e-4f) << "1.2 s at double speed wraps to 0.2";
}

// A long run plays a sound many times: the counts stay exact, the history stays bounded.
TEST_F(AudioTest, ManyStartsAreCountedAndOnlyTheRecentOnesKept) {
    AudioClip* hit = AudioClip::Create("hit2", 0.0f);
    AudioClip* slash = AudioClip::Create("slash2", 0.0f);
    constexpr int kStarts = 100000;
    // Every fourth start, from i = 0, is the slash: 25000 of the 100000, leaving 75000 for hit2.
    // Since 99999 % 4 is 3, the last start is a hit2.
    for (int i = 0; i < kStarts; ++i) source->PlayOneShot(i % 4 == 0 ? slash : hit);
    RunFrames(1);
    EXPECT_EQ(source->plays().size(), AudioSource::kPlayHistory);
    EXPECT_EQ(source->plays().back().clip, "hit2"); // the last start, i = 99999
    EXPECT_EQ(source->PlayCount("hit2"), kStarts * 3 / 4);
    EXPECT_EQ(source->PlayCount("slash2"), kStarts / 4);
    EXPECT_EQ(source->PlayCount("other"), 0);
    int tallied = 0;
    // Rows for other clips are skipped, so the sum covers just the starts made in this test.
    for (const auto& entry : AudioSource::RunTally()) {
        if (entry.clip == "hit2" || entry.clip == "slash2") tallied += entry.plays;
    }
    EXPECT_EQ(tallied, kStarts);
}

TEST_F(AudioTest, PauseKeepsThePlaceAndStopForgetsIt) {
    source->Play();
    RunFrames(3, 0.1f);
    source->Pause();
    RunFrames(3, 0.1f);
    EXPECT_FALSE(source->isPlaying());
    EXPECT_NEAR(source->time(), 0.3f, 1e-5f);
    source->UnPause();
    // The three paused frames add nothing, so one more frame takes the position from 0.3 to 0.4.
    RunFrames(1, 0.1f);
    EXPECT_NEAR(source->time(), 0.4f, 1e-5f);
    source->Stop();
    EXPECT_EQ(source->time(), 0.0f);
    // After Stop there is no held position, so the Pause and UnPause pair has nothing to resume.
    source->Pause();
    source->UnPause();
    EXPECT_FALSE(source->isPlaying()) << "a stopped source does not resume";
}

TEST_F(AudioTest, OneShotsMixAndAreRecorded) {
    AudioClip* click = AudioClip::Create("click", 0.2f);
    source->set_volume(0.5f);
    source->PlayOneShot(click, 0.5f);
    // A null clip is ignored and leaves no entry, which is why the history below holds two starts
    // and not three.
    source->PlayOneShot(nullptr);
    source->Play();
    EXPECT_EQ(source->oneShotsPlaying(), 1);
    ASSERT_EQ(source->plays().size(), 2u);
    EXPECT_EQ(source->plays()[0].clip, "click");
    EXPECT_TRUE(source->plays()[0].oneShot);
    // The recorded volume is the source's volume times the one-shot's own scale: 0.5 * 0.5 = 0.25.
    EXPECT_FLOAT_EQ(source->plays()[0].volume, 0.25f);
    EXPECT_EQ(source->plays()[1].clip, "hit");

    // After 0.3 s the 0.2 s click is over, while the 1 s main clip is still playing: the two run
    // independently on one source.
    RunFrames(3, 0.1f);
    EXPECT_EQ(source->oneShotsPlaying(), 0);
    EXPECT_TRUE(source->isPlaying());
    // Volume is held to an upper limit of 1.
    source->set_volume(3.0f);
    EXPECT_EQ(source->volume(), 1.0f);
}

TEST_F(AudioTest, PlayOnAwakeStartsAClipWhenEnabled) {
    auto* other = engine::GameObject::Create("Other");
    // The object is made inactive before the source is added, so the clip can be assigned before
    // the source is first enabled. Activation is then what starts it.
    other->SetActive(false);
    auto* awake = other->AddComponent<AudioSource>();
    awake->clip = clip;
    EXPECT_FALSE(awake->isPlaying());
    other->SetActive(true);
    EXPECT_TRUE(awake->isPlaying());
    other->SetActive(false);
    EXPECT_FALSE(awake->isPlaying()) << "a disabled source stops";
}

} // namespace

namespace {

class AudioTallyTest : public rpgtest::EngineTest {};

TEST_F(AudioTallyTest, TheRunTallyCountsStartsByObjectAndClipAndOutlivesTheSources) {
    AudioClip* music = AudioClip::Create("theme", 2.0f);
    AudioClip* hit = AudioClip::Create("hit", 0.1f);
    auto* speakers = engine::GameObject::Create("Speakers");
    // Three sources on one object playing the same clip share a single tally row, with 3 plays.
    for (int i = 0; i < 3; ++i) {
        auto* s = speakers->AddComponent<AudioSource>();
        s->clip = hit;
        s->Play();
    }
    auto* band = engine::GameObject::Create("Band")->AddComponent<AudioSource>();
    band->clip = music;
    band->Play();
    band->PlayOneShot(hit);
    engine::Object::DestroyImmediate(speakers);

    const auto tally = AudioSource::RunTally();
    // Rows come in the order in which their object and clip pair first started. "hit" appears
    // twice because Speakers and Band each played it.
    ASSERT_EQ(tally.size(), 3u);
    EXPECT_EQ(tally[0].object, "Speakers");
    EXPECT_EQ(tally[0].clip, "hit");
    EXPECT_EQ(tally[0].plays, 3);
    EXPECT_EQ(tally[1].clip, "theme");
    EXPECT_EQ(tally[2].object, "Band");
    EXPECT_EQ(tally[2].clip, "hit");

    engine::AudioListener::Reset();
    EXPECT_TRUE(AudioSource::RunTally().empty());
}

TEST_F(AudioTallyTest, AnUnloadedClipIsLoadedAgainWhenPlayed) {
    AudioClip* clip = AudioClip::Create("theme", 2.0f);
    EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Loaded);
    // Unloading drops only the audio data; the clip object stays valid and can still be assigned
    // to a source.
    EXPECT_TRUE(clip->UnloadAudioData());
    EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Unloaded);
    auto* source = engine::GameObject::Create("Band")->AddComponent<AudioSource>();
    source->clip = clip;
    source->Play();
    EXPECT_EQ(clip->loadState(), engine::AudioDataLoadState::Loaded);
}

} // namespace
