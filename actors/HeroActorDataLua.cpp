// Hero records for Lua: a hero answers every ActorData member, and these of its own.
//
//     local hero = HeroActorData.New(1)
//     hero:Initialize(1, 5, nil)
//     hero:SetProfessionId(101, false)
//     local cloth = hero:GetBodyPartParam(BodyPart.Cloth)
#include "actors/HeroActorData.h"
#include "actors/LuaRegistrations.h"
#include "actors/ProfessionData.h"
#include "actors/RoleData.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

void RegisterHeroActorDataLua(luabind::State& state) {
    using H = HeroActorData;
    luabind::Class<H>(state, "HeroActorData")
        .Base<ActorData>()
        .Constructor<std::int32_t>()
        .Method("SetProfessionId", &H::SetProfessionId)
        .Method("SetFashionData", &H::SetFashionData)
        .Method("GetBodyPartParam", &H::GetBodyPartParam)
        .Property("BaseData", &H::BaseData)
        .Property("AttrData", &H::AttrData)
        .Property("ProfessionData", &H::ProfessionData)
        .Property("ProfessionId", &H::ProfessionId)
        .Property("PartResList", &H::PartResList)
        .Property("FashionData", &H::FashionData);
}

} // namespace rpg
