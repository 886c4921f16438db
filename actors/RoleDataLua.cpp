// Hero rows for Lua, reached through a hero's BaseData and AttrData: read-only.
#include "actors/LuaRegistrations.h"
#include "actors/RoleData.h"
#include "platform/lua/Class.h"

namespace rpg {

// Neither class gets a constructor or its Dispose, so scripts can read the rows but not create or
// drop them.
void RegisterRoleDataLua(luabind::State& state) {
    // The sex field below is bound as a plain integer; these entries give its numbers names, so a
    // stored 1 is Female and 2 is Male.
    luabind::Enum<Role_Gender>(
        state, "Role_Gender",
        {{"None", Role_Gender::None}, {"Female", Role_Gender::Female}, {"Male", Role_Gender::Male}});
    // Here id is the hero level the row was read for, not a hero's id. GetAttr takes an attribute
    // id, which is not a position in attrs: that list begins with id 7.
    luabind::Class<RoleAttributeData>(state, "RoleAttributeData")
        .ReadOnlyField("id", &RoleAttributeData::id)
        .ReadOnlyField("exp", &RoleAttributeData::exp)
        .ReadOnlyField("gainPoint", &RoleAttributeData::gainPoint)
        .ReadOnlyField("attrs", &RoleAttributeData::attrs)
        .ReadOnlyField("valid", &RoleAttributeData::valid)
        .Method("GetAttr", &RoleAttributeData::GetAttr);
    // Lua names are case-sensitive: this class has Id, while RoleAttributeData has id.
    luabind::Class<RoleBaseData>(state, "RoleBaseData")
        .ReadOnlyField("Id", &RoleBaseData::Id)
        .ReadOnlyField("Name", &RoleBaseData::Name)
        .ReadOnlyField("Desc", &RoleBaseData::Desc)
        .ReadOnlyField("professionId", &RoleBaseData::professionId)
        .ReadOnlyField("sex", &RoleBaseData::sex)
        .ReadOnlyField("avatarId", &RoleBaseData::avatarId)
        .ReadOnlyField("headId", &RoleBaseData::headId)
        .ReadOnlyField("battleBigIcon", &RoleBaseData::battleBigIcon)
        .ReadOnlyField("WeaponPath", &RoleBaseData::WeaponPath)
        .ReadOnlyField("ClothPath", &RoleBaseData::ClothPath)
        .ReadOnlyField("BattleCtrlPath", &RoleBaseData::BattleCtrlPath)
        .ReadOnlyField("ShowCtrlPath", &RoleBaseData::ShowCtrlPath)
        .ReadOnlyField("frameEventName", &RoleBaseData::frameEventName)
        .ReadOnlyField("valid", &RoleBaseData::valid);
}

} // namespace rpg
