// Fellow records for Lua: a fellow answers every ActorData member, and these of its own.
//
//     local fellow = FellowActorData.New(301)
//     fellow:Initialize(301, 10, nil)
//     fellow:SetStep(2)
#include "actors/FellowActorData.h"
#include "actors/FellowData.h"
#include "actors/LuaRegistrations.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

void RegisterFellowActorDataLua(luabind::State& state) {
    using F = FellowActorData;
    luabind::Class<F>(state, "FellowActorData")
        .Base<ActorData>()
        .Constructor<std::int32_t>()
        .Method("SetStep", &F::SetStep)
        .Property("BaseData", &F::BaseData)
        .Property("Step", &F::Step);
}

} // namespace rpg
