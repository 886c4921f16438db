// The Lua registrations of skills, hits and buffs, one per class or close family (<Class>Lua.cpp).
#pragma once

namespace luabind {
class State;
}

namespace rpg {

void RegisterSkillManagerLua(luabind::State& state);
void RegisterTriggerBuffDataLua(luabind::State& state);
void RegisterValTypeLua(luabind::State& state);

} // namespace rpg
