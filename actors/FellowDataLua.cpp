// Fellow rows for Lua, reached through a fellow's BaseData: read-only.
#include "actors/FellowData.h"
#include "actors/LuaRegistrations.h"
#include "platform/lua/Class.h"

namespace rpg {

// Binds the two row classes without a constructor, so scripts can read a row that C++ hands them
// but cannot create one. The rows are shared by reference, so a field writable from Lua would
// change the values for every holder of the same row; that is why the fields are read-only and
// Dispose is left out.
void RegisterFellowDataLua(luabind::State& state) {
    using F = FellowBaseData;
    // The quoted names are what scripts use: a C++ member can be renamed freely, but changing a
    // string breaks its readers. A script should check valid first, since a record without a row
    // keeps its zeros and empty texts.
    luabind::Class<F>(state, "FellowBaseData")
        .ReadOnlyField("attrs", &F::attrs)
        .ReadOnlyField("Id", &F::Id)
        .ReadOnlyField("Name", &F::Name)
        .ReadOnlyField("Desc", &F::Desc)
        .ReadOnlyField("ProfessionIcon", &F::ProfessionIcon)
        .ReadOnlyField("HeadIcon", &F::HeadIcon)
        .ReadOnlyField("AvatarId", &F::AvatarId)
        .ReadOnlyField("Position", &F::Position)
        .ReadOnlyField("NatureId", &F::NatureId)
        .ReadOnlyField("RaceId", &F::RaceId)
        .ReadOnlyField("JobType", &F::JobType)
        .ReadOnlyField("STRRate", &F::STRRate)
        .ReadOnlyField("INTRate", &F::INTRate)
        .ReadOnlyField("AGIRate", &F::AGIRate)
        .ReadOnlyField("DEXRate", &F::DEXRate)
        .ReadOnlyField("LUCKRate", &F::LUCKRate)
        .ReadOnlyField("VITRate", &F::VITRate)
        .ReadOnlyField("AttackSpeed", &F::AttackSpeed)
        .ReadOnlyField("JobStage", &F::JobStage)
        .ReadOnlyField("JobBranch", &F::JobBranch)
        .ReadOnlyField("NormalSkillIds", &F::NormalSkillIds)
        .ReadOnlyField("SkillIds", &F::SkillIds)
        .ReadOnlyField("AlternativeSkills", &F::AlternativeSkills)
        .ReadOnlyField("ShowAnimCtrl", &F::ShowAnimCtrl)
        .ReadOnlyField("BattleAnimCtrl", &F::BattleAnimCtrl)
        .ReadOnlyField("battleBigIcon", &F::battleBigIcon)
        .ReadOnlyField("frameEventName", &F::frameEventName)
        .ReadOnlyField("valid", &F::valid)
        .Method("GetAttr", &F::GetAttr);
    // Here id is the level, not a fellow's id. Dispose sets only mbDisposed, which is not bound,
    // so it does not show in Lua.
    luabind::Class<FellowAttributeData>(state, "FellowAttributeData")
        .ReadOnlyField("id", &FellowAttributeData::id)
        .ReadOnlyField("exp", &FellowAttributeData::exp)
        .ReadOnlyField("upgradeCost", &FellowAttributeData::upgradeCost)
        .ReadOnlyField("gainPoint", &FellowAttributeData::gainPoint)
        .ReadOnlyField("valid", &FellowAttributeData::valid);
}

} // namespace rpg
