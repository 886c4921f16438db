/*
 * Drives the engine's modules through one frame, and through reset, quit and shutdown, on behalf
 * of the host. It does little work itself: the order of its calls is what matters, since later
 * steps use what earlier ones left behind. Its own state is just the host's input handler and the
 * flag that quit has been announced, both cleared by a reset.
 */
#include "platform/engine/Engine.h"

#include "platform/engine/Application.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GC.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Input.h"
#include "platform/engine/Layers.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/engine/RenderSettings.h"
#include "platform/engine/Log.h"
#include "platform/engine/PlayerPrefs.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Screen.h"
#include "platform/engine/SystemInfo.h"
#include "platform/engine/Time.h"

#include <exception>
#include <string>

namespace engine {
namespace {

struct EngineState {
    std::function<void()> input;
    bool quit = false;
};

EngineState& State() {
    static EngineState state;
    return state;
}

void DeliverInput() {
    const auto& input = State().input;
    // Calling an empty std::function would throw and be logged as a failure in every frame.
    if (!input) return;
    try {
        input();
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Input delivery failed: ") + e.what());
    } catch (...) {
        Debug::LogException("Input delivery failed: unknown exception");
    }
}

} // namespace

void Engine::Reset() {
    // Routine bodies and pending operations may refer to objects: they go first.
    internal::ResetRoutines();
    internal::ResetAsyncOperations();
    internal::DestroyAllObjectsSilently();
    // The dispatch lists hold raw component pointers, so they are emptied once the objects are
    // destroyed.
    internal::ResetDispatch();
    internal::ResetObjectStore();
    internal::ResetScenes();
    internal::ResetBundles();
    AssetDatabase::Reset();
    Resources::Reset();
    internal::ResetTime();
    Application::Reset();
    QualitySettings::Reset();
    Screen::Reset();
    SystemInfo::Reset();
    Random::Reset();
    LayerMask::Reset();
    Tags::Reset();
    PlayerPrefs::Reset();
    Input::Reset();
    AudioListener::Reset();
    LightmapSettings::Reset();
    RenderSettings::Reset();
    GC::Reset();
    State() = EngineState{};
}

void Engine::RunFrame(float deltaTime) {
    // Held for the whole frame, so an object destroyed by a callback stays in memory until the
    // frame's walks are over.
    internal::BusyScope busy;
    // Comes first because routine waits compare against this frame's number and time.
    internal::AdvanceFrameTime(deltaTime);
    internal::RunPendingStarts();
    DeliverInput();
    internal::BeginInputFrame();
    while (internal::BeginFixedStep()) internal::DispatchFixedUpdate();
    internal::EndFixedSteps();
    internal::DispatchUpdate();
    internal::RunRoutinesAfterUpdate();
    internal::DispatchLateUpdate();

    internal::RunRoutinesAtEndOfFrame();
    // Follows both routine passes, so a routine waiting on an operation completed here goes on in
    // the next frame.
    internal::AdvanceAsyncOperations();
    internal::RunDueDeferredDestroys();
    // No dispatch walk is active at this point, so entries may move.
    internal::CompactDispatch();
    if (Application::IsQuitRequested()) Quit();
}

void Engine::Quit() {
    if (State().quit) return;
    // Set before the broadcast, so a quit handler that calls Quit again returns at once.
    State().quit = true;
    internal::BroadcastApplicationQuit();
}

bool Engine::HasQuit() noexcept {
    return State().quit;
}

void Engine::Shutdown() {
    internal::BusyScope busy;
    for (const Scene& scene : SceneManager::GetLoadedScenes(true))
        for (GameObject* root : scene.GetRootGameObjects()) Object::DestroyImmediate(root);
}

void Engine::SetApplicationFocus(bool hasFocus) {
    internal::BroadcastApplicationFocus(hasFocus);
}
void Engine::SetApplicationPause(bool paused) {
    internal::BroadcastApplicationPause(paused);
}
void Engine::SetInputHandler(std::function<void()> handler) {
    State().input = std::move(handler);
}

} // namespace engine
