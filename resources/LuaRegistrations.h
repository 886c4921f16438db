// The Lua registrations of the resources, scenes and audio, one per class or close family (<Class>Lua.cpp).
#pragma once

namespace luabind {
class State;
}

namespace rpg {

void RegisterResourceMgrLua(luabind::State& state);
void RegisterMusicMgrLua(luabind::State& state);
void RegisterSceneMgrLua(luabind::State& state);

} // namespace rpg
