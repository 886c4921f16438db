// The frame driver: forwards every frame, late frame and fixed step to the Lua side.
#pragma once

#include "platform/engine/Component.h"
#include "platform/lua/LuaFunction.h"

namespace luabind {

class State;

// Calls the globals Update(deltaTime, unscaledDeltaTime), LateUpdate() and
// FixedUpdate(fixedDeltaTime) that the state defines when it is bound, each call protected.
class LuaLooper : public engine::Component {
public:
    void Bind(State& state);
    // Stops forwarding; the functions' references are dropped.
    void Unbind() noexcept;

    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override { Unbind(); }

private:
    LuaFunction m_update;
    LuaFunction m_lateUpdate;
    LuaFunction m_fixedUpdate;
};

} // namespace luabind
