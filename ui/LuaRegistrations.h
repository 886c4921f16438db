// The Lua registrations of the UI framework, one per class or close family (<Class>Lua.cpp).
#pragma once

namespace luabind {
class State;
}

namespace rpg {

void RegisterUIMgrLua(luabind::State& state);

} // namespace rpg
