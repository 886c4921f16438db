/*
 * Runs one asynchronous scene load for a battle. StartLoad raises the loading flag and LoadScene
 * subscribes to the loaded event; SceneLoaded then unsubscribes, looks the scene up by name,
 * collects its camera objects and hands over to OnSceneLoaded. mHasStartLoad and bLoaded together
 * answer IsLoading and IsLoaded.
 */
#include "battle/BaseBattleScene.h"

#include "foundation/ECoreEventType.h"
#include "resources/SceneMgr.h"

#include "platform/engine/Camera.h"
#include "platform/engine/SceneManager.h"

#include <utility>

namespace rpg {

BaseBattleScene::BaseBattleScene(const std::shared_ptr<BaseBattle>& battle, std::string sceneName)
    : mBattle(battle), mSceneName(std::move(sceneName)) {}

BaseBattleScene::~BaseBattleScene() {
    mListeners.RemoveAll();
}

void BaseBattleScene::SetSceneOjbVis(SceneObjData*) {}

void BaseBattleScene::Dispose() {
    if (IsDisposed) {
        return;
    }
    // With the handler gone, a load that finishes after disposal cannot refill the references
    // dropped below.
    mListeners.RemoveAll();
    mBattle.reset();
    CameraContainer.reset();
    IsDisposed = true;
    mHasStartLoad = false;
    bLoaded = false;
}

void BaseBattleScene::StartLoad() {
    if (mSceneName.empty()) {
        return;
    }
    mHasStartLoad = true;
    bLoaded = false;
    LoadScene(false);
    EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_LOAD_BEGIN, true));
}

void BaseBattleScene::LoadScene(bool) {
    // Subscribed before the request, so a load reported at once still finds its handler.
    mListeners.Add<&BaseBattleScene::SceneLoaded>(ECoreEventType::EID_Scene_Loaded);
    SceneMgr::Instance().AsyncLoadMainScene(mSceneName);
}

void BaseBattleScene::SceneLoaded(const CoreEvent<std::string>&) {
    mListeners.Remove<&BaseBattleScene::SceneLoaded>(ECoreEventType::EID_Scene_Loaded);
    bLoaded = true;
    mScene = engine::SceneManager::GetSceneByName(mSceneName);
    // bLoaded is already true at this point, so IsLoaded can hold although no camera was taken and
    // OnSceneLoaded did not run.
    if (!mScene.isLoaded()) {
        return;
    }
    engine::GameObject* container = nullptr;
    for (engine::GameObject* root : mScene.GetRootGameObjects()) {
        if (root != nullptr && root->name() == "camera_target") {
            container = root;
            break;
        }
    }
    CameraContainer = container;
    if (container != nullptr) {
        if (engine::Camera* camera = container->GetComponentInChildren<engine::Camera>()) {
            CameraTrans = camera->transform();
        }
    }
    ComingCamera = engine::GameObject::Find("Camera_on-off");
    OnSceneLoaded();
}

} // namespace rpg
