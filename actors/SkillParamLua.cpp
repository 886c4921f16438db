// SkillParam for Lua: a value, copied when it crosses; ToJson gives the JSON text.
//
//     local s = SkillParam.New(1001, 2)   -- rate 100
//     s.skillRate = 30
#include "actors/JsonText.h"
#include "actors/LuaRegistrations.h"
#include "actors/SkillParam.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

void RegisterSkillParamLua(luabind::State& state) {
    using std::int32_t;
    luabind::Class<SkillParam>(state, "SkillParam")
        .Constructor<>()
        .Constructor<int32_t, int32_t>()
        .Constructor<int32_t, int32_t, int32_t>()
        .Field("skillId", &SkillParam::skillId)
        .Field("skillLv", &SkillParam::skillLv)
        .Field("skillRate", &SkillParam::skillRate)
        .Method("ToJson", [](const SkillParam& p) { return internal::JsonToText(p.ToJson()); });
}

} // namespace rpg
