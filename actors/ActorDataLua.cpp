// Actor records for Lua: shared with the C++ side, so a write from Lua is seen by the battle.
// The attribute ids are constants of the class (ActorData.Attr_Attack); maps from attribute id
// to value are Lua tables keyed by id; the lists of parameters are Lua arrays (nil for none).
//
//     actor:SetServerSecondAttr(ActorData.Attr_Attack, 250)
//     actor:SetAdditionalAttrPercent(ActorData.Attr_Nature_None_Damage_Percent, 0.2)
//     local delta = actor:GetPreviewAttr({10, 1, 1, 9, 1, 1})   -- delta[9]: the attack change
//     actor:SetBuffs({BuffParam.New(12, 50, 300, 103)})
//
// The factories and the JSON form are static members; the JSON form passes as its text, and
// the Lua tables they read give every value in its text form (numbers, numeric texts and
// boolean texts alike):
//
//     local hero = ActorData.CreatePlayerActor({uid = 1001, id = 1, lv = 5, jobId = 101})
//     local copy = ActorData.CreateActorFromJson(hero:ToJson())
//     local npc = ActorData.CreateNpcPlayerActor(3, 12, 2, 9001, 5)   -- uid 31290012
//
// The kinds register themselves with ActorData as their base.
#include "actors/ActorData.h"
#include "actors/ActorParam.h"
#include "actors/AvatarData.h"
#include "actors/CastSkillData.h"
#include "actors/FellowActorData.h"
#include "actors/GvGMark.h"
#include "actors/HeroActorData.h"
#include "actors/JsonText.h"
#include "actors/LuaRegistrations.h"
#include "actors/NpcActorData.h"
#include "actors/NpcBaseData.h"
#include "actors/PetActorData.h"
#include "foundation/DebugHelper.h"
#include "platform/engine/JsonText.h"
#include "platform/lua/Class.h"
#include "skills/SkillManager.h"
#include "skills/TriggerBuffData.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>

namespace rpg {

namespace {

using A = ActorData;

// Each row pairs the name Lua sees with the value C++ uses, so the two sides cannot drift apart
// when an id is renumbered: the number is taken from ActorData at compile time. Nothing ties the
// table to the full list in ActorData, though, so a new attribute id is visible to Lua only after
// it gets a row here. The four s_ rows go through the same loop and end up beside the ids. The
// name is free text that the compiler does not check against the value, so both halves of a row
// must be changed together.
constexpr std::pair<std::string_view, std::int32_t> kConstants[] = {
    {"Attr_STR", A::Attr_STR},
    {"Attr_AGI", A::Attr_AGI},
    {"Attr_INT", A::Attr_INT},
    {"Attr_VIT", A::Attr_VIT},
    {"Attr_DEX", A::Attr_DEX},
    {"Attr_LUK", A::Attr_LUK},
    {"Attr_Life", A::Attr_Life},
    {"Attr_Sp", A::Attr_Sp},
    {"Attr_Attack", A::Attr_Attack},
    {"Attr_MagicAttack", A::Attr_MagicAttack},
    {"Attr_Defense", A::Attr_Defense},
    {"Attr_MagicDefense", A::Attr_MagicDefense},
    {"Attr_Hit", A::Attr_Hit},
    {"Attr_Dodge", A::Attr_Dodge},
    {"Attr_Crit", A::Attr_Crit},
    {"Attr_Ten", A::Attr_Ten},
    {"Attr_AttackSpeed", A::Attr_AttackSpeed},
    {"Attr_CastAcceleration", A::Attr_CastAcceleration},
    {"Attr_MaxHp", A::Attr_MaxHp},
    {"Attr_MaxSp", A::Attr_MaxSp},
    {"Attr_GodPow", A::Attr_GodPow},
    {"Attr_STR_Percent", A::Attr_STR_Percent},
    {"Attr_AGI_Percent", A::Attr_AGI_Percent},
    {"Attr_INT_Percent", A::Attr_INT_Percent},
    {"Attr_VIT_Percent", A::Attr_VIT_Percent},
    {"Attr_DEX_Percent", A::Attr_DEX_Percent},
    {"Attr_LUK_Percent", A::Attr_LUK_Percent},
    {"Attr_Life_Percent", A::Attr_Life_Percent},
    {"Attr_Sp_Percent", A::Attr_Sp_Percent},
    {"Attr_Attack_Percent", A::Attr_Attack_Percent},
    {"Attr_MagicAttack_Percent", A::Attr_MagicAttack_Percent},
    {"Attr_Defense_Percent", A::Attr_Defense_Percent},
    {"Attr_MagicDefense_Percent", A::Attr_MagicDefense_Percent},
    {"Attr_Hit_Percent", A::Attr_Hit_Percent},
    {"Attr_Dodge_Percent", A::Attr_Dodge_Percent},
    {"Attr_Crit_Percent", A::Attr_Crit_Percent},
    {"Attr_Ten_Percent", A::Attr_Ten_Percent},
    {"Attr_AttackSpeed_Percent", A::Attr_AttackSpeed_Percent},
    {"Attr_CastAcceleration_Percent", A::Attr_CastAcceleration_Percent},
    {"Attr_MaxHp_Percent", A::Attr_MaxHp_Percent},
    {"Attr_MaxSp_Percent", A::Attr_MaxSp_Percent},
    {"Attr_RealHurt_Percent", A::Attr_RealHurt_Percent},
    {"Attr_Nature_None_Damage_Percent", A::Attr_Nature_None_Damage_Percent},
    {"Attr_Nature_Water_Damage_Percent", A::Attr_Nature_Water_Damage_Percent},
    {"Attr_Nature_Ground_Damage_Percent", A::Attr_Nature_Ground_Damage_Percent},
    {"Attr_Nature_Fire_Damage_Percent", A::Attr_Nature_Fire_Damage_Percent},
    {"Attr_Nature_Wind_Damage_Percent", A::Attr_Nature_Wind_Damage_Percent},
    {"Attr_Nature_Saint_Damage_Percent", A::Attr_Nature_Saint_Damage_Percent},
    {"Attr_Nature_Dark_Damage_Percent", A::Attr_Nature_Dark_Damage_Percent},
    {"Attr_Nature_Read_Damage_Percent", A::Attr_Nature_Read_Damage_Percent},
    {"Attr_Nature_None_AntiDamage_Percent", A::Attr_Nature_None_AntiDamage_Percent},
    {"Attr_Nature_Water_AntiDamage_Percent", A::Attr_Nature_Water_AntiDamage_Percent},
    {"Attr_Nature_Ground_AntiDamage_Percent", A::Attr_Nature_Ground_AntiDamage_Percent},
    {"Attr_Nature_Fire_AntiDamage_Percent", A::Attr_Nature_Fire_AntiDamage_Percent},
    {"Attr_Nature_Wind_AntiDamage_Percent", A::Attr_Nature_Wind_AntiDamage_Percent},
    {"Attr_Nature_Saint_AntiDamage_Percent", A::Attr_Nature_Saint_AntiDamage_Percent},
    {"Attr_Nature_Dark_AntiDamage_Percent", A::Attr_Nature_Dark_AntiDamage_Percent},
    {"Attr_Nature_Read_AntiDamage_Percent", A::Attr_Nature_Read_AntiDamage_Percent},
    {"Attr_Penetration_Percent", A::Attr_Penetration_Percent},
    {"Attr_Magic_Penetration_Percent", A::Attr_Magic_Penetration_Percent},
    {"Attr_PhysicDamage_Percent", A::Attr_PhysicDamage_Percent},
    {"Attr_MagicDamage_Percent", A::Attr_MagicDamage_Percent},
    {"Attr_Anti_PhysicDamage_Percent", A::Attr_Anti_PhysicDamage_Percent},
    {"Attr_Anti_MagicDamage_Percent", A::Attr_Anti_MagicDamage_Percent},
    {"Attr_CritDamage_Percent", A::Attr_CritDamage_Percent},
    {"Attr_PhysicDamageReflect_Percent", A::Attr_PhysicDamageReflect_Percent},
    {"Attr_MagicDamageReflect_Percent", A::Attr_MagicDamageReflect_Percent},
    {"Attr_FixedSingTime_Percent", A::Attr_FixedSingTime_Percent},
    {"Attr_VariableSingTime_Percent", A::Attr_VariableSingTime_Percent},
    {"s_FirstAttrNum", A::s_FirstAttrNum},
    {"s_SecondAttrNum", A::s_SecondAttrNum},
    {"s_AttrNum", A::s_AttrNum},
    {"s_AllAttrNum", A::s_AllAttrNum},
};

// Binds the part of the record that says which actor it is and what it carries: ids, levels,
// flags, buffs, pet, position and sounds. The class object is taken by reference because the other
// three groups add to the same one; a copy could leave the members on a different registration.
void RegisterIdentity(luabind::Class<A>& cls) {
    // A Property with two accessors can be read and written from Lua, one with a single accessor
    // can only be read. So Lua may assign Level or PetId, but not AType, HasPet or PetData. Buffs,
    // the mark and the pet likewise have only getters here; the calls that take new ones,
    // SetBuffs, SetDropBuffs, SetPveMark and SetPet, are bound in RegisterOperations. The two
    // Field entries at the end bind data members directly, so no accessor runs when Lua reads or
    // writes them.
    cls.Property("ID", &A::ID, &A::set_ID)
        .Method("GetuId", &A::GetuId)
        .Property("BaseId", &A::BaseId, &A::set_BaseId)
        .Method("GetBaseId", &A::GetBaseId)
        .Property("IActorType", &A::IActorType)
        .Property("AType", &A::AType)
        .Property("JobType", &A::JobType)
        .Property("IsRecordActor", &A::IsRecordActor, &A::set_IsRecordActor)
        .Property("IsMainRole", &A::IsMainRole, &A::set_IsMainRole)
        .Property("IsShowBoss", &A::IsShowBoss, &A::set_IsShowBoss)
        .Property("IsTransferred", &A::IsTransferred, &A::set_IsTransferred)
        .Property("RageId", &A::RageId, &A::set_RageId)
        .Property("Level", &A::Level, &A::set_Level)
        .Property("StrengthLevel", &A::StrengthLevel, &A::set_StrengthLevel)
        .Property("ShowLevel", &A::ShowLevel, &A::set_ShowLevel)
        .Property("Invincible", &A::Invincible, &A::set_Invincible)
        .Property("MEquipTotalAttrs", &A::MEquipTotalAttrs, &A::set_MEquipTotalAttrs)
        .Property("IsDisposed", &A::IsDisposed)
        .Property("TriggerBuffs", &A::TriggerBuffs)
        .Property("DropBuffList", &A::DropBuffList)
        .Property("AdditionAttrs", &A::AdditionAttrs)
        .Property("AttrPercents", &A::AttrPercents)
        .Property("AvatarData", &A::AvatarData)
        .Property("SkillMgr", &A::SkillMgr)
        .Property("PveMark", &A::PveMark)
        .Property("PetId", &A::PetId, &A::set_PetId)
        .Property("PetData", &A::PetData)
        .Property("HasPet", &A::HasPet)
        .Property("PositionRule", &A::PositionRule)
        .Property("IsFront", &A::IsFront)
        .Property("IsBack", &A::IsBack)
        .Property("Rot", &A::Rot)
        .Property("Offset", &A::Offset)
        .Property("IdleSound", &A::IdleSound)
        .Property("RunSound", &A::RunSound)
        .Property("DieSound", &A::DieSound)
        .Property("HitSound", &A::HitSound)
        .Property("PetIcon", &A::PetIcon)
        .Field("valid", &A::valid)
        .Field("IsHaving", &A::IsHaving);
}

// Binds the descriptive answers and the attribute figures. They are bound once, on the base class,
// through pointers to ActorData members; where such an accessor is virtual, the call still reaches
// the override of the actual record, so a script can ask any actor without knowing its kind.
void RegisterKindAnswers(luabind::Class<A>& cls) {
    // Among the figures only the six first attributes have setters, and only in their Base form:
    // Lua may assign BaseSTR, but STR, BaseAttack, LocalAttack and Attack are read-only. A script
    // that wants to change a second attribute goes through the methods of RegisterOperations, such
    // as SetServerSecondAttr or SetAdditionalAttr. Of the kind flags, IsHero, IsFellow, IsNpc and
    // IsPet are read-only, while IsBoss can be set. Adding a setter here opens that value to every
    // script, so keep the one-accessor form for whatever is computed.
    cls.Property("AvatarID", &A::AvatarID)
        .Property("Name", &A::Name, &A::set_Name)
        .Property("Description", &A::Description)
        .Property("Profession", &A::Profession)
        .Property("JobStage", &A::JobStage)
        .Property("JobBranch", &A::JobBranch)
        .Property("PositionValue", &A::PositionValue, &A::set_PositionValue)
        .Property("IgnoreLife", &A::IgnoreLife, &A::set_IgnoreLife)
        .Property("FighterInstanceId", &A::FighterInstanceId, &A::set_FighterInstanceId)
        .Property("IsHero", &A::IsHero)
        .Property("IsFellow", &A::IsFellow)
        .Property("IsNpc", &A::IsNpc)
        .Property("IsPet", &A::IsPet)
        .Property("IsBoss", &A::IsBoss, &A::set_IsBoss)
        .Property("HeadIcon", &A::HeadIcon, &A::set_HeadIcon)
        .Property("HeadFrameId", &A::HeadFrameId, &A::set_HeadFrameId)
        .Property("BattleBigIcon", &A::BattleBigIcon)
        .Property("NatureId", &A::NatureId)
        .Property("ShowHpBar", &A::ShowHpBar)
        .Property("AnimCtrlName", &A::AnimCtrlName)
        .Property("ShowAnimCtrlName", &A::ShowAnimCtrlName)
        .Property("NpcData", &A::NpcData)
        .Property("Gender", &A::Gender, &A::set_Gender)
        .Property("SkillFrameEventName", &A::SkillFrameEventName)
        .Property("ProfessionIcon", &A::ProfessionIcon)
        .Property("CastSkillParam", &A::CastSkillParam)
        .Property("BornEffectId", &A::BornEffectId)
        .Property("BaseSTR", &A::BaseSTR, &A::set_BaseSTR)
        .Property("BaseAGI", &A::BaseAGI, &A::set_BaseAGI)
        .Property("BaseINT", &A::BaseINT, &A::set_BaseINT)
        .Property("BaseVIT", &A::BaseVIT, &A::set_BaseVIT)
        .Property("BaseDEX", &A::BaseDEX, &A::set_BaseDEX)
        .Property("BaseLUK", &A::BaseLUK, &A::set_BaseLUK)
        .Property("STR", &A::STR)
        .Property("AGI", &A::AGI)
        .Property("INT", &A::INT)
        .Property("VIT", &A::VIT)
        .Property("DEX", &A::DEX)
        .Property("LUK", &A::LUK)
        .Property("BaseLife", &A::BaseLife)
        .Property("BaseSp", &A::BaseSp)
        .Property("BaseAttack", &A::BaseAttack)
        .Property("BaseMagicAttack", &A::BaseMagicAttack)
        .Property("BaseDefense", &A::BaseDefense)
        .Property("BaseMagicDefense", &A::BaseMagicDefense)
        .Property("BaseCrit", &A::BaseCrit)
        .Property("BaseCritDamage", &A::BaseCritDamage)
        .Property("BaseDodge", &A::BaseDodge)
        .Property("BaseHit", &A::BaseHit)
        .Property("BaseTen", &A::BaseTen)
        .Property("BaseAttackSpeed", &A::BaseAttackSpeed)
        .Property("Life", &A::Life)
        .Property("LocalLife", &A::LocalLife)
        .Property("Sp", &A::Sp)
        .Property("LocalSp", &A::LocalSp)
        .Property("MinAttack", &A::MinAttack)
        .Property("Attack", &A::Attack)
        .Property("LocalAttack", &A::LocalAttack)
        .Property("MinMagicAttack", &A::MinMagicAttack)
        .Property("MagicAttack", &A::MagicAttack)
        .Property("LocalMagicAttack", &A::LocalMagicAttack)
        .Property("Defense", &A::Defense)
        .Property("LocalDefense", &A::LocalDefense)
        .Property("MagicDefense", &A::MagicDefense)
        .Property("LocalMagicDefense", &A::LocalMagicDefense)
        .Property("Crit", &A::Crit)
        .Property("LocalCrit", &A::LocalCrit)
        .Property("CritDamagePercent", &A::CritDamagePercent)
        .Property("Dodge", &A::Dodge)
        .Property("LocalDodge", &A::LocalDodge)
        .Property("Hit", &A::Hit)
        .Property("LocalHit", &A::LocalHit)
        .Property("Ten", &A::Ten)
        .Property("LocalTen", &A::LocalTen)
        .Property("AttackSpeed", &A::AttackSpeed)
        .Property("LocalAttackSpeed", &A::LocalAttackSpeed)
        .Property("CastAcceleration", &A::CastAcceleration)
        .Property("LocalCastAcceleration", &A::LocalCastAcceleration)
        .Property("GodPower", &A::GodPower)
        .Property("LocalGodPower", &A::LocalGodPower)
        .Property("Penetration", &A::Penetration)
        .Property("MagicPenetration", &A::MagicPenetration)
        .Property("VariableSingTime", &A::VariableSingTime)
        .Property("PerfectDodgeRate", &A::PerfectDodgeRate)
        .Property("DefPercent", &A::DefPercent)
        .Property("MagicDefPercent", &A::MagicDefPercent);
}

// Binds the calls that take arguments or do work, as against the plain reads and writes of the two
// groups before. Lua calls them with a colon, as in actor:SetLevel(5), so that the record is
// passed as the receiver.
void RegisterOperations(luabind::Class<A>& cls) {
    // Lua numbers are doubles: the server writes take the double form.
    const auto setServer = static_cast<void (A::*)(std::int32_t, double)>(&A::SetServerSecondAttr);
    // Apart from setServer, each entry takes the address of a member by its bare name, which
    // compiles only while that name has a single overload. Giving one of these methods a second
    // overload in ActorData makes the address ambiguous and breaks the build here; the cure is a
    // cast that spells out the wanted signature, as done for setServer. The attribute calls take
    // the attribute id first, which is why the constants are exposed on the same class.
    cls.Method("RefreshSkills", &A::RefreshSkills)
        .Method("Initialize", &A::Initialize)
        .Method("GetNverageSkillsLv", &A::GetNverageSkillsLv)
        .Method("GetScale", &A::GetScale)
        .Method("SetLevel", &A::SetLevel)
        .Method("Dispose", &A::Dispose)
        .Method("SetEquipTotalAttr", &A::SetEquipTotalAttr)
        .Method("GetEquipTotalAttr", &A::GetEquipTotalAttr)
        .Method("GetSeverSecondAttr", &A::GetSeverSecondAttr)
        .Method("SetServerSecondAttr", setServer)
        .Method("ResetServerSecondAttr", &A::ResetServerSecondAttr)
        .Method("GetAdditionalAttr", &A::GetAdditionalAttr)
        .Method("SetAdditionalAttr", &A::SetAdditionalAttr)
        .Method("ResetAdditionalAttr", &A::ResetAdditionalAttr)
        .Method("ResetAdditionalAttrPercent", &A::ResetAdditionalAttrPercent)
        .Method("GetAdditionalAttrPercent", &A::GetAdditionalAttrPercent)
        .Method("SetAdditionalAttrPercent", &A::SetAdditionalAttrPercent)
        .Method("GetFinalAttr", &A::GetFinalAttr)
        .Method("CloneAllAttributes", &A::CloneAllAttributes)
        .Method("CloneData", &A::CloneData)
        .Method("GetBaseSecondAttr", &A::GetBaseSecondAttr)
        .Method("GetLocalSecondAttr", &A::GetLocalSecondAttr)
        .Method("GetSecondAttr", &A::GetSecondAttr)
        .Method("GetFirstAttr", &A::GetFirstAttr)
        .Method("GetBaseFirstAttr", &A::GetBaseFirstAttr)
        .Method("SetBaseFirstAttr", &A::SetBaseFirstAttr)
        .Method("ResetBaseFirstAttr", &A::ResetBaseFirstAttr)
        .Method("GetAttr", &A::GetAttr)
        .Method("GetPreviewAttr", &A::GetPreviewAttr)
        .Method("GetPreviewLvUpLocalAttr", &A::GetPreviewLvUpLocalAttr)
        .Method("GetPreviewLvUpAttr", &A::GetPreviewLvUpAttr)
        .Method("SetBuffs", &A::SetBuffs)
        .Method("SetDropBuffs", &A::SetDropBuffs)
        .Method("SetPveMark", &A::SetPveMark)
        .Method("ResetFirstSkill", &A::ResetFirstSkill)
        .Method("SetAllAttributes", &A::SetAllAttributes)
        .Method("SetPet", &A::SetPet);
}

// The JSON text of a record; the record from one, or nil (logged) when the text does not read.
std::string ToJsonText(const A& actor) {
    // Two steps: the record builds a JSON value, then that value is written out as text, so Lua
    // holds an ordinary string and never a JSON object of the C++ library. The function is free,
    // not a member; its first parameter is the record, which lets it be bound as a method and
    // called as hero:ToJson().
    return internal::JsonToText(actor.ToJson());
}

// The way back from ToJsonText. It parses the text first and hands only a parsed value to
// ActorData, so bad text is dealt with here and never reaches the factory.
std::shared_ptr<ActorData> FromJsonText(const std::string& text) {
    // Filled in by the parser when the text does not read, and used only for the log line below.
    std::string error;
    // The second argument is the name under which Lua calls this function, so it has to follow if
    // the registered name changes. The result is an optional: empty stands for text that could not
    // be parsed.
    const std::optional<nlohmann::json> json = engine::ParseJsonText(text, "ActorData.CreateActorFromJson", &error);
    // This asks only whether the optional holds a value, not what the value is. Text that parses
    // but has an unexpected shape, such as an empty array, passes this test and is left to
    // CreateActorFromJson.
    if (!json) {
        // The parser's message takes the place of {0}, so the log gives the reason first and the
        // consequence after it.
        DebugHelper::LogError("{0}; no record is made", error);
        // The return has to come before the dereference below, since reading an empty optional is
        // undefined behaviour. A script gets no Lua error from bad text, so it must test the
        // result for nil before using it.
        return nullptr;
    }
    // The static return type is the base class, whichever kind of record the JSON describes.
    return A::CreateActorFromJson(*json);
}

// Binds the JSON form and the static makers, which Lua calls with a dot on the class and not with
// a colon on a record. The aliases keep the lambda signatures short; those signatures are what the
// binding sees, so they decide which Lua arguments a form accepts.
void RegisterFactories(luabind::Class<A>& cls) {
    using std::int32_t;
    using std::int64_t;
    using Skills = A::SkillParams;
    using Param = std::shared_ptr<ActorParam>;
    // Several forms share one Lua name by being registered repeatedly under it. CreatePlayerActor
    // has four: uid, base id, level and skills; an id alone; an ActorParam; and a plain table. The
    // last three all take one argument, so only its type tells them apart. CreateFellowActor lacks
    // the table form, and CreatePetActor lacks both the table and the id form. When adding a form,
    // make sure its argument count or types differ from those already under the name.
    cls.Method("ToJson", &ToJsonText)
        .Static("CreateActorFromJson", &FromJsonText)
        .Static("CreatePlayerActor",
                [](int64_t uid, int32_t baseId, int32_t level, const Skills& skills) {
                    // A lambda stands here because CreatePlayerActor is overloaded: its bare
                    // address would not say which overload is meant. The typed parameters settle
                    // that, and they also fix the number of arguments, as a function pointer or
                    // lambda carries none of the default values a C++ declaration may have.
                    return A::CreatePlayerActor(uid, baseId, level, skills);
                })
        .Static("CreatePlayerActor", [](int32_t id) { return A::CreatePlayerActor(id); })
        .Static("CreatePlayerActor", [](const Param& param) { return A::CreatePlayerActor(param); })
        .Static("CreatePlayerActor", [](const luabind::LuaTable& table) { return A::CreatePlayerActor(table); })
        .Static("CreateFellowActor",
                [](int64_t uid, int32_t baseId, int32_t level, const Skills& skills) {
                    // Same argument order as for players: uid, base id, level, skills. The first
                    // two are both plain numbers in Lua, so swapping them is not caught by their
                    // types.
                    return A::CreateFellowActor(uid, baseId, level, skills);
                })
        .Static("CreateFellowActor", [](int32_t id) { return A::CreateFellowActor(id); })
        .Static("CreateFellowActor", [](const Param& param) { return A::CreateFellowActor(param); })
        .Static("CreatePetActor", [](int64_t uid, int32_t baseId, int32_t level,
                                     const Skills& skills) { return A::CreatePetActor(uid, baseId, level, skills); })
        .Static("CreatePetActor", [](const Param& param) { return A::CreatePetActor(param); })
        // NPCs and pet bosses have no class of their own in Lua: they pass as records and pets.
        .Static("CreatePetBossActor",
                [](int64_t uid, int32_t baseId, int32_t level) -> std::shared_ptr<PetActorData> {
                    // The declared return type matters: it turns what the factory returns into a
                    // pointer to PetActorData, the type the binding is then given. Without it the
                    // lambda would take on the factory's own return type, for which Lua has no
                    // class. The object itself is not changed by the conversion.
                    return A::CreatePetBossActor(uid, baseId, level);
                })
        .Static("CreateNpcPlayerActor",
                [](int64_t uid, int32_t baseId, int32_t level) -> std::shared_ptr<A> {
                    // Returned as the base record for the same reason. This form has three numbers
                    // and the next has five, so the argument count separates them.
                    return A::CreateNpcPlayerActor(uid, baseId, level);
                })
        .Static("CreateNpcPlayerActor",
                [](int32_t mapId, int32_t levelId, int32_t pos, int32_t baseId, int32_t level) -> std::shared_ptr<A> {
                    // This form takes no uid; the place of the NPC is given instead. In the sample
                    // call CreateNpcPlayerActor(3, 12, 2, 9001, 5), 3 is the map, 12 the level of
                    // the map, 2 the position, 9001 the base id and 5 the actor's own level, and
                    // the record gets the uid 31290012. Note that levelId and level are different
                    // arguments, third from each other and both plain integers, so their order
                    // must be kept.
                    return A::CreateNpcPlayerActor(mapId, levelId, pos, baseId, level);
                })
        .Static("CloneActorData", &A::CloneActorData)
        .Static("ParseSkillParam", &A::ParseSkillParam)
        .Static("ParseBuffParam", &A::ParseBuffParam);
}

} // namespace

// Entry point for this binding: it registers two enums and then one class in the given Lua state.
// The class is built up in steps, constants first and then the four groups, all through the same
// local object.
void RegisterActorDataLua(luabind::State& state) {
    // The strings are the names scripts use, as in ActorType.Hero. An enumerator added in C++
    // stays unknown to Lua until it is listed here.
    luabind::Enum<ActorType>(state, "ActorType",
                             {{"None", ActorType::None},
                              {"Hero", ActorType::Hero},
                              {"Fellow", ActorType::Fellow},
                              {"Monster", ActorType::Monster},
                              {"Pet", ActorType::Pet}});
    // Here the names keep the prefix of the C++ enumerators, so a script writes
    // Position_Type.Position_Front and not Position_Type.Front. Shortening them would break
    // scripts that use the long form.
    luabind::Enum<Position_Type>(state, "Position_Type",
                                 {{"Position_None", Position_Type::Position_None},
                                  {"Position_Front", Position_Type::Position_Front},
                                  {"Position_Middle", Position_Type::Position_Middle},
                                  {"Position_Back", Position_Type::Position_Back}});
    // The only ActorData class object made here; the helpers borrow it by reference during their
    // calls and keep nothing of it afterwards.
    luabind::Class<A> cls(state, "ActorData");
    for (const auto& [name, value] : kConstants) {
        // Puts each value on the class itself, which is why Lua reads it as ActorData.Attr_Attack
        // without needing a record.
        cls.Constant(name, value);
    }
    // The four groups have no member name in common, so none of them replaces or overloads what
    // another has bound. Keep it so when adding a member: look through all the groups for the name
    // first.
    RegisterIdentity(cls);
    RegisterKindAnswers(cls);
    RegisterOperations(cls);
    RegisterFactories(cls);
}

} // namespace rpg
