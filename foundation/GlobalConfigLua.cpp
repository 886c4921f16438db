// The global values as Lua sees them.
//
//     local speed = GlobalConfig.Instance:GetConfigIntValue(12)
//     local text = GlobalConfig.Instance:GetConfigStrValue(181)   -- nil when the table has none
#include "foundation/LuaRegistrations.h"
#include "foundation/GlobalConfig.h"
#include "foundation/SingletonLua.h"
#include "platform/lua/Class.h"

namespace rpg {

void RegisterGlobalConfigLua(luabind::State& state) {
    luabind::Class<GlobalConfig> cls(state, "GlobalConfig");
    AddSingletonAccessors(cls)
        .Constructor<>()
        .Method("GetConfigIntValue", &GlobalConfig::GetConfigIntValue)
        .Method("GetConfigFloatValue", &GlobalConfig::GetConfigFloatValue)
        .Method("GetConfigStrValue", &GlobalConfig::GetConfigStrValue);
}

} // namespace rpg
