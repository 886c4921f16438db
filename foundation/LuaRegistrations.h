// The Lua registrations of the foundation services, one per class or close family (<Class>Lua.cpp).
#pragma once

namespace luabind {
// The forward declaration is enough because the functions take the state by reference, so
// including this header does not pull in the Lua binding.
class State;
}

namespace rpg {

void RegisterCameraMgrLua(luabind::State& state);
void RegisterCommonToolLua(luabind::State& state);
void RegisterComponentBaseLua(luabind::State& state);
void RegisterConstantsLua(luabind::State& state);
void RegisterDateTimeUtilLua(luabind::State& state);
void RegisterDebugHelperLua(luabind::State& state);
void RegisterECoreEventTypeLua(luabind::State& state);
void RegisterFileUtilsLua(luabind::State& state);
void RegisterGlobalConfigLua(luabind::State& state);
void RegisterI18NLua(luabind::State& state);
// The class is LuaUInt32; the last "Lua" is the suffix these functions share, not part of the
// class name.
void RegisterLuaUInt32Lua(luabind::State& state);
void RegisterSceneObjectUtilsLua(luabind::State& state);
void RegisterStringUtilLua(luabind::State& state);
void RegisterTimerManagerLua(luabind::State& state);

} // namespace rpg
