/*
 * Turns scene requests into engine loads and keeps the names that tell what is loading or loaded.
 * An asynchronous request puts its name in mLoadingScenes and starts a coroutine on the root
 * object; OnSceneLoaded later takes the name off, records the scene as main or additive and sends
 * the notices. A failure takes the name off without them, and a request for a scene already
 * present is answered at once. Init has to come before the first load, because the hooks it sets
 * are what record a finished one.
 */
#include "resources/SceneMgr.h"

#include "app/GameMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/MemoryUtil.h"
#include "resources/AssetsMgr.h"
#include "resources/ResourceMgr.h"

#include "platform/engine/GameObject.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace rpg {
namespace {

// Scene names are matched as the engine finds scenes in bundles: in any letter case.
bool SameName(std::string_view a, std::string_view b) {
    // The sizes are compared first because std::equal reads as many characters of b as a has. The
    // casts keep bytes above 127 from reaching std::tolower as negative values, which is undefined
    // behaviour.
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

std::vector<std::string>::const_iterator Find(const std::vector<std::string>& list, std::string_view name) {
    return std::find_if(list.begin(), list.end(), [&](const std::string& entry) { return SameName(entry, name); });
}

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return Find(list, name) != list.end();
}

// Takes the name off the list; the entry as it was written, or the name itself when absent.
std::string Take(std::vector<std::string>& list, const std::string& name) {
    const auto it = Find(list, name);
    if (it == list.end()) {
        // A synchronous main-scene load never enters the loading list, so its scene ends up here
        // and keeps the engine's spelling.
        return name;
    }
    // Copied before the erase, which destroys the string the iterator points to.
    std::string entry = *it;
    list.erase(it);
    return entry;
}

// The loaded scene of that name, in any letter case.
engine::Scene LoadedScene(const std::string& name) {
    // The engine's own lookup by exact name comes first; the walk over the loaded scenes is for
    // names that differ in letter case.
    if (const engine::Scene exact = engine::SceneManager::GetSceneByName(name); exact.IsValid()) {
        return exact;
    }
    for (const engine::Scene& scene : engine::SceneManager::GetLoadedScenes()) {
        if (SameName(scene.name(), name)) {
            return scene;
        }
    }
    return {};
}

// Given to the asset loader as a plain function, so it holds no manager. A report that comes when
// no manager exists is dropped.
void ReportFailure(const std::string& sceneName) {
    if (SceneMgr::HasInstance()) {
        SceneMgr::Instance().OnSceneLoadFailed(sceneName);
    }
}

} // namespace

void SceneMgr::Init() {
    // Removing first matters on a second Init: the new ids overwrite the old ones, and the earlier
    // subscriptions could then no longer be removed.
    Unsubscribe();
    // The hooks capture a weak reference. A shared one would keep the pointer cell alive after the
    // manager, so lock() would succeed and hand out a dangling pointer.
    const std::weak_ptr<SceneMgr*> target = mHookTarget;
    mLoadedHook = engine::SceneManager::sceneLoaded().Add([target](engine::Scene scene, engine::LoadSceneMode mode) {
        if (const auto self = target.lock()) {
            (*self)->OnSceneLoaded(scene, mode);
        }
    });
    mUnloadedHook = engine::SceneManager::sceneUnloaded().Add([target](engine::Scene scene) {
        if (const auto self = target.lock()) {
            (*self)->OnSceneUnloaded(scene);
        }
    });
    mActiveHook =
        engine::SceneManager::activeSceneChanged().Add([target](engine::Scene oldScene, engine::Scene newScene) {
            if (const auto self = target.lock()) {
                (*self)->OnActiveSceneChanged(oldScene, newScene);
            }
        });
}

void SceneMgr::UnInit() {
    Unsubscribe();
    OnSceneLoadedLua = {};
}

void SceneMgr::Unsubscribe() {
    engine::SceneManager::sceneLoaded().Remove(mLoadedHook);
    engine::SceneManager::sceneUnloaded().Remove(mUnloadedHook);
    engine::SceneManager::activeSceneChanged().Remove(mActiveHook);
    // A first Init calls Remove with these zeros, so 0 must stay an id that no subscription
    // carries.
    mLoadedHook = mUnloadedHook = mActiveHook = 0;
}

void SceneMgr::SetOnSceneLoadedLuaFunc(luabind::LuaFunction func) {
    OnSceneLoadedLua = std::move(func);
}

void SceneMgr::LoadMainScene(const std::string& mainSceneName) {
    if (SameName(mainSceneName, mMainSceneName)) {
        NotifySceneLoaded(mainSceneName);
        return;
    }
    const int builtIn = engine::SceneManager::sceneCountInBuildSettings();
    if (builtIn <= 1) {
        DebugHelper::LogError("场景数量不对:" + std::to_string(builtIn));
        return;
    }
    // The new state is set before the engine is asked, so both old values are kept for a refusal.
    // The flag goes back to its former value rather than to false, as an asynchronous load may
    // still be running.
    const std::string previous = mMainSceneName;
    const bool wasLoading = isLoadingScene;
    mMainSceneName = mainSceneName;
    isLoadingScene = true;
    if (!engine::SceneManager::LoadScene(mainSceneName, engine::LoadSceneMode::Single)) {
        // Nothing was loaded: the old main scene is still the one there.
        DebugHelper::LogError("Load Scene " + mainSceneName + " Failed");
        mMainSceneName = previous;
        isLoadingScene = wasLoading;
    }
}

void SceneMgr::AsyncLoadMainScene(const std::string& mainSceneName) {
    ResourceMgr::Instance().UnInit();
    MemoryUtil::ReleaseMemory();
    if (SameName(mainSceneName, mMainSceneName)) {
        NotifySceneLoaded(mainSceneName);
        return;
    }
    // No second coroutine and no notice now: the load under way sends one notice for both
    // requests, with the name as the first one spelled it.
    if (IsLoadingScene(mainSceneName)) {
        return;
    }
    // Listed before the coroutine starts, because a failure inside StartOnRoot takes the name off
    // again. Listed afterwards, it would stay there and every later request for the scene would
    // return early.
    StartLoading(mainSceneName);
    StartOnRoot(AssetsMgr::Instance()->LoadSceneAssetbundle(mainSceneName, &ReportFailure), mainSceneName);
}

void SceneMgr::AsyncLoadAdditiveScene(const std::string& sceneName) {
    if (IsLoadAdditiveScene(sceneName)) {
        NotifySceneLoaded(sceneName);
        return;
    }
    if (IsLoadingScene(sceneName)) {
        return;
    }
    StartLoading(sceneName);
    StartOnRoot(AssetsMgr::Instance()->LoadSubSceneLocalAssetData(sceneName, &ReportFailure), sceneName);
}

void SceneMgr::StartLoading(const std::string& sceneName) {
    mLoadingScenes.push_back(sceneName);
    isLoadingScene = true;
}

// Both callers ignore the result, so the failure is settled here: OnSceneLoadFailed clears the
// name from the loading list, whether the root is absent or refuses the coroutine.
bool SceneMgr::StartOnRoot(engine::Routine routine, const std::string& sceneName) {
    GameMgr* root = GameMgr::instance().get();
    if (root == nullptr || !root->StartCoroutine(std::move(routine))) {
        DebugHelper::LogError("[SceneMgr] no root object to load scene " + sceneName + " on");
        OnSceneLoadFailed(sceneName);
        return false;
    }
    return true;
}

void SceneMgr::ActiveScene(const std::string& sceneName) {
    // The compared name is written by the OnActiveSceneChanged hook, not by this method.
    if (SameName(sceneName, mCurActiveSceneName)) {
        return;
    }
    const engine::Scene scene = LoadedScene(sceneName);
    if (!scene.isLoaded()) {
        DebugHelper::LogError("[SceneMgr.ActiveScene] scene " + sceneName + " is not loaded");
        return;
    }
    // The old scene is hidden before the switch; afterwards GetActiveScene would no longer return
    // it.
    SetSceneRootVisible(engine::SceneManager::GetActiveScene(), false);
    engine::SceneManager::SetActiveScene(scene);
    SetSceneRootVisible(scene, true);
}

void SceneMgr::RemoveAdditiveScene(const std::string& sceneName) {
    if (!IsLoadAdditiveScene(sceneName)) {
        return;
    }
    // The entry leaves the list before the unload, so OnSceneUnloaded finds nothing to erase but
    // still sends its event.
    UnloadScene(Take(mAddtivieScenes, sceneName));
}

void SceneMgr::RemoveAllAdditiveScene() {
    // The list is emptied first and the loop runs over the moved-out names, so an unload hook that
    // edits mAddtivieScenes cannot disturb the iteration.
    const std::vector<std::string> scenes = std::exchange(mAddtivieScenes, {});
    for (auto it = scenes.rbegin(); it != scenes.rend(); ++it) {
        UnloadScene(*it);
    }
}

void SceneMgr::NotifySceneLoaded(const std::string& sceneName) {
    EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_Scene_Loaded, sceneName));
}

bool SceneMgr::IsLoadingScene(const std::string& sceneName) const {
    return Contains(mLoadingScenes, sceneName);
}

bool SceneMgr::IsLoadAdditiveScene(const std::string& sceneName) const {
    return Contains(mAddtivieScenes, sceneName);
}

void SceneMgr::AddAddtiveScene(const std::string& sceneName) {
    // Keeps names unique in any letter case, which is why erasing a single entry is enough when a
    // scene goes.
    if (!IsLoadAdditiveScene(sceneName)) {
        mAddtivieScenes.push_back(sceneName);
    }
}

void SceneMgr::UnloadScene(const std::string& sceneName) {
    const engine::Scene scene = LoadedScene(sceneName);
    // Unloading by handle also serves a name in another letter case; a name with no loaded scene
    // goes to the engine as given.
    if (scene.IsValid()) {
        engine::SceneManager::UnloadSceneAsync(scene);
    } else {
        engine::SceneManager::UnloadSceneAsync(sceneName);
    }
}

void SceneMgr::SetSceneRootVisible(engine::Scene scene, bool vis) {
    for (engine::GameObject* root : scene.GetRootGameObjects()) {
        root->SetActive(vis);
    }
}

void SceneMgr::OnSceneLoaded(engine::Scene scene, engine::LoadSceneMode mode) {
    // The name as it was asked for, which the callers' notices carry.
    const std::string name = Take(mLoadingScenes, scene.name());
    isLoadingScene = false;
    const bool additive = mode == engine::LoadSceneMode::Additive;
    if (additive) {
        // Hidden before the notices go out: a listener may call ActiveScene at once, and hiding
        // later would undo its effect.
        SetSceneRootVisible(scene, false);
        AddAddtiveScene(name);
        EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_SubScene_Loaded, name));
    } else {
        MemoryUtil::ReleaseMemory();
        // Stored before the notice, so a listener that reads MainSceneName gets the new scene.
        mMainSceneName = name;
        NotifySceneLoaded(name);
    }
    // Lua comes last, when the lists are up to date and the event listeners have run.
    if (OnSceneLoadedLua.IsValid()) {
        (void)OnSceneLoadedLua.Call(SharedInstance(), additive, name);
    }
}

void SceneMgr::OnSceneUnloaded(engine::Scene scene) {
    const std::string name = scene.name();
    // An additive scene taken away by a main-scene load is no longer present.
    if (const auto it = Find(mAddtivieScenes, name); it != mAddtivieScenes.end()) {
        mAddtivieScenes.erase(it);
    }
    EventMgr::DispatchEvent(CoreEvent<std::string>(ECoreEventType::EID_Scene_Unloaded, name));
}

void SceneMgr::OnActiveSceneChanged(engine::Scene, engine::Scene newScene) {
    mCurActiveSceneName = newScene.name();
}

void SceneMgr::OnSceneLoadFailed(const std::string& sceneName) {
    DebugHelper::LogError("[SceneMgr] scene " + sceneName + " could not be loaded");
    Take(mLoadingScenes, sceneName);
    // Taken from the list because other loads may remain: with A and B loading, a failure of A
    // leaves the flag true, and a failure of B then clears it.
    isLoadingScene = !mLoadingScenes.empty();
}

} // namespace rpg
