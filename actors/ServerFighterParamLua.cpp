// ServerFighterParam for Lua: a fighter's life and skill points, shared by reference.
//
//     local p = ServerFighterParam.New(uid, 1200, 30, 0.8, 0.5)
#include "actors/LuaRegistrations.h"
#include "actors/ServerFighterParam.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

void RegisterServerFighterParamLua(luabind::State& state) {
    luabind::Class<ServerFighterParam>(state, "ServerFighterParam")
        .Constructor<>()
        .Constructor<std::int64_t, std::int32_t, std::int32_t, float, float>()
        .Field("uid", &ServerFighterParam::uid)
        .Field("hp", &ServerFighterParam::hp)
        .Field("sp", &ServerFighterParam::sp)
        .Field("hpPercent", &ServerFighterParam::hpPercent)
        .Field("spPercent", &ServerFighterParam::spPercent);
}

} // namespace rpg
