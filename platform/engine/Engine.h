// The frame loop and the engine-wide state, driven by the host and by tests.
#pragma once

#include <functional>

namespace engine {

class Engine {
public:
    // Everything back to its start-up state: objects freed without callbacks, scenes, time,
    // routines, operations and host-set settings cleared. Registered component types stay.
    static void Reset();

    // One frame, in this order: starts of new components, input (the handler, then the queued
    // key changes), fixed steps, frame callbacks
    // (in component creation order), routines, late frame callbacks, and the end of frame
    // (routines waiting for it, completions of asynchronous operations, deferred destroys,
    // a requested application quit).
    static void RunFrame(float deltaTime);

    // Runs every component's quit handler once; afterwards HasQuit is true. The frame loop
    // calls it at the end of a frame in which Application::Quit was called.
    static void Quit();
    [[nodiscard]] static bool HasQuit() noexcept;
    // Destroys every object, with callbacks; the host calls it after its last frame.
    static void Shutdown();

    static void SetApplicationFocus(bool hasFocus);
    static void SetApplicationPause(bool paused);

    // Called in the input step of every frame; the default delivers nothing.
    static void SetInputHandler(std::function<void()> handler);
};

} // namespace engine
