// The battle scene's loading: the load notices, event 30 whatever it names, the camera objects it
// picks up, and a scene gone or disposed before the scene arrives.
#include "battle/BaseBattleScene.h"
#include "foundation/ECoreEventType.h"
#include "resources/SceneMgr.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureBattle;

// Puts a battle scene through its load and checks the flags, the hook count and the camera objects
// that come of it. CountingScene swaps the loaded hook for a counter, and the fixture notes the
// begin and loaded notices in the order they are heard. A test builds the engine scene first,
// calls StartLoad and then sends the loaded notice by hand, since the camera objects are looked up
// when loading completes. The last tests let go of the scene before or during that notice, so they
// depend on who holds it while it waits.
class CountingScene : public BaseBattleScene {
public:
    using BaseBattleScene::BaseBattleScene;
    void OnSceneLoaded() override { ++loaded; }
    int loaded = 0;
};

class BaseBattleSceneTest : public rpgtest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        for (const int id : {ECoreEventType::EID_LOAD_BEGIN, ECoreEventType::EID_Scene_Loaded}) {
            // id is copied into the listener, which is called after this loop pass has ended.
            const EventMgr::CoreEventDelegate<bool> begin([this, id](const CoreEvent<bool>&) { events.push_back(id); });
            const EventMgr::CoreEventDelegate<std::string> scene(
                [this, id](const CoreEvent<std::string>&) { events.push_back(id); });
            if (id == ECoreEventType::EID_LOAD_BEGIN) {
                EventMgr::AddEventListener(id, begin);
            } else {
                EventMgr::AddEventListener(id, scene);
            }
        }
    }

    // An engine scene "Arena" with a camera rig and the coming camera.
    static void MakeArena() {
        const engine::Scene arena = engine::SceneManager::CreateScene("Arena");
        engine::GameObject* target = engine::GameObject::Create("camera_target");
        engine::GameObject* camera = rpgtest::CreateChild(target, "Main Camera");
        camera->AddComponent<engine::Camera>();
        engine::GameObject* coming = engine::GameObject::Create("Camera_on-off");
        engine::SceneManager::MoveGameObjectToScene(target, arena);
        engine::SceneManager::MoveGameObjectToScene(coming, arena);
    }

    static void SceneLoadedNotice(const std::string& name) {
        EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_Scene_Loaded, name));
    }

    std::vector<int> events;
};

TEST_F(BaseBattleSceneTest, ASceneAlreadyThereLoadsAtOnce) {
    MakeArena();
    // StartLoad finds the asked scene already current and completes inside the call, with no
    // notice from the test.
    SceneMgr::Instance().mMainSceneName = "Arena";
    const auto battle = FixtureBattle::Create();
    const auto scene = std::make_shared<CountingScene>(battle, "Arena");
    scene->StartLoad();
    // The loaded notice comes before the begin notice, because completion runs inside the load
    // request; a listener must not count on begin coming first.
    EXPECT_EQ(events, (std::vector<int>{ECoreEventType::EID_Scene_Loaded, ECoreEventType::EID_LOAD_BEGIN}));
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_FALSE(scene->IsLoading());
    EXPECT_EQ(scene->loaded, 1);
    ASSERT_TRUE(scene->CameraContainer);
    EXPECT_EQ(scene->CameraContainer->name(), "camera_target");
    ASSERT_TRUE(scene->CameraTrans);
    EXPECT_EQ(scene->CameraTrans->gameObject()->name(), "Main Camera");
    ASSERT_TRUE(scene->ComingCamera);
    EXPECT_EQ(scene->ComingCamera->name(), "Camera_on-off");
    EXPECT_EQ(scene->Battle(), battle);

    // The handler listened once.
    SceneLoadedNotice("Arena");
    EXPECT_EQ(scene->loaded, 1);
}

TEST_F(BaseBattleSceneTest, EventThirtyOfAnotherNameCompletes) {
    MakeArena();
    const auto scene = std::make_shared<CountingScene>(nullptr, "Arena");
    scene->StartLoad(); // the scene manager cannot load it here; the notice decides
    EXPECT_TRUE(scene->IsLoading());
    // The test has no scene Town, yet the notice completes the Arena load. The container found
    // afterwards comes from Arena, so the lookup does not go by the notice's name.
    SceneLoadedNotice("Town");
    EXPECT_TRUE(scene->IsLoaded());
    EXPECT_EQ(scene->loaded, 1);
    EXPECT_TRUE(scene->CameraContainer);
}

TEST_F(BaseBattleSceneTest, ASceneTheEngineDoesNotHaveIsLoadedWithoutItsObjects) {
    const auto scene = std::make_shared<CountingScene>(nullptr, "Missing");
    scene->StartLoad();
    SceneLoadedNotice("Missing");
    EXPECT_TRUE(scene->IsLoaded());
    // Loaded here means just that the notice came: without an engine scene the hook is not run and
    // the camera members stay empty, so a caller must test them even when IsLoaded is true.
    EXPECT_EQ(scene->loaded, 0);
    EXPECT_FALSE(scene->CameraContainer);
    EXPECT_FALSE(scene->CameraTrans);
}

TEST_F(BaseBattleSceneTest, AnEmptyNameDoesNothing) {
    const auto scene = std::make_shared<CountingScene>(nullptr, "");
    scene->StartLoad();
    EXPECT_FALSE(scene->IsLoading());
    EXPECT_FALSE(scene->IsLoaded());
    EXPECT_TRUE(events.empty());
    SceneLoadedNotice("Arena");
    EXPECT_EQ(scene->loaded, 0);
}

TEST_F(BaseBattleSceneTest, ASceneDisposedOrGoneBeforeEventThirtyIsNotCalled) {
    MakeArena();
    const auto disposed = std::make_shared<CountingScene>(FixtureBattle::Create(), "Arena");
    disposed->StartLoad();
    // Disposing in the middle of a load ends the loading state and lets the battle go, and the
    // notice sent further down must not turn the scene into a loaded one.
    disposed->Dispose();
    EXPECT_TRUE(disposed->IsDisposed);
    EXPECT_FALSE(disposed->IsLoading());
    EXPECT_EQ(disposed->Battle(), nullptr);
    disposed->Dispose(); // a second time: nothing
    std::weak_ptr<CountingScene> gone;
    {
        const auto dropped = std::make_shared<CountingScene>(nullptr, "Arena");
        dropped->StartLoad();
        gone = dropped;
    }
    // The waiting handler does not own the scene: with the last outside pointer gone it is
    // destroyed, though its load was still pending.
    EXPECT_TRUE(gone.expired());
    SceneLoadedNotice("Arena");
    EXPECT_EQ(disposed->loaded, 0);
    EXPECT_FALSE(disposed->bLoaded);
}

TEST_F(BaseBattleSceneTest, ASceneThatDropsItselfWhenLoaded) {
    MakeArena();
    struct SelfDropping : CountingScene {
        using CountingScene::CountingScene;
        void OnSceneLoaded() override {
            CountingScene::OnSceneLoaded();
            holder.reset();
            ++loaded; // still alive: the handler holds it
        }
        std::shared_ptr<SelfDropping> holder;
    };
    std::weak_ptr<SelfDropping> watched;
    {
        auto scene = std::make_shared<SelfDropping>(nullptr, "Arena");
        // The scene owns itself through holder, so it outlives the block and is still there for
        // the notice; the hook breaks that circle.
        scene->holder = scene;
        scene->StartLoad();
        watched = scene;
    }
    SceneLoadedNotice("Arena");
    EXPECT_TRUE(watched.expired());
}

} // namespace
} // namespace rpg
