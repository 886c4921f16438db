// An actor's avatar row for Lua, reached through ActorData.AvatarData: read-only.
#include "actors/AvatarData.h"
#include "actors/LuaRegistrations.h"
#include "platform/lua/Class.h"

namespace rpg {

// No constructor is bound, and Dispose and mbDisposed get no entry, so through this class scripts
// can neither build a record nor release its contents. A script can test valid to tell a loaded
// row from a failed one, whose fields, id included, stand at their defaults.
void RegisterAvatarDataLua(luabind::State& state) {
    // The four sounds go through their const accessors, which gives them Lua names without the
    // member prefix. A field added to AvatarData reaches scripts only once it is listed in this
    // chain.
    luabind::Class<AvatarData>(state, "AvatarData")
        .ReadOnlyField("id", &AvatarData::id)
        .ReadOnlyField("bloodBarPos", &AvatarData::bloodBarPos)
        .ReadOnlyField("skillNamePos", &AvatarData::skillNamePos)
        .ReadOnlyField("hurtPos", &AvatarData::hurtPos)
        .ReadOnlyField("crazyPos", &AvatarData::crazyPos)
        .ReadOnlyField("buffIconPos", &AvatarData::buffIconPos)
        .ReadOnlyField("buffTextPos", &AvatarData::buffTextPos)
        .ReadOnlyField("rot", &AvatarData::rot)
        .ReadOnlyField("offset", &AvatarData::offset)
        .ReadOnlyField("templateName", &AvatarData::templateName)
        .ReadOnlyField("scale", &AvatarData::scale)
        .ReadOnlyField("bodyTexture", &AvatarData::bodyTexture)
        .ReadOnlyField("headTexture", &AvatarData::headTexture)
        .ReadOnlyField("leftWeapon", &AvatarData::leftWeapon)
        .ReadOnlyField("rightWeapon", &AvatarData::rightWeapon)
        .ReadOnlyField("initEffects", &AvatarData::initEffects)
        .ReadOnlyField("leftWeaponNode", &AvatarData::leftWeaponNode)
        .ReadOnlyField("rightWeaponNode", &AvatarData::rightWeaponNode)
        .ReadOnlyField("weaponTexture", &AvatarData::weaponTexture)
        .ReadOnlyField("modelSize", &AvatarData::modelSize)
        .ReadOnlyField("shadowScale", &AvatarData::shadowScale)
        .ReadOnlyField("valid", &AvatarData::valid)
        .Property("IdleSound", &AvatarData::IdleSound)
        .Property("RunSound", &AvatarData::RunSound)
        .Property("DieSound", &AvatarData::DieSound)
        .Property("HitSound", &AvatarData::HitSound);
}

} // namespace rpg
