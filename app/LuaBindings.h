// The one list of everything the system exposes to Lua.
#pragma once

namespace luabind {
class State;
}

namespace rpg {

// Registers every class, function and constant of the system in the state.
void RegisterAllLuaBindings(luabind::State& state);

// One registration per class or close family, each defined beside its class (<Class>Lua.cpp).
void RegisterCameraMgrLua(luabind::State& state);
void RegisterCommonToolLua(luabind::State& state);
void RegisterComponentBaseLua(luabind::State& state);
void RegisterConstantsLua(luabind::State& state);
void RegisterDateTimeUtilLua(luabind::State& state);
void RegisterDebugHelperLua(luabind::State& state);
void RegisterECoreEventTypeLua(luabind::State& state);
void RegisterEngineLua(luabind::State& state);
void RegisterFileUtilsLua(luabind::State& state);
void RegisterGameMgrLua(luabind::State& state);
void RegisterGlobalConfigLua(luabind::State& state);
void RegisterI18NLua(luabind::State& state);
void RegisterLuaMgrLua(luabind::State& state);
void RegisterLuaUInt32Lua(luabind::State& state);
void RegisterResourceMgrLua(luabind::State& state);
void RegisterMusicMgrLua(luabind::State& state);
void RegisterSceneMgrLua(luabind::State& state);
void RegisterSceneObjectUtilsLua(luabind::State& state);
void RegisterStringUtilLua(luabind::State& state);
void RegisterTimerManagerLua(luabind::State& state);
void RegisterUIMgrLua(luabind::State& state);

} // namespace rpg
