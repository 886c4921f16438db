// Hooks the engine's modules use on each other; not part of the engine's surface.
#pragma once

#include <cstdint>
#include <exception>
#include <string>

namespace engine {
class Object;
class Component;
class GameObject;
} // namespace engine

namespace engine::internal {

// While any scope is open, released objects are kept in memory: a callback may still be
// running on them. The outermost scope frees them when it closes.
class BusyScope {
public:
    BusyScope() noexcept;
    ~BusyScope();
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;
};

// Objects.
void FreeReleasedObjects();
void DestroyAllObjectsSilently(); // engine reset: no callbacks
void ResetObjectStore();
void QueueDeferredDestroy(Object* object, float delay);
void RunDueDeferredDestroys();
void ForEachLiveObject(void (*visit)(Object*, void*), void* context);

// Component dispatch lists (frame order and creation order).
void RegisterForDispatch(Component* component);
void UnregisterFromDispatch(Component* component);
void QueueStart(Component* component);
void RunPendingStarts();
void DispatchFixedUpdate();
void DispatchUpdate();
void DispatchLateUpdate();
void CompactDispatch();
void BroadcastApplicationFocus(bool hasFocus);
void BroadcastApplicationPause(bool paused);
void BroadcastApplicationQuit();
void ResetDispatch();

// Routines.
void StopRoutinesOf(Component* owner);
void ResetRoutines();
void RunRoutinesAfterUpdate();
void RunRoutinesAtEndOfFrame();

// Asynchronous operations.
void AdvanceAsyncOperations();
void ResetAsyncOperations();

// Scenes: every live, non-template game object is in exactly one scene.
void AddSceneRoot(int sceneHandle, GameObject* object);
void RemoveSceneRoot(int sceneHandle, GameObject* object);
int ActiveSceneHandle();
int DontDestroyOnLoadSceneHandle();
void ResetScenes();

// Frame time, driven by the frame loop.
void AdvanceFrameTime(float unscaledDeltaTime);
bool BeginFixedStep(); // true while another fixed step is due this frame
void EndFixedSteps();
void ResetTime();

// The registered type name, else the demangled C++ name.
std::string TypeNameOf(const Component& component);

// Callbacks are isolated: a throwing callback is logged and the walk goes on.
void LogCallbackFailure(const Component& component, const char* callback, const char* what);

template <class Fn> void Guarded(const Component& component, const char* callback, Fn&& fn) noexcept {
    try {
        fn();
    } catch (const std::exception& e) {
        LogCallbackFailure(component, callback, e.what());
    } catch (...) {
        LogCallbackFailure(component, callback, "unknown exception");
    }
}

} // namespace engine::internal

namespace engine {

// Reaches the private state of components for the engine's own modules.
struct ComponentAccess {
    static void RoutineStarted(Component& component) noexcept;
    static void RoutineEnded(Component& component) noexcept;
    static bool HasRoutines(const Component& component) noexcept;
    // Before the component is woken: no callbacks.
    static void SetEnabledQuietly(Component& component, bool enabled) noexcept;
};

// Reaches the private state of game objects for the engine's own modules.
struct GameObjectAccess {
    // A new object, either in the given scene or as a prefab asset (no scene, no callbacks).
    static GameObject* CreateIn(std::string name, int sceneHandle, bool prefabAsset);
    static void MoveToScene(GameObject* root, int sceneHandle);
    // Adds without waking: the caller sets properties first, then calls Wake.
    static Component* AttachUnawoken(GameObject* object, Component* component);
    static void SetActiveSelfQuietly(GameObject* object, bool active);
    static int SceneHandleOf(const GameObject* object);
    // Awake for every attached component of the tree, then OnEnable where active.
    static void WakeTree(GameObject* root);
};

} // namespace engine
