// The Lua registrations of battle flow and levels, one per class or close family (<Class>Lua.cpp).
#pragma once

namespace luabind {
class State;
}

namespace rpg {

void RegisterBattleEndConditionLua(luabind::State& state);
void RegisterBattleModeLua(luabind::State& state);
// Battle manager and statistics
void RegisterBattleStatisticsLua(luabind::State& state);
void RegisterLuaBattleBridgeLua(luabind::State& state);

} // namespace rpg
