/*
 * Keeps the table of loaded scenes behind the integer handles that Scene carries, and loads,
 * switches and unloads them. A load first finds and parses its text in FindAndParse, so a failure
 * there leaves the loaded scenes untouched; LoadParsed then registers the scene, builds its
 * objects and raises the event. An async load parses at once and leaves LoadParsed to an
 * operation's Advance, and an async unload leaves UnloadNow to one in the same way. They share the
 * one SceneState from State(), where handle 0 stands for no scene and the surviving scene is left
 * out of counts, single loads and unloads.
 */
#include "platform/engine/SceneManager.h"

#include "platform/engine/Asset.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectFile.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <optional>

namespace engine {
namespace {

// What a scene handle resolves to. A scene counts as loaded for as long as its entry exists, since
// Scene::IsValid only asks whether FindData finds one.
struct SceneData {
    int handle = 0;
    std::string name;
    std::string path;
    int buildIndex = -1;
    std::vector<GameObject*> roots;
};

struct SceneState {
    // Held by pointer so a SceneData* from FindData stays good when another scene is added and the
    // vector grows.
    std::vector<std::unique_ptr<SceneData>> scenes; // loaded, in load order; [0] is the surviving scene
    std::vector<std::string> buildScenes;
    int nextHandle = 1;
    // 0 while there is no active scene, as in the middle of a single load.
    int active = 0;
    int surviving = 0;
    Event<Scene, LoadSceneMode> loaded;
    Event<Scene> unloaded;
    Event<Scene, Scene> activeChanged;
};

// Takes the state as an argument because InitScenes runs while State() is still initialising its
// statics, when calling State() again would re-enter that initialisation.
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
    // nextHandle is left running, so handles from before a reset do not match the new scenes: the
    // first start gives 1 and 2, a reset right after gives 3 and 4.
    state.scenes.clear();
    state.surviving = AddSceneTo(state, "DontDestroyOnLoad", "", -1);
    state.active = AddSceneTo(state, "Untitled", "", -1);
}

SceneState& State() {
    static SceneState state;
    // The second static exists for its initialiser: it runs InitScenes once, on the first call.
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

int ActiveSceneHandle() {
    return State().active;
}
int DontDestroyOnLoadSceneHandle() {
    return State().surviving;
}

// Handlers are cleared before the scenes are rebuilt. InitScenes drops the SceneData entries with
// their root lists; it does not destroy the objects in them.
void ResetScenes() {
    SceneState& state = State();
    state.buildScenes.clear();
    state.loaded.Clear();
    state.unloaded.Clear();
    state.activeChanged.Clear();
    InitScenes(state);
}

} // namespace internal

bool Scene::IsValid() const noexcept {
    return FindData(m_handle) != nullptr;
}
bool Scene::isLoaded() const noexcept {
    return IsValid();
}

// The reference points into the scene's own data, so copy the text if it must outlive an unload.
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

Scene SceneManager::GetActiveScene() {
    return Scene(State().active);
}

bool SceneManager::SetActiveScene(Scene scene) {
    SceneState& state = State();
    if (!scene.IsValid() || scene.handle() == state.surviving) {
        Debug::LogError("SetActiveScene: the scene is not loaded");
        return false;
    }
    if (scene.handle() == state.active) return true;
    const Scene previous(state.active);
    // Set before the event, so a handler calling GetActiveScene gets the new scene.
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
    // Scenes made by code have an empty path, so an empty query would otherwise match one of them.
    if (path.empty()) return Scene();
    for (const auto& scene : State().scenes)
        if (scene->path == path) return Scene(scene->handle);
    return Scene();
}

// The new scene is only registered: it does not become active and sceneLoaded is not raised.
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

// Loading.

namespace {

struct SceneSource {
    std::string name;
    std::string path;
    int buildIndex = -1;
    std::vector<internal::ObjectDesc> objects;
};

// Open bundles are asked first, then the host's list by full path or bare asset name, the earliest
// entry winning. buildIndex stays -1 for a bundled scene; in the list branch, -1 after the loop
// means nothing matched. Errors are logged here, so callers just pass the failure on.
std::optional<SceneSource> FindAndParse(std::string_view nameOrPath) {
    SceneSource source;
    std::string text;
    std::string bundledPath;
    if (auto bundled = internal::FindBundledScene(nameOrPath, &bundledPath)) {
        text = std::move(*bundled);
        source.path = bundledPath;
        source.name = internal::AssetNameOf(bundledPath);
    } else {
        const auto& list = State().buildScenes;
        for (std::size_t i = 0; i < list.size(); ++i)
            if (list[i] == nameOrPath || internal::AssetNameOf(list[i]) == nameOrPath) {
                source.buildIndex = static_cast<int>(i);
                source.path = list[i];
                source.name = internal::AssetNameOf(list[i]);
                break;
            }
        if (source.buildIndex < 0) {
            Debug::LogError("Scene '" + std::string(nameOrPath) +
                            "' cannot be loaded: it is neither in the host's scene list nor in an open bundle");
            return std::nullopt;
        }
        std::string error;
        auto read = Files::ReadAllText(source.path, &error);
        if (!read) {
            Debug::LogError("Scene '" + source.name + "' cannot be loaded: " + error);
            return std::nullopt;
        }
        text = std::move(*read);
    }
    std::string error;
    auto objects = internal::ParseSceneText(text, source.path, &error);
    if (!objects) {
        Debug::LogError("Scene '" + source.name + "' cannot be loaded: " + error);
        return std::nullopt;
    }
    source.objects = std::move(*objects);
    return source;
}

// Destroys the scene's objects, announces the unload while the scene still answers its name,
// then forgets it.
void UnloadNow(int handle) {
    SceneState& state = State();
    internal::BusyScope busy;
    // Objects made by destroy callbacks land in the scene again; a few rounds clear them.
    for (int round = 0; round < 8; ++round) {
        SceneData* data = FindData(handle);
        if (data == nullptr || data->roots.empty()) break;
        // Copied because destroying objects can change the live root list during the loop.
        const std::vector<GameObject*> roots = data->roots;
        for (GameObject* root : roots) Object::DestroyImmediate(root);
    }
    state.unloaded.Invoke(Scene(handle));
    std::erase_if(state.scenes, [handle](const auto& s) { return s->handle == handle; });
    if (state.active == handle) {
        // Cleared first, so activeChanged handlers get the empty Scene as the previous one. The
        // next active scene is the earliest loaded one left; with none left, active stays 0.
        state.active = 0;
        for (const auto& scene : state.scenes)
            if (scene->handle != state.surviving) {
                SceneManager::SetActiveScene(Scene(scene->handle));
                break;
            }
    }
}

void LoadParsed(SceneSource source, LoadSceneMode mode) {
    SceneState& state = State();
    internal::BusyScope busy;
    // Kept for the event below. After a single load it names a scene already unloaded, so the
    // handler's previous scene is no longer valid.
    int previousActive = state.active;
    if (mode == LoadSceneMode::Single) {
        // No scene that is about to go becomes active on the way.
        state.active = 0;
        // Handles are collected first because UnloadNow erases from state.scenes, which would
        // break this iteration.
        std::vector<int> handles;
        for (const auto& scene : state.scenes)
            if (scene->handle != state.surviving) handles.push_back(scene->handle);
        for (int handle : handles) UnloadNow(handle);
    }
    const int handle = AddScene(source.name, source.path, source.buildIndex);
    // True after a single load, or when no scene was active; otherwise an additive load leaves the
    // active scene as it is. The switch comes before BuildObjects, so ActiveSceneHandle already
    // gives the new scene while objects are built.
    if (state.active == 0) {
        state.active = handle;
        state.activeChanged.Invoke(Scene(previousActive), Scene(handle));
    }
    internal::BuildObjects(source.objects, handle, false, source.path);
    // The scene may have been unloaded while its objects were built; then loaded is not raised.
    if (FindData(handle) != nullptr) state.loaded.Invoke(Scene(handle), mode);
}

class SceneLoadOperation final : public AsyncOperation {
public:
    SceneLoadOperation(SceneSource source, LoadSceneMode mode) : m_source(std::move(source)), m_mode(mode) {}

protected:
    bool Advance() override {
        // m_frames counts calls: the first reports 0.5 and waits, the second loads. m_source is
        // moved out there, so the load can run just once.
        if (++m_frames < 2) {
            set_progress(0.5f);
            return false;
        }
        LoadParsed(std::move(m_source), m_mode);
        return true;
    }

private:
    SceneSource m_source;
    LoadSceneMode m_mode;
    int m_frames = 0;
};

class SceneUnloadOperation final : public AsyncOperation {
public:
    explicit SceneUnloadOperation(int handle) : m_handle(handle) {}

protected:
    bool Advance() override {
        // The scene may have gone between the request and this call, for example through a single
        // load.
        if (FindData(m_handle) != nullptr) UnloadNow(m_handle);
        return true;
    }

private:
    int m_handle;
};

} // namespace

void SceneManager::SetBuildScenes(std::vector<std::string> files) {
    State().buildScenes = std::move(files);
}

int SceneManager::sceneCountInBuildSettings() {
    return static_cast<int>(State().buildScenes.size());
}

std::string SceneManager::GetScenePathByBuildIndex(int buildIndex) {
    const auto& list = State().buildScenes;
    // An empty result means no such index; the int overloads of LoadScene and LoadSceneAsync rely
    // on that.
    if (buildIndex < 0 || buildIndex >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(buildIndex)];
}

bool SceneManager::LoadScene(std::string_view sceneNameOrPath, LoadSceneMode mode) {
    auto source = FindAndParse(sceneNameOrPath);
    if (!source) return false;
    LoadParsed(std::move(*source), mode);
    return true;
}

bool SceneManager::LoadScene(int buildIndex, LoadSceneMode mode) {
    const std::string path = GetScenePathByBuildIndex(buildIndex);
    if (path.empty()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " cannot be loaded: no such scene");
        return false;
    }
    return LoadScene(path, mode);
}

// The text is read and parsed here, in the call itself; null means that failed, and no operation
// is started.
std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(std::string_view sceneNameOrPath, LoadSceneMode mode) {
    auto source = FindAndParse(sceneNameOrPath);
    if (!source) return nullptr;
    auto operation = std::make_shared<SceneLoadOperation>(std::move(*source), mode);
    internal::StartAsyncOperation(operation);
    return operation;
}

std::shared_ptr<AsyncOperation> SceneManager::LoadSceneAsync(int buildIndex, LoadSceneMode mode) {
    const std::string path = GetScenePathByBuildIndex(buildIndex);
    if (path.empty()) {
        Debug::LogError("Scene with build index " + std::to_string(buildIndex) + " cannot be loaded: no such scene");
        return nullptr;
    }
    return LoadSceneAsync(path, mode);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(std::string_view sceneNameOrPath) {
    Scene scene = GetSceneByName(sceneNameOrPath);
    // The name is tried before the path. If neither matches, the empty Scene goes on to the other
    // overload, which logs the error.
    if (!scene.IsValid()) scene = GetSceneByPath(sceneNameOrPath);
    return UnloadSceneAsync(scene);
}

std::shared_ptr<AsyncOperation> SceneManager::UnloadSceneAsync(Scene scene) {
    if (!scene.IsValid() || scene.handle() == State().surviving) {
        Debug::LogError("UnloadSceneAsync: the scene is not loaded");
        return nullptr;
    }
    // sceneCount leaves out the surviving scene, so at least two ordinary scenes must be loaded at
    // the time of the request.
    if (sceneCount() <= 1) {
        Debug::LogError("UnloadSceneAsync: '" + scene.name() + "' is the last loaded scene and cannot be unloaded");
        return nullptr;
    }
    auto operation = std::make_shared<SceneUnloadOperation>(scene.handle());
    internal::StartAsyncOperation(operation);
    return operation;
}

// Handlers live in the shared state and are dropped by ResetScenes, so they must be added again
// after it.
Event<Scene, LoadSceneMode>& SceneManager::sceneLoaded() {
    return State().loaded;
}
Event<Scene>& SceneManager::sceneUnloaded() {
    return State().unloaded;
}
Event<Scene, Scene>& SceneManager::activeSceneChanged() {
    return State().activeChanged;
}

} // namespace engine
