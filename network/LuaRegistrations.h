// The Lua registrations of the network client, one per class or close family (<Class>Lua.cpp).
#pragma once

namespace luabind {
class State;
}

namespace rpg {

void RegisterNetworkMgrLua(luabind::State& state);

} // namespace rpg
