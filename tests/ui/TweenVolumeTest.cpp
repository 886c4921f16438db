/*
 * Checks the tween that fades an audio source's volume: Begin takes the current volume as the
 * start, and simulated frames then move it to the target. Begin reuses the tween already on the
 * object, so the tests also cover a second fade, a replaced source and an object without any
 * source.
 */
#include "ui/TweenVolume.h"

#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

class TweenVolumeTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        go = engine::GameObject::Create("Music");
        source = go->AddComponent<engine::AudioSource>();
        source->set_volume(0.8f);
    }

    engine::GameObject* go = nullptr;
    engine::AudioSource* source = nullptr;
};

TEST_F(TweenVolumeTest, BeginFadesTheSourceLinearlyToTheTarget) {
    TweenVolume* tween = TweenVolume::Begin(go, 1.0f, 0.0f);
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(tween->from, 0.8f);
    EXPECT_FLOAT_EQ(tween->to, 0.0f);
    float previous = source->volume();
    // Five frames of 0.1 s are half the duration, so 0.8 should have fallen to about 0.4. One
    // frame moves the volume by 0.08, which the tolerance of 0.1 covers.
    for (int i = 0; i < 5; ++i) {
        RunFrames(1, 0.1f);
        EXPECT_LT(source->volume(), previous);
        previous = source->volume();
    }
    EXPECT_NEAR(source->volume(), 0.4f, 0.1f) << "about half way after half the time";
    // Six more frames make 1.1 s, past the end, where the volume must equal the target exactly and
    // the tween switch itself off.
    RunFrames(6, 0.1f);
    EXPECT_EQ(source->volume(), 0.0f);
    EXPECT_FALSE(tween->enabled());

    // A new fade reuses the tween, from where the volume is now.
    EXPECT_EQ(TweenVolume::Begin(go, 0.5f, 0.6f), tween);
    EXPECT_TRUE(tween->enabled());
    RunFrames(8, 0.1f);
    EXPECT_FLOAT_EQ(source->volume(), 0.6f);
}

TEST_F(TweenVolumeTest, AZeroDurationAppliesTheTargetAtOnce) {
    TweenVolume* tween = TweenVolume::Begin(go, 0.0f, 0.25f);
    ASSERT_NE(tween, nullptr);
    EXPECT_FLOAT_EQ(source->volume(), 0.25f);
    EXPECT_FALSE(tween->enabled());
}

TEST_F(TweenVolumeTest, ATweenFindsTheSourceOfItsObjectAndStopsWithoutOne) {
    TweenVolume* tween = TweenVolume::Begin(go, 1.0f, 0.0f);
    RunFrames(2, 0.1f);
    // The tween has already worked with this source, so the next Begin must look the source up
    // again instead of using the destroyed one.
    engine::Object::DestroyImmediate(source);
    auto* next = go->AddComponent<engine::AudioSource>();
    next->set_volume(1.0f);
    EXPECT_EQ(TweenVolume::Begin(go, 1.0f, 0.5f), tween);
    EXPECT_FLOAT_EQ(tween->from, 1.0f) << "the source that replaced the destroyed one";

    auto* bare = engine::GameObject::Create("Silent");
    // Without a source Begin still returns a tween, but a disabled one, and logs an error.
    TweenVolume* lonely = TweenVolume::Begin(bare, 1.0f, 0.5f);
    ASSERT_NE(lonely, nullptr);
    EXPECT_FALSE(lonely->enabled());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "TweenVolume needs an AudioSource"));
}

} // namespace
} // namespace rpg
