#include "platform/engine/SceneManager.h"

#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <algorithm>

namespace engine {
namespace {

struct SceneData {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    std::vector<GameObject*> roots;
};

struct SceneState {
    std::vector<std::unique_ptr<SceneData>> scenes; // loaded, in load order; [0] is the surviving scene
    int nextHandle = 1;
    int active = 0;
    int surviving = 0;
    Event<Scene, LoadSceneMode> loaded;
    Event<Scene> unloaded;
    Event<Scene, Scene> activeChanged;
};

int AddSceneTo(SceneState& state, std::string name, std::string path, int buildIndex) {
    auto data = std::make_unique<SceneData>();
    data->handle = state.nextHandle++;
    data->name = std::move(name);
    data->path = std::move(path);
    data->buildIndex = buildIndex;
    const int handle = data->handle;
    state.scenes.push_back(std::move(data));
    return handle;
}

// Start-up state: the scene of surviving objects and an empty active scene.
void InitScenes(SceneState& state) {
    state.scenes.clear();
    state.surviving = AddSceneTo(state, "DontDestroyOnLoad", "", -1);
    state.active = AddSceneTo(state, "Untitled", "", -1);
}

SceneState& State() {
    static SceneState state;
    static const bool initialised = (InitScenes(state), true);
    (void)initialised;
    return state;
}

SceneData* FindData(int handle) {
    if (handle == 0) return nullptr;
    for (auto& scene : State().scenes)
        if (scene->handle == handle) return scene.get();
    return nullptr;
}

const std::string& EmptyText() {
    static const std::string empty;
    return empty;
}

int AddScene(std::string name, std::string path, int buildIndex) {
    return AddSceneTo(State(), std::move(name), std::move(path), buildIndex);
}

} // namespace

namespace internal {

void AddSceneRoot(int sceneHandle, GameObject* object) {
    if (SceneData* scene = FindData(sceneHandle)) scene->roots.push_back(object);
}

void RemoveSceneRoot(int sceneHandle, GameObject* object) {
    if (SceneData* scene = FindData(sceneHandle)) std::erase(scene->roots, object);
}

int ActiveSceneHandle() { return State().active; }
int DontDestroyOnLoadSceneHandle() { return State().surviving; }

void ResetScenes() {
    SceneState& state = State();
    state.loaded.Clear();
    state.unloaded.Clear();
    state.activeChanged.Clear();
    InitScenes(state);
}

} // namespace internal

bool Scene::IsValid() const noexcept { return FindData(m_handle) != nullptr; }
bool Scene::isLoaded() const noexcept { return IsValid(); }

const std::string& Scene::name() const noexcept {
    const SceneData* data = FindData(m_handle);
    return data != nullptr ? data->name : EmptyText();
}

const std::string& Scene::path() const noexcept {
    const SceneData* data = FindData(m_handle);
    return data != nullptr ? data->path : EmptyText();
}

int Scene::buildIndex() const noexcept {
    const SceneData* data = FindData(m_handle);
    return data != nullptr ? data->buildIndex : -1;
}

int Scene::rootCount() const noexcept {
    const SceneData* data = FindData(m_handle);
    return data != nullptr ? static_cast<int>(data->roots.size()) : 0;
}

std::vector<GameObject*> Scene::GetRootGameObjects() const {
    const SceneData* data = FindData(m_handle);
    return data != nullptr ? data->roots : std::vector<GameObject*>{};
}

int SceneManager::sceneCount() {
    const SceneState& state = State();
    return static_cast<int>(std::count_if(state.scenes.begin(), state.scenes.end(),
                                          [&](const auto& s) { return s->handle != state.surviving; }));
}

Scene SceneManager::GetSceneAt(int index) {
    const auto scenes = GetLoadedScenes(false);
    if (index < 0 || index >= static_cast<int>(scenes.size())) return Scene();
    return scenes[static_cast<std::size_t>(index)];
}

std::vector<Scene> SceneManager::GetLoadedScenes(bool includeSurviving) {
    const SceneState& state = State();
    std::vector<Scene> out;
    for (const auto& scene : state.scenes)
        if (includeSurviving || scene->handle != state.surviving) out.emplace_back(scene->handle);
    return out;
}

Scene SceneManager::GetActiveScene() { return Scene(State().active); }

bool SceneManager::SetActiveScene(Scene scene) {
    SceneState& state = State();
    if (!scene.IsValid() || scene.handle() == state.surviving) {
        Debug::LogError("SetActiveScene: the scene is not loaded");
        return false;
    }
    if (scene.handle() == state.active) return true;
    const Scene previous(state.active);
    state.active = scene.handle();
    state.activeChanged.Invoke(previous, scene);
    return true;
}

Scene SceneManager::GetSceneByName(std::string_view name) {
    for (const auto& scene : State().scenes)
        if (scene->name == name && scene->handle != State().surviving) return Scene(scene->handle);
    return Scene();
}

Scene SceneManager::GetSceneByPath(std::string_view path) {
    if (path.empty()) return Scene();
    for (const auto& scene : State().scenes)
        if (scene->path == path) return Scene(scene->handle);
    return Scene();
}

Scene SceneManager::CreateScene(std::string name) {
    if (name.empty() || GetSceneByName(name).IsValid()) {
        Debug::LogError("CreateScene: a scene needs a name that no loaded scene has ('" + name + "')");
        return Scene();
    }
    return Scene(AddScene(std::move(name), "", -1));
}

void SceneManager::MoveGameObjectToScene(GameObject* object, Scene scene) {
    if (object == nullptr || object->isPrefabAsset() || !scene.IsValid()) return;
    if (object->transform()->parent() != nullptr) {
        Debug::LogError("MoveGameObjectToScene: '" + object->name() + "' is not a root object");
        return;
    }
    GameObjectAccess::MoveToScene(object, scene.handle());
}

Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() { return State().loaded; }
Event<Scene>& SceneManager::sceneUnloaded() { return State().unloaded; }
Event<Scene, Scene>& SceneManager::activeSceneChanged() { return State().activeChanged; }

} // namespace engine
