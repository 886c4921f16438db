// ValType for Lua: a value, copied when it crosses like Vector3.
//
//     local f = ValType.New(9, 20)   -- battle factor: enemy attack +20 %
//     f.val = f.val + 5
#include "actors/ValType.h"
#include "platform/lua/Class.h"
#include "skills/LuaRegistrations.h"

#include <cstdint>

namespace rpg {

void RegisterValTypeLua(luabind::State& state) {
    luabind::Class<ValType>(state, "ValType")
        .Constructor<std::int32_t, std::int32_t>()
        .Field("id", &ValType::id)
        .Field("val", &ValType::val);
}

} // namespace rpg
