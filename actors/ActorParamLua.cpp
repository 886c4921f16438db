// ActorParam for Lua: the creation parameters of a hero or a fellow, shared by reference. The
// lists are Lua arrays of SkillParam and BuffParam values (nil for none).
//
//     local p = ActorParam.New()
//     p.uid, p.baseId, p.level, p.isRole = uid, 1, 12, true
//     p.skills = {SkillParam.New(1002, 3)}
#include "actors/ActorParam.h"
#include "actors/LuaRegistrations.h"
#include "platform/lua/Class.h"

namespace rpg {

void RegisterActorParamLua(luabind::State& state) {
    luabind::Class<ActorParam>(state, "ActorParam")
        .Constructor<>()
        .Field("uid", &ActorParam::uid)
        .Field("baseId", &ActorParam::baseId)
        .Field("level", &ActorParam::level)
        .Field("jobId", &ActorParam::jobId)
        .Field("petId", &ActorParam::petId)
        .Field("isMainRole", &ActorParam::isMainRole)
        .Field("isRole", &ActorParam::isRole)
        .Field("headFrameId", &ActorParam::headFrameId)
        .Field("strengthLevel", &ActorParam::strengthLevel)
        .Field("skills", &ActorParam::skills)
        .Field("buffs", &ActorParam::buffs)
        .Field("fashion", &ActorParam::fashion);
}

} // namespace rpg
