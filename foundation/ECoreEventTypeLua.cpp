// Lua reads every event id by name: ECoreEventType.EID_FIGHTER_HURT is 100.
#include "foundation/LuaRegistrations.h"
#include "foundation/ECoreEventType.h"
#include "platform/lua/Class.h"

namespace rpg {

void RegisterECoreEventTypeLua(luabind::State& state) {
    luabind::Class<ECoreEventType> cls(state, "ECoreEventType");
    for (const EventIdName& id : ECoreEventType::All()) {
        cls.Constant(id.name, id.value);
    }
}

} // namespace rpg
