// The one list of everything the system exposes to Lua.
#pragma once

namespace luabind {
class State;
}

namespace rpg {

// Registers every class, function and constant of the system in the state.
void RegisterAllLuaBindings(luabind::State& state);

// The application shell's own registrations; each other subsystem declares its own in its
// LuaRegistrations.h.
void RegisterEngineLua(luabind::State& state);
void RegisterGameMgrLua(luabind::State& state);
void RegisterLuaMgrLua(luabind::State& state);

} // namespace rpg
