#include "platform/engine/Animator.h"
#include "platform/engine/Asset.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::Animator;

class AnimatorTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        auto* controller = dynamic_cast<engine::RuntimeAnimatorController*>(engine::internal::MakeAsset(
            engine::AssetKind::AnimatorController, "Assets/Content/Anim/Hero.controller",
            R"({"parameters": ["speed"], "states": [{"name": "run", "length": 2, "loop": true}, {"name": "hit", "length": 0.5},
                                                   "not a state", {"name": "bad", "loop": "yes"}]})"));
        ASSERT_NE(controller, nullptr);
        animator = engine::GameObject::Create("hero")->AddComponent<Animator>();
        animator->runtimeAnimatorController = controller;
    }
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
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(3).shortNameHash, 0) << "a layer never played";
    EXPECT_EQ(Animator::StringToHash("run"), info.shortNameHash);
}

TEST_F(AnimatorTest, FramesRunTheStateOnBySpeedAndPlayKeepsOrSetsItsTime) {
    animator->Play("run");
    RunFrames(10, 0.1f);
    EXPECT_NEAR(Normalized(), 0.5f, 1e-4f);

    engine::Time::set_timeScale(0.5f);
    RunFrames(10, 0.1f);
    EXPECT_NEAR(Normalized(), 0.75f, 1e-4f) << "scaled time";
    animator->updateMode = engine::AnimatorUpdateMode::UnscaledTime;
    animator->speed = 2.0f;
    RunFrames(5, 0.1f);
    EXPECT_NEAR(Normalized(), 1.25f, 1e-4f);

    animator->Play("run"); // the current state: its time stays
    EXPECT_NEAR(Normalized(), 1.25f, 1e-4f);
    animator->Play("run", 0, 0.0f);
    EXPECT_EQ(Normalized(), 0.0f);
    animator->speed = 0.0f; // paused
    RunFrames(5, 0.1f);
    EXPECT_EQ(Normalized(), 0.0f);
    animator->set_enabled(false);
    animator->speed = 1.0f;
    RunFrames(5, 0.1f);
    EXPECT_EQ(Normalized(), 0.0f) << "a disabled animator stands still";
    EXPECT_EQ(animator->playedStates().size(), 3u);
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
    animator->logWarnings = false;
    animator->SetFloat("moveSpeed", 4.0f);
    EXPECT_EQ(animator->GetFloat("moveSpeed"), 4.0f);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);

    // Without a controller nothing is declared and nothing warned of.
    Animator* bare = engine::GameObject::Create("bare")->AddComponent<Animator>();
    bare->SetFloat("anything", 1.0f);
    EXPECT_EQ(bare->GetFloat("anything"), 1.0f);
    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
    EXPECT_EQ(bare->cullingMode, engine::AnimatorCullingMode::CullUpdateTransforms);
}

} // namespace
