#include "app/LuaBindings.h"

namespace rpg {

void RegisterAllLuaBindings(luabind::State& state)
{
    RegisterConstantsLua(state);
    RegisterDebugHelperLua(state);
    RegisterECoreEventTypeLua(state);
    RegisterTimerManagerLua(state);
}

} // namespace rpg
