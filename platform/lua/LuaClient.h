// The client component: creates the Lua state when it wakes, runs the start-up steps, and
// tears everything down when it is destroyed.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/lua/FileLoader.h"
#include "platform/lua/LuaLooper.h"
#include "platform/lua/State.h"

#include <memory>

namespace luabind {

// A registration function for host classes. Every client's Bind runs all of them, in the order
// they were added, so each class is registered in one place.
using BindFunction = void (*)(State& state);
void AddBindFunction(BindFunction bind);
void ClearBindFunctions();

// Start-up when it wakes: it becomes the process-wide client; InitLoader; a new state;
// OpenLibs; the stack emptied; Bind; LoadLuaFiles (which goes on to OnLoadFinished); then the
// scene-loaded handler is registered. Derived clients override the steps they need.
class LuaClient : public engine::Component {
public:
    LuaClient() = default;
    ~LuaClient() override;
    [[nodiscard]] static LuaClient* Instance() noexcept { return s_instance.get(); }

    [[nodiscard]] State* luaState() const noexcept { return m_state.get(); }
    [[nodiscard]] FileLoader* loader() const noexcept { return m_loader.get(); }
    [[nodiscard]] LuaLooper* looper() const noexcept { return m_looper.get(); }

    void Awake() override;
    void OnDestroy() override { Destroy(); }

protected:
    // The start-up steps, in the order of their virtual slots.
    virtual std::unique_ptr<FileLoader> InitLoader();
    // Goes straight on to OnLoadFinished.
    virtual void LoadLuaFiles();
    // The native modules, in the order of kModuleOrder.
    virtual void OpenLibs();
    // The main script's entry: starts the frame driver, then the global "Main" when defined.
    virtual void CallMain();
    // Runs "Main.lua", then CallMain.
    virtual void StartMain();
    // Every BindFunction, and the delegate table made fresh.
    virtual void Bind();
    // Starts the state (the base script runs), then StartMain.
    virtual void OnLoadFinished();
    // Tear-down: the scene-loaded handler removed; the global "OnApplicationQuit" called when
    // it exists; the frame driver destroyed; the state closed; the client instance forgotten.
    virtual void Destroy();

    // Adds the frame driver on this object, bound to the state.
    void StartLooper();

private:
    void OnSceneLoaded();
    void RemoveSceneHandler() noexcept;

    static inline engine::Ref<LuaClient> s_instance;
    std::unique_ptr<FileLoader> m_loader;
    std::unique_ptr<State> m_state;
    engine::Ref<LuaLooper> m_looper;
    int m_sceneHandler = 0;
};

} // namespace luabind
