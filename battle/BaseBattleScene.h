// The base of the battle scenes: loads the battle's engine scene and picks up the scene's camera
// objects; the kinds build their fields once it has loaded.
#pragma once

#include "battle/OwnerListeners.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/Transform.h"

#include <memory>
#include <string>

namespace rpg {

class BaseBattle;
class SceneObjData;

// Scenes are shared; the battle that owns one is referred to weakly. Main thread only.
class BaseBattleScene : public std::enable_shared_from_this<BaseBattleScene> {
public:
    // No battle and no scene name: a scene that only decides decorations' visibility.
    BaseBattleScene() = default;
    BaseBattleScene(const std::shared_ptr<BaseBattle>& battle, std::string sceneName);
    virtual ~BaseBattleScene();
    BaseBattleScene(const BaseBattleScene&) = delete;
    BaseBattleScene& operator=(const BaseBattleScene&) = delete;

    // The kinds build their fields here once the scene has loaded.
    virtual void OnSceneLoaded() {}
    // Called by the culling tree for every decoration held by a node in the camera's view.
    virtual void SetSceneOjbVis(SceneObjData* obj);
    // Once: the battle and the camera container are dropped, the loading flags cleared, and the
    // scene-loaded handler no longer listens.
    virtual void Dispose();

    // Nothing for an empty scene name; otherwise the load begins (event 301 follows).
    void StartLoad();
    // Listens for event 30 and asks the scene manager for the scene as the main scene.
    void LoadScene(bool isReload);
    // Event 30, whatever scene it names: the handler stops listening and the scene counts as
    // loaded; when the engine has the scene loaded, its camera objects are taken and the kind's
    // OnSceneLoaded runs.
    void SceneLoaded(const CoreEvent<std::string>& e);

    [[nodiscard]] bool IsLoading() const noexcept { return mHasStartLoad && !bLoaded; }
    [[nodiscard]] bool IsLoaded() const noexcept { return mHasStartLoad && bLoaded; }
    [[nodiscard]] std::shared_ptr<BaseBattle> Battle() const { return mBattle.lock(); }

    std::weak_ptr<BaseBattle> mBattle;
    std::string mSceneName;
    engine::Scene mScene;
    bool mHasStartLoad = false;
    bool bLoaded = false;
    engine::Ref<engine::GameObject> CameraContainer;
    engine::Ref<engine::GameObject> ComingCamera;
    engine::Ref<engine::GameObject> StoryCameraGo;
    engine::Ref<engine::Transform> CameraTrans;
    bool IsDisposed = false;

private:
    OwnerListeners<BaseBattleScene> mListeners{*this};
};

} // namespace rpg
