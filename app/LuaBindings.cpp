#include "app/LuaBindings.h"

namespace rpg {

void RegisterAllLuaBindings(luabind::State& state)
{
    RegisterECoreEventTypeLua(state);
    RegisterTimerManagerLua(state);
}

} // namespace rpg
