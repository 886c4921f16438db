/*
 * Checks a particle system's clock and play state, first as frames advance it and then as direct
 * calls do. The fixture pairs a system that plays on waking with one on an inactive child that
 * stays stopped, so a call that spreads to children shows in the child's state.
 */
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

namespace {

using engine::GameObject;
using engine::ParticleSystem;

// An effect with a particle system on its root and one on an inactive child.
class ParticleSystemTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        GameObject* root = GameObject::Create("Fx");
        GameObject* child = GameObject::Create("Spark");
        child->transform()->SetParent(root->transform(), false);
        child->SetActive(false);
        rootSystem = root->AddComponent<ParticleSystem>();
        childSystem = child->AddComponent<ParticleSystem>();
    }

    ParticleSystem* rootSystem = nullptr;
    ParticleSystem* childSystem = nullptr;
};

TEST_F(ParticleSystemTest, PlaysOnScaledTimeAndANonLoopingCycleEnds) {
    EXPECT_TRUE(rootSystem->isPlaying()) << "plays when it wakes";
    EXPECT_TRUE(childSystem->isStopped()) << "its object is inactive";
    RunFrames(3, 0.1f);
    EXPECT_NEAR(rootSystem->time(), 0.3f, 1e-5f);

    // At scale zero the three frames add no effect time, so the clock stays at 0.3.
    engine::Time::set_timeScale(0.0f);
    RunFrames(3, 0.1f);
    EXPECT_NEAR(rootSystem->time(), 0.3f, 1e-5f);
    engine::Time::set_timeScale(1.0f);

    rootSystem->loop = false;
    rootSystem->duration = 0.5f;
    // One frame brings the clock to about 0.4, short of the 0.5 duration; two more reach about
    // 0.6, past the end.
    RunFrames(1, 0.1f);
    EXPECT_TRUE(rootSystem->isPlaying());
    RunFrames(2, 0.1f);
    EXPECT_TRUE(rootSystem->isStopped());
}

TEST_F(ParticleSystemTest, OperationsReachChildrenOnlyWhenAsked) {
    rootSystem->Stop();
    rootSystem->Play(false);
    EXPECT_TRUE(rootSystem->isPlaying());
    EXPECT_TRUE(childSystem->isStopped());
    rootSystem->Play();
    EXPECT_TRUE(childSystem->isPlaying()) << "inactive children are included";

    rootSystem->Pause(false);
    EXPECT_TRUE(rootSystem->isPaused());
    EXPECT_TRUE(childSystem->isPlaying());

    // The last argument turns restart off, so two calls of 0.25 add up to 0.5; the later
    // one-argument call restarts and ends at 0.1.
    rootSystem->Simulate(0.25f, true, false);
    EXPECT_NEAR(childSystem->time(), 0.25f, 1e-6f);
    EXPECT_TRUE(childSystem->isPaused()) << "a simulated system stays paused";
    rootSystem->Simulate(0.25f, true, false);
    EXPECT_NEAR(rootSystem->simulatedTime(), 0.5f, 1e-6f) << "without restart it goes on";
    rootSystem->Simulate(0.1f);
    EXPECT_NEAR(rootSystem->time(), 0.1f, 1e-6f) << "restart begins again";

    // Clearing without children zeroes the root's simulated time and leaves the child's.
    rootSystem->Clear(false);
    EXPECT_EQ(rootSystem->simulatedTime(), 0.0f);
    EXPECT_GT(childSystem->simulatedTime(), 0.0f);
}

} // namespace
