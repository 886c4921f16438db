// Loaded scenes, the active scene, and scene loading from JSON scene files.
#pragma once

#include "platform/engine/Event.h"
#include "platform/engine/Scene.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class AsyncOperation;
class GameObject;

enum class LoadSceneMode { Single, Additive };

class SceneManager {
public:
    // Loaded scenes, not counting the one that holds the objects surviving scene loads.
    [[nodiscard]] static int sceneCount();
    [[nodiscard]] static Scene GetSceneAt(int index);
    [[nodiscard]] static std::vector<Scene> GetLoadedScenes(bool includeSurviving = false);
    [[nodiscard]] static Scene GetActiveScene();
    // The scene must be loaded; the change is announced through activeSceneChanged.
    static bool SetActiveScene(Scene scene);
    [[nodiscard]] static Scene GetSceneByName(std::string_view name);
    [[nodiscard]] static Scene GetSceneByPath(std::string_view path);
    // An empty scene made by code, loaded additively.
    static Scene CreateScene(std::string name);
    // Only root objects move; they take their children with them.
    static void MoveGameObjectToScene(GameObject* object, Scene scene);

    // The host's list of scene files built into the application, in build-index order; a
    // scene's name is its file name without extension.
    static void SetBuildScenes(std::vector<std::string> files);
    [[nodiscard]] static int sceneCountInBuildSettings();
    [[nodiscard]] static std::string GetScenePathByBuildIndex(int buildIndex);

    // A scene by name or path, from an open bundle or else from the host's list. Single mode
    // first unloads every loaded scene (objects marked to survive scene loads stay) and makes
    // the new scene active. Synchronous loads finish inside the call. A scene that cannot be
    // found or read, or a malformed scene file, is logged and loads nothing: false, or a null
    // operation.
    static bool LoadScene(std::string_view sceneNameOrPath, LoadSceneMode mode = LoadSceneMode::Single);
    static bool LoadScene(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Progress reaches 0.5 at the end of the frame of the call; the scene is there at the end
    // of the next frame.
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(std::string_view sceneNameOrPath,
                                                          LoadSceneMode mode = LoadSceneMode::Single);
    static std::shared_ptr<AsyncOperation> LoadSceneAsync(int buildIndex, LoadSceneMode mode = LoadSceneMode::Single);
    // Done at the end of the frame. The last loaded scene cannot be unloaded (null, logged).
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(std::string_view sceneNameOrPath);
    static std::shared_ptr<AsyncOperation> UnloadSceneAsync(Scene scene);

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    static Event<Scene, Scene>& activeSceneChanged();
};

} // namespace engine
