// CastSkillData for Lua: the display state of an actor's first skill, shared by reference with
// the record (ActorData.CastSkillParam) and the battle screens.
#include "actors/CastSkillData.h"
#include "actors/LuaRegistrations.h"
#include "platform/lua/Class.h"

namespace rpg {

void RegisterCastSkillDataLua(luabind::State& state) {
    luabind::Class<CastSkillData>(state, "CastSkillData")
        .Constructor<>()
        .Field("actorId", &CastSkillData::actorId)
        .Field("teamSide", &CastSkillData::teamSide)
        .Field("isBoss", &CastSkillData::isBoss)
        .Field("skillId", &CastSkillData::skillId)
        .Field("skillIcon", &CastSkillData::skillIcon)
        .Field("cdTime", &CastSkillData::cdTime)
        .Field("IsForbidden", &CastSkillData::IsForbidden)
        .Field("IsEnhance", &CastSkillData::IsEnhance)
        .Field("IsCasting", &CastSkillData::IsCasting);
}

} // namespace rpg
