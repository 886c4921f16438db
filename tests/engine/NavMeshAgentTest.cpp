/*
 * Walks an agent through whole engine frames and checks where it stands, what velocity it reports,
 * and when it refuses or forgets a destination. Two tests build their agent with a shared helper,
 * set a destination, run frames and read the state back; the last loads a walker from prefab text
 * and reads its fields. The expected positions depend on the fixture's frame length, which the
 * first case puts at 1/30 s.
 */
#include "platform/engine/NavMeshAgent.h"

#include "platform/engine/Animator.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "tests/fixtures/EngineTest.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

using engine::NavMeshAgent;
using engine::Vector3;

class NavMeshAgentTest : public rpgtest::EngineTest {
protected:
    // Sets the position before adding the component, so the agent starts life at its starting
    // point. No destination is given here; the caller has to call SetDestination before the walker
    // can move.
    NavMeshAgent* Agent(Vector3 at, float speed, float stop) {
        engine::GameObject* go = engine::GameObject::Create("walker");
        go->transform()->set_position(at);
        NavMeshAgent* agent = go->AddComponent<NavMeshAgent>();
        agent->speed = speed;
        agent->stoppingDistance = stop;
        return agent;
    }
};

TEST_F(NavMeshAgentTest, MovesStraightAtItsSpeedAndStopsAtItsDistance) {
    struct Case {
        const char* what;
        float speed, stop;
        int frames;
        float x;  // where it stands after the frames, from 0 toward 10
        float vx; // the last frame's velocity
    };
    // At 3 units per second a frame covers 0.1, so 50 frames reach 5 and 100 cover the full 10;
    // the case with 105 has frames to spare, in which the velocity must fall to 0. With a stopping
    // distance of 2 the walk ends at 8 after about 80 of its 100 frames. A stopping distance of 12
    // exceeds the 10 to go, so no step is taken.
    const Case cases[] = {
        {"one frame at 3/s", 3, 0, 1, 0.1f, 3},       {"half way", 3, 0, 50, 5, 3},
        {"the last step is short", 3, 0, 105, 10, 0}, {"arrived at the stopping distance", 3, 2, 100, 8, 0},
        {"already within it", 3, 12, 10, 0, 0},       {"no speed", 0, 0, 10, 0, 0},
        {"a negative speed stands", -4, 0, 10, 0, 0},
    };
    for (const Case& c : cases) {
        NavMeshAgent* agent = Agent({}, c.speed, c.stop);
        ASSERT_TRUE(agent->SetDestination({10, 0, 0})) << c.what;
        RunFrames(c.frames);
        EXPECT_NEAR(agent->transform()->position().x, c.x, 1e-3f) << c.what;
        EXPECT_EQ(agent->transform()->position().y, 0.0f) << c.what;
        EXPECT_NEAR(agent->velocity().x, c.vx, 1e-3f) << c.what;
        engine::Object::DestroyImmediate(agent->gameObject());
    }
}

TEST_F(NavMeshAgentTest, RefusedDestinationsAndStandingStill) {
    constexpr float inf = std::numeric_limits<float>::infinity();
    constexpr float nan = std::numeric_limits<float>::quiet_NaN();
    NavMeshAgent* agent = Agent({1, 0, 1}, 3, 0);
    EXPECT_FALSE(agent->hasPath());
    EXPECT_EQ(agent->remainingDistance(), 0.0f);
    RunFrames(3);
    EXPECT_EQ(agent->transform()->position(), Vector3(1, 0, 1)) << "no destination";

    ASSERT_TRUE(agent->SetDestination({1, 0, 7}));
    // A single infinite or NaN component is enough for a refusal, and each axis takes a turn at
    // being the bad one.
    for (const Vector3 bad : {Vector3(inf, 0, 0), Vector3(0, nan, 0), Vector3(0, 0, -inf)}) {
        EXPECT_FALSE(agent->SetDestination(bad));
    }
    EXPECT_EQ(agent->destination(), Vector3(1, 0, 7)) << "the refused ones changed nothing";
    EXPECT_EQ(agent->remainingDistance(), 6.0f);

    agent->isStopped = true;
    RunFrames(3);
    EXPECT_EQ(agent->transform()->position(), Vector3(1, 0, 1));
    agent->isStopped = false;
    agent->set_enabled(false);
    RunFrames(3);
    EXPECT_EQ(agent->transform()->position(), Vector3(1, 0, 1)) << "disabled";
    agent->set_enabled(true);
    RunFrames(10);
    // Ten frames of 0.1 take z from 1 to 2. The frames spent stopped and disabled are not made up
    // for, and the destination survives both without being set again.
    EXPECT_NEAR(agent->transform()->position().z, 2.0f, 1e-4f);
    EXPECT_NEAR(agent->velocity().z, 3.0f, 1e-4f);
    agent->set_enabled(false);
    // No frame runs between disabling and this check, so disabling must itself clear the velocity.
    EXPECT_EQ(agent->velocity(), Vector3::zero());

    agent->set_enabled(true);
    agent->ResetPath();
    EXPECT_FALSE(agent->hasPath());
    RunFrames(3);
    EXPECT_NEAR(agent->transform()->position().z, 2.0f, 1e-4f) << "the path was forgotten";
    EXPECT_EQ(agent->velocity(), Vector3::zero());
}

TEST_F(NavMeshAgentTest, APrefabSetsTheAgentsAndTheAnimatorsFields) {
    engine::AssetDatabase::set_contentFolder(temp.path().string());
    temp.Write("Assets/Content/Prefabs/Walker.prefab", R"({"name": "Walker", "components": [
        {"type": "Animator", "properties": {"cullingMode": 0, "logWarnings": false}},
        {"type": "NavMeshAgent", "properties": {"speed": 6, "acceleration": 36, "stoppingDistance": 0.5}}]})");
    auto* walker = engine::AssetDatabase::LoadAssetAtPath<engine::GameObject>("Assets/Content/Prefabs/Walker.prefab");
    ASSERT_NE(walker, nullptr);
    const NavMeshAgent* agent = walker->GetComponent<NavMeshAgent>();
    ASSERT_NE(agent, nullptr);
    EXPECT_EQ(agent->speed, 6.0f);
    EXPECT_EQ(agent->acceleration, 36.0f);
    EXPECT_EQ(agent->stoppingDistance, 0.5f);
    const engine::Animator* animator = walker->GetComponent<engine::Animator>();
    ASSERT_NE(animator, nullptr);
    // The plain number 0 in the prefab text has to arrive as this enum value.
    EXPECT_EQ(animator->cullingMode, engine::AnimatorCullingMode::AlwaysAnimate);
    EXPECT_FALSE(animator->logWarnings);
}

} // namespace
