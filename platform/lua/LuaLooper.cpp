/*
 * Passes the engine's frame callbacks on to Lua functions. Bind looks them up once and keeps
 * handles, so a global reassigned later is not noticed until Bind runs again. Globals that gave no
 * valid handle are skipped, and Unbind makes the callbacks do nothing.
 */
#include "platform/lua/LuaLooper.h"

#include "platform/engine/Time.h"
#include "platform/lua/State.h"

namespace luabind {

void LuaLooper::Bind(State& state) {
    m_update = state.GetFunction("Update", false);
    m_lateUpdate = state.GetFunction("LateUpdate", false);
    m_fixedUpdate = state.GetFunction("FixedUpdate", false);
}

void LuaLooper::Unbind() noexcept {
    m_update.Release();
    m_lateUpdate.Release();
    m_fixedUpdate.Release();
}

// A handle whose state has closed is skipped quietly: the client is going away.
void LuaLooper::Update() {
    if (m_update.IsValid()) (void)m_update.Call(engine::Time::deltaTime(), engine::Time::unscaledDeltaTime());
}

void LuaLooper::LateUpdate() {
    if (m_lateUpdate.IsValid()) (void)m_lateUpdate.Call();
}

void LuaLooper::FixedUpdate() {
    if (m_fixedUpdate.IsValid()) (void)m_fixedUpdate.Call(engine::Time::fixedDeltaTime());
}

} // namespace luabind
