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

    static Event<Scene, LoadSceneMode>& sceneLoaded();
    static Event<Scene>& sceneUnloaded();
    static Event<Scene, Scene>& activeSceneChanged();
};

} // namespace engine
