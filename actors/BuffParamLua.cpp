// BuffParam for Lua: a value, copied when it crosses. The constructors split the combined type
// (caster type × 100 + trigger type); ToJson gives the JSON text.
//
//     local b = BuffParam.New(12, 50, 300, 103)   -- type 3, caster type 1
//     b.funStr = "9:1"
#include "actors/BuffParam.h"
#include "actors/JsonText.h"
#include "actors/LuaRegistrations.h"
#include "platform/lua/Class.h"

#include <cstdint>
#include <string>

namespace rpg {

void RegisterBuffParamLua(luabind::State& state) {
    using std::int32_t;
    luabind::Class<BuffParam>(state, "BuffParam")
        .Constructor<>()
        .Constructor<int32_t, int32_t, int32_t, int32_t>()
        .Constructor<int32_t, int32_t, int32_t, int32_t, std::string>()
        .Constructor<int32_t, int32_t, int32_t, int32_t, int32_t, std::string>()
        .Field("buffId", &BuffParam::buffId)
        .Field("ratio", &BuffParam::ratio)
        .Field("cd", &BuffParam::cd)
        .Field("type", &BuffParam::type)
        .Field("casterType", &BuffParam::casterType)
        .Field("extendPara", &BuffParam::extendPara)
        .Field("funStr", &BuffParam::funStr)
        .Method("ToJson", [](const BuffParam& p) { return internal::JsonToText(p.ToJson()); });
}

} // namespace rpg
