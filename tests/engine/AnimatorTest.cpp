/*
 * Plays states on an animator whose controller is built from JSON text, then reads back state
 * info, recorded plays and calls, and float parameters. The fixture makes one controller and one
 * animator for each test. Play selects a state, RunFrames moves time on, and Normalized reads the
 * result as a fraction of the state's length, so expected values follow from frame time, time
 * scale and speed.
 */
#include "platform/engine/Animator.h"
#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::Animator;

class AnimatorTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Two of the entries are malformed on purpose: a text where a state belongs and a loop
        // flag that is a text. The controller must still load, with its good states usable.
        auto* controller = dynamic_cast<engine::RuntimeAnimatorController*>(engine::internal::MakeAsset(
            engine::AssetKind::AnimatorController, "Assets/Content/Anim/Hero.controller",
            R"({"parameters": ["speed"], "states": [{"name": "run", "length": 2, "loop": true}, {"name": "hit", "length": 0.5},
                                                   "not a state", {"name": "bad", "loop": "yes"}]})"));
        ASSERT_NE(controller, nullptr);
        animator = engine::GameObject::Create("hero")->AddComponent<Animator>();
        animator->runtimeAnimatorController = controller;
    }
    // Counts whole loops too, so a looping state goes past 1: 1.25 is a quarter into its second
    // round.
    [[nodiscard]] float Normalized() const { return animator->GetCurrentAnimatorStateInfo(0).normalizedTime; }

    Animator* animator = nullptr;
};

TEST_F(AnimatorTest, TheControllerGivesEachStateItsLengthAndLoop) {
    animator->Play("run");
    engine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.IsName("run"));
    EXPECT_FALSE(info.IsName("hit"));
    EXPECT_EQ(info.length, 2.0f);
    EXPECT_TRUE(info.loop);
    animator->Play("bad");
    EXPECT_FALSE(animator->GetCurrentAnimatorStateInfo(0).loop) << "a loop flag that is not a boolean is ignored";
    // Layer 3 had no Play, so it reports the hash 0 and not an error.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(3).shortNameHash, 0) << "a layer never played";
    EXPECT_EQ(Animator::StringToHash("run"), info.shortNameHash);
}

TEST_F(AnimatorTest, FramesRunTheStateOnBySpeedAndPlayKeepsOrSetsItsTime) {
    animator->Play("run");
    // Ten frames of 0.1 s are 1 s of the 2 s state, which is 0.5.
    RunFrames(10, 0.1f);
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);

    // The same second at half scale adds 0.5 s, a further 0.25.
    engine::Time::set_timeScale(0.5f);
    RunFrames(10, 0.1f);
    EXPECT_NEAR(Normalized(), 0.75f, 1e-4f) << "scaled time";
    // Unscaled time ignores the half scale still in force: 0.5 s at speed 2 is 1 s, adding 0.5 to
    // reach 1.25.
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->speed = 2.0f;
    RunFrames(5, 0.1f);
    EXPECT_NEAR(Normalized(), 1.25f, 1e-4f);

    animator->Play("run"); // the current state: its time stays
    EXPECT_NEAR(Normalized(), 1.25f, 1e-4f);
    // An explicit start time restarts even the state that is already playing.
    animator->Play("run", 0, 0.0f);
    EXPECT_EQ(Normalized(), 0.0f);
    animator->speed = 0.0f; // paused
    RunFrames(5, 0.1f);
    EXPECT_EQ(Normalized(), 0.0f);
    animator->set_enabled(false);
    animator->speed = 1.0f;
    RunFrames(5, 0.1f);
    EXPECT_EQ(Normalized(), 0.0f) << "a disabled animator stands still";
    // Each of the three Play calls is recorded, also the one that left the time alone.
    EXPECT_EQ(animator->playedStates().size(), 3u);
}

// A battle runs for as long as it runs: the animator keeps only the latest states and calls,
// oldest first, and records into slots it already has.
TEST_F(AnimatorTest, OnlyTheLatestPlaysAndCallsAreKept) {
    constexpr int kPlays = 100;
    for (int i = 0; i < kPlays; ++i) {
        // The odd plays carry long names so that short and heap-held strings take turns in the
        // reused slots.
        animator->Play(i % 2 == 0 ? "run" : "a state whose name needs a heap buffer " + std::to_string(i));
    }
    // Update is recorded as a call but not as a played state, so it pushes one more Play out of
    // calls than out of playedStates.
    animator->Update(0.25f);
    const std::vector<std::string> played = animator->playedStates();
    ASSERT_EQ(played.size(), engine::internal::kLatestKept);
    // The oldest kept play has index kPlays minus the number kept; that index is even here, hence
    // "run".
    EXPECT_EQ(played.front(), "run") << "play " << kPlays - played.size();
    EXPECT_EQ(played[1], "a state whose name needs a heap buffer " + std::to_string(kPlays - played.size() + 1));
    EXPECT_EQ(played.back(), "a state whose name needs a heap buffer " + std::to_string(kPlays - 1));
    const std::vector<engine::AnimatorCall> calls = animator->calls();
    ASSERT_EQ(calls.size(), engine::internal::kLatestKept);
    EXPECT_EQ(calls.back().kind, engine::AnimatorCall::Kind::Update);
    EXPECT_EQ(calls.back().value, 0.25f);
    EXPECT_TRUE(calls.back().state.empty()) << "a reused slot holds nothing of its former call";
    // The Play just before the Update is the last one made.
    EXPECT_EQ(calls[calls.size() - 2].state, played.back());
    EXPECT_EQ(animator->currentState(), played.back());
}

TEST_F(AnimatorTest, FloatParametersByName) {
    EXPECT_EQ(animator->GetFloat("speed"), 0.0f) << "never set";
    animator->SetFloat("speed", 1.5f);
    animator->SetFloat("speed", 2.5f);
    EXPECT_EQ(animator->GetFloat("speed"), 2.5f);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 0);

    // A name the controller does not declare is kept, and warned about while warnings are on.
    animator->SetFloat("moveSpeed", 3.0f);
    EXPECT_EQ(animator->GetFloat("moveSpeed"), 3.0f);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "'moveSpeed' does not exist"), 1);
    // Turning warnings off silences the message, not the write: the value still changes to 4 while
    // the count stays at 1.
    animator->logWarnings = false;
    animator->SetFloat("moveSpeed", 4.0f);
    EXPECT_EQ(animator->GetFloat("moveSpeed"), 4.0f);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);

    // Without a controller nothing is declared and nothing warned of.
    Animator* bare = engine::GameObject::Create("bare")->AddComponent<Animator>();
    // The count of 1 below is still the one from moveSpeed.
    bare->SetFloat("anything", 1.0f);
    EXPECT_EQ(bare->GetFloat("anything"), 1.0f);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
    EXPECT_EQ(bare->cullingMode, engine::AnimatorCullingMode::CullUpdateTransforms);
}

} // namespace
