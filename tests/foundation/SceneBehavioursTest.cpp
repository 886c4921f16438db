/*
 * Drives the scene behaviours frame by frame and checks what they did to their objects. The tests
 * create objects in code, or load them from a scene file, set the fields of a behaviour, advance
 * the engine with RunFrames and then read back positions, animator states or whether an object
 * still exists. Fields and key presses have to be set before the frames that should see them.
 * Destruction is watched through engine::Ref, which compares equal to nullptr once its object has
 * gone, where a raw pointer would be left dangling.
 */
#include "app/ComponentTypes.h"
#include "foundation/SceneBehaviours.h"
#include "platform/engine/Input.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Time.h"
#include "tests/fixtures/FoundationTest.h"

namespace {

using engine::GameObject;
using engine::KeyCode;
using engine::Vector3;

class SceneBehavioursTest : public rpgtest::FoundationTest {};

TEST_F(SceneBehavioursTest, AutoDestoryWaitsForGameTime) {
    GameObject* go = GameObject::Create("Fx");
    auto* timer = go->AddComponent<rpg::AutoDestory>();
    timer->lifeTime = 0.5f;
    const engine::Ref<GameObject> ref(go);
    // At time scale 0 the 30 frames add up to 3 s of unscaled time, six times the life of 0.5 s,
    // so a timer that ignored the scale would already have destroyed the object.
    engine::Time::set_timeScale(0.0f);
    RunFrames(30, 0.1f);
    EXPECT_NE(ref, nullptr) << "no game time passes at time scale 0";
    engine::Time::set_timeScale(1.0f);
    // Four frames reach 0.4 s of the 0.5 s life and two more reach 0.6 s. Neither check sits on
    // the limit itself, where float rounding could decide the result.
    RunFrames(4, 0.1f);
    EXPECT_NE(ref, nullptr);
    RunFrames(2, 0.1f);
    EXPECT_EQ(ref, nullptr);

    GameObject* quick = GameObject::Create("Quick");
    const engine::Ref<GameObject> quickRef(quick);
    quick->AddComponent<rpg::AutoDestory>();
    // 44 frames are about 1.467 s and 46 are about 1.533 s, one on each side of the default life.
    RunFrames(44, 1.0f / 30.0f);
    EXPECT_NE(quickRef, nullptr) << "1.5 s by default";
    RunFrames(2, 1.0f / 30.0f);
    EXPECT_EQ(quickRef, nullptr);
}

// An object deactivated before its life ends (a pooled effect recycled early) still goes at
// the end of it, also when it is active again by then.
TEST_F(SceneBehavioursTest, AutoDestoryDestroysAnObjectDeactivatedBeforeItsLifeEnds) {
    for (const bool activeAgain : {false, true}) {
        SCOPED_TRACE(activeAgain ? "reused" : "inactive");
        GameObject* go = GameObject::Create("Fx");
        go->AddComponent<rpg::AutoDestory>()->lifeTime = 0.5f;
        const engine::Ref<GameObject> ref(go);
        RunFrames(2, 0.1f);
        go->SetActive(false);
        RunFrames(1, 0.1f);
        if (activeAgain) {
            go->SetActive(true);
        }
        // This frame brings the total to 0.4 s, counting the one spent inactive, so the object
        // must still exist. Three more make 0.7 s, past the 0.5 s life in both variants.
        RunFrames(1, 0.1f);
        EXPECT_NE(ref, nullptr);
        RunFrames(3, 0.1f);
        EXPECT_EQ(ref, nullptr);
    }
}

TEST_F(SceneBehavioursTest, SyncCameraPosFollowsInTheLateFrame) {
    GameObject* actor = GameObject::Create("Actor");
    auto* follow = GameObject::Create("Cam")->AddComponent<rpg::SyncCameraPos>();
    follow->offsetPos = {0, 5, -5};
    RunFrames(1);
    EXPECT_EQ(follow->transform()->position(), Vector3::zero()) << "no target, no move";
    follow->actorTrans = actor->transform();
    // The actor moves before the frame, and the camera must have caught up by its end: (1, 0, 2)
    // plus the offset (0, 5, -5) gives (1, 5, -3).
    actor->transform()->set_position({1, 0, 2});
    RunFrames(1);
    EXPECT_EQ(follow->transform()->position(), Vector3(1, 5, -3));
}

TEST_F(SceneBehavioursTest, RunWalksWithTheKeys) {
    GameObject* go = GameObject::Create("Walker");
    auto* animator = go->AddComponent<engine::Animator>();
    auto* run = go->AddComponent<rpg::Run>();
    run->moveSpeed = 0.5f;
    // The step is the move expected in one frame, and yaw is the heading in degrees that the
    // walker should turn to.
    struct Case {
        KeyCode key;
        Vector3 step;
        float yaw;
    } cases[] = {
        {KeyCode::W, {0, 0, 0.5f}, 0},
        {KeyCode::S, {0, 0, -0.5f}, 180},
        {KeyCode::A, {-0.5f, 0, 0}, 270},
        {KeyCode::D, {0.5f, 0, 0}, 90},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.key));
        const Vector3 before = go->transform()->localPosition();
        engine::Input::PressKey(c.key);
        RunFrames(2);
        const Vector3 moved = go->transform()->localPosition() - before;
        // Two frames at moveSpeed 0.5 move the walker 1 unit. The speed counts per frame here,
        // with no frame time in the expected value.
        EXPECT_NEAR(moved.x, c.step.x * 2, 1e-5f);
        EXPECT_NEAR(moved.z, c.step.z * 2, 1e-5f);
        // DeltaAngle compares headings around the circle, so 270 and -90, or 0 and 360, count as
        // equal.
        EXPECT_NEAR(engine::Mathf::DeltaAngle(go->transform()->localEulerAngles().y, c.yaw), 0.0f, 1e-2f);
        EXPECT_EQ(animator->currentState(), "f_run_1");
        // The key goes up before the next case starts, since a key still held could win over the
        // one under test.
        engine::Input::ReleaseKey(c.key);
        RunFrames(1);
        EXPECT_EQ(animator->currentState(), "f_idle");
        EXPECT_EQ(run->moveDir, Vector3::zero());
    }
    // Releasing a key other than the last one pressed does not stop the walk.
    engine::Input::PressKey(KeyCode::W);
    engine::Input::PressKey(KeyCode::D);
    RunFrames(1);
    EXPECT_EQ(run->curKeyCode, KeyCode::W) << "W is tested first";
    // The walker is following W, as curKeyCode shows, so letting go of D must leave moveDir at +z.
    engine::Input::ReleaseKey(KeyCode::D);
    RunFrames(1);
    EXPECT_EQ(run->moveDir, Vector3(0, 0, 1));
}

TEST_F(SceneBehavioursTest, SceneFilesNameTheBehaviours) {
    // The type names have to be registered before the load, because the scene file refers to its
    // components only by those strings.
    rpg::RegisterComponentTypes();
    temp.Write("Assets/Scenes/Behaviours.scene", R"({"objects": [
        {"name": "Keep", "components": [{"type": "DontDestory"}]},
        {"name": "Fx", "components": [{"type": "AutoDestory", "properties": {"lifeTime": 0.1}}]},
        {"name": "Walker", "components": [{"type": "Run", "properties": {"moveSpeed": 2.0}}]}
    ]})");
    engine::SceneManager::SetBuildScenes({(temp.path() / "Assets/Scenes/Behaviours.scene").string()});
    // The scene is loaded by its file name without folder or extension, from the list given to
    // SetBuildScenes. ASSERT stops the test here on failure, before the lookups below are
    // dereferenced.
    ASSERT_TRUE(engine::SceneManager::LoadScene("Behaviours"));
    GameObject* keep = GameObject::Find("Keep");
    ASSERT_NE(keep, nullptr);
    EXPECT_TRUE(keep->survivesSceneLoads());
    EXPECT_FLOAT_EQ(GameObject::Find("Walker")->GetComponent<rpg::Run>()->moveSpeed, 2.0f);
    RunFrames(5);
    EXPECT_EQ(GameObject::Find("Fx"), nullptr);
}

} // namespace
