// Job rows for Lua, reached through a hero's ProfessionData: read-only. ProfessionType is a
// table of the profession kinds; ProfessionType.IntToEnum(n) gives the kind of a number.
//
//     if hero.ProfessionData.ProfessionType == ProfessionType.Pro_Type_Magic then ... end
#include "actors/LuaRegistrations.h"
#include "actors/ProfessionData.h"
#include "platform/lua/Class.h"

#include <cstdint>

namespace rpg {

// The enum comes before IntToEnum because that function is registered under the enum table's
// dotted name. Keep the two in this order.
void RegisterProfessionDataLua(luabind::State& state) {
    // The strings are the names scripts write, so renaming one breaks those scripts without a
    // compile error here. A kind added to the C++ enum needs its own entry before Lua can name it.
    luabind::Enum<ProfessionType>(state, "ProfessionType",
                                  {{"Pro_Type_0", ProfessionType::Pro_Type_0},
                                   {"Pro_Type_Sword", ProfessionType::Pro_Type_Sword},
                                   {"Pro_Type_Thief", ProfessionType::Pro_Type_Thief},
                                   {"Pro_Type_Hunter", ProfessionType::Pro_Type_Hunter},
                                   {"Pro_Type_Magic", ProfessionType::Pro_Type_Magic},
                                   {"Pro_Type_Priest", ProfessionType::Pro_Type_Priest}});
    // The cast checks no range: a number without a named kind is passed on as a value that matches
    // none of the entries above, and no error is raised.
    luabind::Function(state, "ProfessionType.IntToEnum",
                      [](std::int32_t value) { return static_cast<ProfessionType>(value); });
    // Neither a constructor nor Dispose is bound, so scripts can read a record but not make or
    // empty one. Each property names a getter and no setter, while valid is a public member and
    // needs ReadOnlyField to stay unwritable. The rates reach Lua already scaled, a stored 12500
    // as about 1.25, but AttackSpeed arrives unscaled. ProfessionType is handed over as the
    // integer the getter returns, not as the enum.
    luabind::Class<ProfessionData>(state, "ProfessionData")
        .ReadOnlyField("valid", &ProfessionData::valid)
        .Property("ID", &ProfessionData::ID)
        .Property("Name", &ProfessionData::Name)
        .Property("Desc", &ProfessionData::Desc)
        .Property("Icon", &ProfessionData::Icon)
        .Property("Position", &ProfessionData::Position)
        .Property("ProfessionType", &ProfessionData::ProfessionType)
        .Property("ProfessionBranch", &ProfessionData::ProfessionBranch)
        .Property("Step", &ProfessionData::Step)
        .Property("MaxProfessionLv", &ProfessionData::MaxProfessionLv)
        .Property("LastProfessionId", &ProfessionData::LastProfessionId)
        .Property("IsReincarnation", &ProfessionData::IsReincarnation)
        .Property("UpgradeBaseLv", &ProfessionData::UpgradeBaseLv)
        .Property("UpgradeJobLv", &ProfessionData::UpgradeJobLv)
        .Property("HpRate", &ProfessionData::HpRate)
        .Property("SpRate", &ProfessionData::SpRate)
        .Property("AtkRate", &ProfessionData::AtkRate)
        .Property("MagicAtkRate", &ProfessionData::MagicAtkRate)
        .Property("DefRate", &ProfessionData::DefRate)
        .Property("MagicDefRate", &ProfessionData::MagicDefRate)
        .Property("HitRate", &ProfessionData::HitRate)
        .Property("DodgeRate", &ProfessionData::DodgeRate)
        .Property("CritRate", &ProfessionData::CritRate)
        .Property("TenacityRate", &ProfessionData::TenacityRate)
        .Property("AttackSpeed", &ProfessionData::AttackSpeed)
        .Property("NormalSkillIds", &ProfessionData::NormalSkillIds)
        .Property("SkillIds", &ProfessionData::SkillIds)
        .Property("AlternativeSkills", &ProfessionData::AlternativeSkills)
        .Property("NatureId", &ProfessionData::NatureId)
        .Property("WeaponType", &ProfessionData::WeaponType);
}

} // namespace rpg
