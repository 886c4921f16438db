/*
 * Runs one Lua state for the life of an engine component. Awake prepares loader, state, modules
 * and host classes before LoadLuaFiles, whose chain of virtual steps starts the state, runs
 * Main.lua, attaches the frame driver and calls Main. Destroy works back from there while the
 * state is still open, then closes it. Bind functions live in a process-wide list behind a mutex.
 */
#include "platform/lua/LuaClient.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/SceneManager.h"
#include "platform/lua/Modules.h"

#include <mutex>
#include <vector>

namespace luabind {
namespace {

std::mutex g_bindLock;
// Built on first use, so a registration made during static initialisation finds the list ready.
std::vector<BindFunction>& BindFunctions() {
    static std::vector<BindFunction> functions;
    return functions;
}

} // namespace

void AddBindFunction(BindFunction bind) {
    std::lock_guard lock(g_bindLock);
    BindFunctions().push_back(bind);
}

void ClearBindFunctions() {
    std::lock_guard lock(g_bindLock);
    BindFunctions().clear();
}

void LuaClient::Awake() {
    s_instance = this;
    m_loader = InitLoader();
    m_state = std::make_unique<State>();
    OpenLibs();
    if (lua_State* L = m_state->L()) lua_settop(L, 0);
    Bind();
    LoadLuaFiles();
    m_sceneHandler =
        engine::SceneManager::sceneLoaded().Add([this](engine::Scene, engine::LoadSceneMode) { OnSceneLoaded(); });
}

std::unique_ptr<FileLoader> LuaClient::InitLoader() {
    return std::make_unique<FileLoader>();
}

void LuaClient::LoadLuaFiles() {
    OnLoadFinished();
}

void LuaClient::OpenLibs() {
    (void)OpenModules(*m_state);
}

void LuaClient::CallMain() {
    // The looper takes the frame functions here, so Main.lua must define them at load; ones that
    // Main itself defines come too late.
    StartLooper();
    if (LuaFunction main = m_state->GetFunction("Main", false); main.IsValid()) (void)main.Call();
}

void LuaClient::StartMain() {
    if (m_state->DoFile("Main.lua").ok()) CallMain();
}

void LuaClient::Bind() {
    std::vector<BindFunction> functions;
    {
        std::lock_guard lock(g_bindLock);
        // Copied so that a bind function may add another without locking the mutex twice.
        functions = BindFunctions();
    }
    for (BindFunction bind : functions) bind(*m_state);
    m_state->RefreshDelegates();
}

void LuaClient::OnLoadFinished() {
    (void)m_state->Start();
    StartMain();
}

void LuaClient::StartLooper() {
    if (!m_state || !m_state->IsOpen()) return;
    LuaLooper* looper = m_looper.get();
    if (looper == nullptr) looper = gameObject()->AddComponent<LuaLooper>();
    if (looper == nullptr) return;
    looper->Bind(*m_state);
    m_looper = looper;
}

void LuaClient::OnSceneLoaded() {
    if (m_state) m_state->RefreshDelegates();
}

// An engine reset frees components without their destroy callback.
LuaClient::~LuaClient() {
    RemoveSceneHandler();
}

void LuaClient::RemoveSceneHandler() noexcept {
    // Zero means no handler, which makes the second call, from the destructor after Destroy, do
    // nothing.
    if (m_sceneHandler == 0) return;
    engine::SceneManager::sceneLoaded().Remove(m_sceneHandler);
    m_sceneHandler = 0;
}

void LuaClient::Destroy() {
    RemoveSceneHandler();
    if (m_state && m_state->IsOpen()) {
        if (LuaFunction quit = m_state->GetFunction("OnApplicationQuit", false); quit.IsValid()) (void)quit.Call();
    }
    if (LuaLooper* looper = m_looper.get()) {
        looper->Unbind();
        engine::Object::Destroy(looper);
    }
    m_looper.reset();
    if (m_state) {
        m_state->Close();
        m_state.reset();
    }
    m_loader.reset();
    // A client that woke later may have taken the place; it is left alone.
    if (s_instance.get() == this) s_instance.reset();
}

} // namespace luabind
