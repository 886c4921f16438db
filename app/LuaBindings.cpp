#include "app/LuaBindings.h"

namespace rpg {

void RegisterAllLuaBindings(luabind::State& state)
{
    RegisterComponentBaseLua(state);
    RegisterConstantsLua(state);
    RegisterDateTimeUtilLua(state);
    RegisterDebugHelperLua(state);
    RegisterECoreEventTypeLua(state);
    RegisterFileUtilsLua(state);
    RegisterGameMgrLua(state);
    RegisterGlobalConfigLua(state);
    RegisterI18NLua(state);
    RegisterLuaUInt32Lua(state);
    RegisterResourceMgrLua(state);
    RegisterStringUtilLua(state);
    RegisterTimerManagerLua(state);
}

} // namespace rpg
