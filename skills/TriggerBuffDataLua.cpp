// Trigger buffs as Lua holds them: handles, reached through an actor record's TriggerBuffs and
// DropBuffList. Their members are not part of the Lua surface.
#include "platform/lua/Class.h"
#include "skills/LuaRegistrations.h"
#include "skills/TriggerBuffData.h"

namespace rpg {

void RegisterTriggerBuffDataLua(luabind::State& state) {
    luabind::Class<TriggerBuffData>(state, "TriggerBuffData");
}

} // namespace rpg
