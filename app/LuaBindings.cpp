#include "app/LuaBindings.h"

namespace rpg {

void RegisterAllLuaBindings(luabind::State& state)
{
    RegisterComponentBaseLua(state);
    RegisterConstantsLua(state);
    RegisterDebugHelperLua(state);
    RegisterECoreEventTypeLua(state);
    RegisterGameMgrLua(state);
    RegisterTimerManagerLua(state);
}

} // namespace rpg
