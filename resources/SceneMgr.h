// Scene changes for the game's code and the Lua scripts: one main scene at a time, additive
// scenes laid over it (hidden until made active), and the loaded and unloaded notices on the
// event bus and to one Lua function. Scene names match in any letter case, as the engine finds
// a scene in its bundle; the notices of a load carry the name as it was asked for.
#pragma once

#include "foundation/Singleton.h"

#include "platform/engine/Coroutine.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/lua/LuaFunction.h"

#include <memory>
#include <string>
#include <vector>

namespace rpg {

class SceneMgr : public Singleton<SceneMgr> {
public:
    // Subscribes to the engine's scene-loaded, scene-unloaded and active-scene notices, once: a
    // second Init replaces the subscriptions. They never reach a manager that is gone.
    void Init() override;
    // Drops the subscriptions and the Lua function.
    void UnInit() override;

    [[nodiscard]] const std::string& MainSceneName() const noexcept { return mMainSceneName; }
    // Called after every scene load with (this manager, additive, scene name); none clears it.
    void SetOnSceneLoadedLuaFunc(luabind::LuaFunction func);

    // A built-in scene, loaded synchronously as the main scene.
    void LoadMainScene(const std::string& mainSceneName);
    // A main scene from its bundle (with its dependencies), over frames. Every call first empties
    // the resource cache and releases memory, also when the scene is already there or loading.
    void AsyncLoadMainScene(const std::string& mainSceneName);
    // A built-in scene, loaded additively over frames; it arrives hidden.
    void AsyncLoadAdditiveScene(const std::string& sceneName);
    // Makes a loaded scene the active one and shows it, hiding the previously active one.
    void ActiveScene(const std::string& sceneName);
    void RemoveAdditiveScene(const std::string& sceneName);
    // From the last loaded to the first.
    void RemoveAllAdditiveScene();

    // Sends event 30 with the name.
    void NotifySceneLoaded(const std::string& sceneName);
    [[nodiscard]] bool IsLoadingScene(const std::string& sceneName) const;
    [[nodiscard]] bool IsLoadAdditiveScene(const std::string& sceneName) const;
    void AddAddtiveScene(const std::string& sceneName);
    void UnloadScene(const std::string& sceneName);
    static void SetSceneRootVisible(engine::Scene scene, bool vis);

    // Engine hooks.
    void OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode);
    void OnSceneUnloaded(engine::Scene scene);
    void OnActiveSceneChanged(engine::Scene oldScene, engine::Scene newScene);
    // A load that ended without a scene: logged, and the name leaves the loading list so the
    // scene can be asked for again. No loaded notice is sent.
    void OnSceneLoadFailed(const std::string& sceneName);

    std::string mMainSceneName;
    std::string mCurActiveSceneName;
    bool isLoadingScene = false;
    std::vector<std::string> mAddtivieScenes;
    std::vector<std::string> mLoadingScenes;
    luabind::LuaFunction OnSceneLoadedLua;

private:
    void Unsubscribe();
    void StartLoading(const std::string& sceneName);
    // Starts a scene routine on the root object; false (logged) when there is none.
    bool StartOnRoot(engine::Routine routine, const std::string& sceneName);

    // What the engine's hooks hold: it dies with the manager, so a manager dropped without
    // UnInit (one Lua made itself) is never called again.
    std::shared_ptr<SceneMgr*> mHookTarget = std::make_shared<SceneMgr*>(this);
    int mLoadedHook = 0;
    int mUnloadedHook = 0;
    int mActiveHook = 0;
};

} // namespace rpg
