// Pet records for Lua: a pet answers every ActorData member, and these of its own. A pet boss
// has no class of its own here: Lua makes it through ActorDataMgr and reaches it as a pet.
//
//     local pet = PetActorData.New(501)
//     pet:Initialize(501, 10, nil)
//     pet:SetStep(1)
#include "actors/LuaRegistrations.h"
#include "actors/PetActorData.h"
#include "actors/PetBaseData.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

void RegisterPetActorDataLua(luabind::State& state) {
    using P = PetActorData;
    luabind::Class<P>(state, "PetActorData")
        .Base<ActorData>()
        .Constructor<std::int32_t>()
        .Method("SetStep", &P::SetStep)
        .Property("Step", &P::Step)
        .Property("BaseData", &P::BaseData);
}

} // namespace rpg
