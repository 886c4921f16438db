// GvGMark for Lua: shared with the actor record that carries it; ToJson gives the JSON text.
//
//     actor:SetPveMark(GvGMark.New(3, 2))
#include "actors/GvGMark.h"
#include "actors/JsonText.h"
#include "actors/LuaRegistrations.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

void RegisterGvGMarkLua(luabind::State& state) {
    using std::int32_t;
    luabind::Class<GvGMark>(state, "GvGMark")
        .Constructor<>()
        .Constructor<int32_t, int32_t>()
        .Field("m_nMarkid", &GvGMark::m_nMarkid)
        .Field("m_nMarkNum", &GvGMark::m_nMarkNum)
        .Method("ToJson", [](const GvGMark& m) { return internal::JsonToText(m.ToJson()); });
}

} // namespace rpg
