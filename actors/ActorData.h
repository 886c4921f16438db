// The record of one combatant: the base of the hero, fellow, NPC, pet and pet-boss records, with
// the attribute numbering the whole system shares and the rules of its attribute stores.
//
// Attribute ids: 1-6 first attributes (integers), 7-21 second attributes, 31-50 the percent
// forms of 1-20 (id + 30), 51 real hurt, 71-78 element damage, 81-88 element resistance, 91-101
// penetration, damage, reflection and sing-time percents. Percents are fractions (0.15 is 15 %).
// The stores:
//   additional  30 floats, slot id - 1, reached for ids 1-21;
//   percent     30 floats, slot id - 31, ids 31-60;
//   server      101 floats, slot id - 1; a negative value means "not sent";
//   extended    a map for ids 71-101, read where the server has sent nothing;
//   equipment   totals by id, from Initialize on.
// Ids that no store covers read as 0; writes to them are ignored with a warning.
#pragma once

#include "actors/BuffParam.h"
#include "foundation/ProfessionType.h"
#include "actors/SkillParam.h"

#include "platform/engine/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace luabind {
class LuaTable;
}

namespace rpg {

class ActorParam;
class AvatarData;
class CastSkillData;
class FellowActorData;
class GvGMark;
class HeroActorData;
class NpcActorData;
class NpcBaseData;
class PetActorData;
class PetBossActorData;
class SkillManager;
class TriggerBuffData;

enum class ActorType : int { None = 0, Hero = 1, Fellow = 2, Monster = 3, Pet = 4 };

enum class Position_Type : int { Position_None = 0, Position_Front = 1, Position_Middle = 2, Position_Back = 3 };

// Records are shared (std::shared_ptr); their skill manager and the fighters refer back to them
// weakly. Main thread only.
class ActorData : public std::enable_shared_from_this<ActorData> {
public:
    using SkillParams = std::optional<std::vector<SkillParam>>;
    using BuffParams = std::optional<std::vector<BuffParam>>;
    using TriggerBuffList = std::optional<std::vector<std::shared_ptr<TriggerBuffData>>>;
    using AttrMap = std::map<std::int32_t, float>;
    using ValueMap = std::map<std::int32_t, double>;

    // Forgets which bad pet scale text was warned of.
    static void ResetStatics();

    // --- attribute numbering ---
    static constexpr std::int32_t Attr_STR = 1;
    static constexpr std::int32_t Attr_AGI = 2;
    static constexpr std::int32_t Attr_INT = 3;
    static constexpr std::int32_t Attr_VIT = 4;
    static constexpr std::int32_t Attr_DEX = 5;
    static constexpr std::int32_t Attr_LUK = 6;
    static constexpr std::int32_t Attr_Life = 7;
    static constexpr std::int32_t Attr_Sp = 8;
    static constexpr std::int32_t Attr_Attack = 9;
    static constexpr std::int32_t Attr_MagicAttack = 10;
    static constexpr std::int32_t Attr_Defense = 11;
    static constexpr std::int32_t Attr_MagicDefense = 12;
    static constexpr std::int32_t Attr_Hit = 13;
    static constexpr std::int32_t Attr_Dodge = 14;
    static constexpr std::int32_t Attr_Crit = 15;
    static constexpr std::int32_t Attr_Ten = 16;
    static constexpr std::int32_t Attr_AttackSpeed = 17;
    static constexpr std::int32_t Attr_CastAcceleration = 18;
    static constexpr std::int32_t Attr_MaxHp = 19;
    static constexpr std::int32_t Attr_MaxSp = 20;
    static constexpr std::int32_t Attr_GodPow = 21;
    static constexpr std::int32_t Attr_STR_Percent = 31;
    static constexpr std::int32_t Attr_AGI_Percent = 32;
    static constexpr std::int32_t Attr_INT_Percent = 33;
    static constexpr std::int32_t Attr_VIT_Percent = 34;
    static constexpr std::int32_t Attr_DEX_Percent = 35;
    static constexpr std::int32_t Attr_LUK_Percent = 36;
    static constexpr std::int32_t Attr_Life_Percent = 37;
    static constexpr std::int32_t Attr_Sp_Percent = 38;
    static constexpr std::int32_t Attr_Attack_Percent = 39;
    static constexpr std::int32_t Attr_MagicAttack_Percent = 40;
    static constexpr std::int32_t Attr_Defense_Percent = 41;
    static constexpr std::int32_t Attr_MagicDefense_Percent = 42;
    static constexpr std::int32_t Attr_Hit_Percent = 43;
    static constexpr std::int32_t Attr_Dodge_Percent = 44;
    static constexpr std::int32_t Attr_Crit_Percent = 45;
    static constexpr std::int32_t Attr_Ten_Percent = 46;
    static constexpr std::int32_t Attr_AttackSpeed_Percent = 47;
    static constexpr std::int32_t Attr_CastAcceleration_Percent = 48;
    static constexpr std::int32_t Attr_MaxHp_Percent = 49;
    static constexpr std::int32_t Attr_MaxSp_Percent = 50;
    static constexpr std::int32_t Attr_RealHurt_Percent = 51;
    static constexpr std::int32_t Attr_Nature_None_Damage_Percent = 71;
    static constexpr std::int32_t Attr_Nature_Water_Damage_Percent = 72;
    static constexpr std::int32_t Attr_Nature_Ground_Damage_Percent = 73;
    static constexpr std::int32_t Attr_Nature_Fire_Damage_Percent = 74;
    static constexpr std::int32_t Attr_Nature_Wind_Damage_Percent = 75;
    static constexpr std::int32_t Attr_Nature_Saint_Damage_Percent = 76;
    static constexpr std::int32_t Attr_Nature_Dark_Damage_Percent = 77;
    static constexpr std::int32_t Attr_Nature_Read_Damage_Percent = 78;
    static constexpr std::int32_t Attr_Nature_None_AntiDamage_Percent = 81;
    static constexpr std::int32_t Attr_Nature_Water_AntiDamage_Percent = 82;
    static constexpr std::int32_t Attr_Nature_Ground_AntiDamage_Percent = 83;
    static constexpr std::int32_t Attr_Nature_Fire_AntiDamage_Percent = 84;
    static constexpr std::int32_t Attr_Nature_Wind_AntiDamage_Percent = 85;
    static constexpr std::int32_t Attr_Nature_Saint_AntiDamage_Percent = 86;
    static constexpr std::int32_t Attr_Nature_Dark_AntiDamage_Percent = 87;
    static constexpr std::int32_t Attr_Nature_Read_AntiDamage_Percent = 88;
    static constexpr std::int32_t Attr_Penetration_Percent = 91;
    static constexpr std::int32_t Attr_Magic_Penetration_Percent = 92;
    static constexpr std::int32_t Attr_PhysicDamage_Percent = 93;
    static constexpr std::int32_t Attr_MagicDamage_Percent = 94;
    static constexpr std::int32_t Attr_Anti_PhysicDamage_Percent = 95;
    static constexpr std::int32_t Attr_Anti_MagicDamage_Percent = 96;
    static constexpr std::int32_t Attr_CritDamage_Percent = 97;
    static constexpr std::int32_t Attr_PhysicDamageReflect_Percent = 98;
    static constexpr std::int32_t Attr_MagicDamageReflect_Percent = 99;
    static constexpr std::int32_t Attr_FixedSingTime_Percent = 100;
    static constexpr std::int32_t Attr_VariableSingTime_Percent = 101;

    static constexpr std::int32_t s_FirstAttrNum = 6;
    static constexpr std::int32_t s_SecondAttrNum = 10;
    static constexpr std::int32_t s_AttrNum = 30;     // size of the additional and percent stores
    static constexpr std::int32_t s_AllAttrNum = 101; // size of the server store

    // The stores empty (the server store as after ResetServerSecondAttr); the kinds then set
    // their kind value.
    explicit ActorData(std::int32_t baseId = 0);
    virtual ~ActorData();
    ActorData(const ActorData&) = delete;
    ActorData& operator=(const ActorData&) = delete;

    // --- identity, flags and display ---
    [[nodiscard]] std::int64_t ID() const noexcept { return mId; }
    void set_ID(std::int64_t value) noexcept { mId = value; }
    [[nodiscard]] std::int64_t GetuId() const noexcept { return mId; }
    [[nodiscard]] std::int32_t BaseId() const noexcept { return mBaseId; }
    void set_BaseId(std::int32_t value) noexcept { mBaseId = value; }
    [[nodiscard]] std::int64_t GetBaseId() const noexcept { return mBaseId; }
    [[nodiscard]] std::int32_t IActorType() const noexcept { return mActorType; }
    [[nodiscard]] ActorType AType() const noexcept { return static_cast<ActorType>(mActorType); }
    [[nodiscard]] std::int32_t JobType() const { return Profession(); }
    [[nodiscard]] bool IsRecordActor() const noexcept { return mIsRecordActor; }
    void set_IsRecordActor(bool value) noexcept { mIsRecordActor = value; }
    [[nodiscard]] bool IsMainRole() const noexcept { return mIsMainRole; }
    void set_IsMainRole(bool value) noexcept { mIsMainRole = value; }
    [[nodiscard]] bool IsShowBoss() const noexcept { return mIsShowBoss; }
    void set_IsShowBoss(bool value) noexcept { mIsShowBoss = value; }
    [[nodiscard]] bool IsTransferred() const noexcept { return mIsTransferred; }
    void set_IsTransferred(bool value) noexcept { mIsTransferred = value; }
    [[nodiscard]] std::int32_t RageId() const noexcept { return mRageId; }
    void set_RageId(std::int32_t value) noexcept { mRageId = value; }
    [[nodiscard]] std::int32_t Level() const noexcept { return mLevel; }
    void set_Level(std::int32_t value) noexcept { mLevel = value; }
    [[nodiscard]] std::int32_t StrengthLevel() const noexcept { return mStrengthLevel; }
    void set_StrengthLevel(std::int32_t value) noexcept { mStrengthLevel = value; }
    [[nodiscard]] std::int32_t ShowLevel() const noexcept { return mShowLevel; }
    void set_ShowLevel(std::int32_t value) noexcept { mShowLevel = value; }
    [[nodiscard]] bool Invincible() const noexcept { return bInvincible; }
    void set_Invincible(bool value) noexcept { bInvincible = value; }
    [[nodiscard]] const std::optional<AttrMap>& MEquipTotalAttrs() const noexcept { return mEquipTotalAttrs; }
    void set_MEquipTotalAttrs(std::optional<AttrMap> value) { mEquipTotalAttrs = std::move(value); }
    [[nodiscard]] bool IsDisposed() const noexcept { return bDisposed; }

    [[nodiscard]] const TriggerBuffList& TriggerBuffs() const noexcept { return mTriggerBuffs; }
    [[nodiscard]] const TriggerBuffList& DropBuffList() const noexcept { return mDropBuffList; }
    [[nodiscard]] const std::vector<float>& AdditionAttrs() const noexcept { return mAdditionalAttrs; }
    [[nodiscard]] const std::vector<float>& AttrPercents() const noexcept { return mAttrPercent; }
    [[nodiscard]] const std::shared_ptr<rpg::AvatarData>& AvatarData() const noexcept { return mAvatarData; }
    [[nodiscard]] const std::shared_ptr<SkillManager>& SkillMgr() const noexcept { return mSkillMgr; }
    [[nodiscard]] const std::shared_ptr<GvGMark>& PveMark() const noexcept { return m_pMark; }
    [[nodiscard]] std::int64_t PetId() const noexcept { return mPetId; }
    void set_PetId(std::int64_t value) noexcept { mPetId = value; }
    [[nodiscard]] const std::shared_ptr<ActorData>& PetData() const noexcept { return mPetData; }
    [[nodiscard]] bool HasPet() const noexcept { return mPetData != nullptr; }

    // Front (1) below position 4, else back (3).
    [[nodiscard]] Position_Type PositionRule() const;
    [[nodiscard]] bool IsFront() const { return PositionValue() < 4; }
    [[nodiscard]] bool IsBack() const { return PositionValue() > 3; }
    // The avatar row's vectors; zero without one.
    [[nodiscard]] engine::Vector3 Rot() const;
    [[nodiscard]] engine::Vector3 Offset() const;
    // The avatar row's sounds; empty without one.
    [[nodiscard]] std::string IdleSound() const;
    [[nodiscard]] std::string RunSound() const;
    [[nodiscard]] std::string DieSound() const;
    [[nodiscard]] std::string HitSound() const;
    // The linked pet's head icon; empty without one.
    [[nodiscard]] std::string PetIcon() const;

    // --- what the kinds answer (the base answers 0, empty or false unless noted) ---
    [[nodiscard]] virtual std::int32_t AvatarID() const { return 0; }
    [[nodiscard]] virtual std::string Name() const { return {}; }
    virtual void set_Name(const std::string& value);
    [[nodiscard]] virtual std::string Description() const { return {}; }
    // A ProfessionType value.
    [[nodiscard]] virtual std::int32_t Profession() const { return 0; }
    [[nodiscard]] virtual std::int32_t JobStage() const { return 0; }
    [[nodiscard]] virtual std::int32_t JobBranch() const { return 0; }
    [[nodiscard]] virtual std::int32_t PositionValue() const { return 0; }
    virtual void set_PositionValue(std::int32_t value);
    [[nodiscard]] virtual bool IgnoreLife() const { return false; }
    virtual void set_IgnoreLife(bool value);
    [[nodiscard]] virtual std::uint64_t FighterInstanceId() const { return mFighterInstanceId; }
    virtual void set_FighterInstanceId(std::uint64_t value) { mFighterInstanceId = value; }
    [[nodiscard]] virtual bool IsHero() const { return false; }
    [[nodiscard]] virtual bool IsFellow() const { return false; }
    [[nodiscard]] virtual bool IsNpc() const { return false; }
    [[nodiscard]] virtual bool IsPet() const { return false; }
    [[nodiscard]] virtual bool IsBoss() const { return mIsBoss; }
    virtual void set_IsBoss(bool value) { mIsBoss = value; }
    [[nodiscard]] virtual std::string HeadIcon() const { return mHeadIcon; }
    virtual void set_HeadIcon(const std::string& value) { mHeadIcon = value; }
    [[nodiscard]] virtual std::int32_t HeadFrameId() const { return mHeadFrameId; }
    virtual void set_HeadFrameId(std::int32_t value) { mHeadFrameId = value; }
    [[nodiscard]] virtual std::string BattleBigIcon() const { return mBattleBigIcon; }
    [[nodiscard]] virtual std::int32_t NatureId() const { return 0; }
    [[nodiscard]] virtual bool ShowHpBar() const { return false; }
    [[nodiscard]] virtual std::string AnimCtrlName() const { return {}; }
    [[nodiscard]] virtual std::string ShowAnimCtrlName() const { return {}; }
    [[nodiscard]] virtual std::shared_ptr<NpcBaseData> NpcData() const { return nullptr; }
    // 1 female, 2 male; the kinds set it.
    [[nodiscard]] virtual std::int32_t Gender() const { return mGender; }
    virtual void set_Gender(std::int32_t value) { mGender = value; }
    [[nodiscard]] virtual std::string SkillFrameEventName() const { return {}; }
    [[nodiscard]] virtual std::string ProfessionIcon() const { return {}; }
    [[nodiscard]] virtual std::shared_ptr<CastSkillData> CastSkillParam() const { return mCastSkillData; }
    [[nodiscard]] virtual std::int32_t BornEffectId() const { return 0; }

    // Base first attributes: 1 each in the base, whose setters do nothing.
    [[nodiscard]] virtual std::int32_t BaseSTR() const { return 1; }
    virtual void set_BaseSTR(std::int32_t value);
    [[nodiscard]] virtual std::int32_t BaseAGI() const { return 1; }
    virtual void set_BaseAGI(std::int32_t value);
    [[nodiscard]] virtual std::int32_t BaseINT() const { return 1; }
    virtual void set_BaseINT(std::int32_t value);
    [[nodiscard]] virtual std::int32_t BaseVIT() const { return 1; }
    virtual void set_BaseVIT(std::int32_t value);
    [[nodiscard]] virtual std::int32_t BaseDEX() const { return 1; }
    virtual void set_BaseDEX(std::int32_t value);
    [[nodiscard]] virtual std::int32_t BaseLUK() const { return 1; }
    virtual void set_BaseLUK(std::int32_t value);
    [[nodiscard]] virtual std::int32_t STR() const { return 0; }
    [[nodiscard]] virtual std::int32_t AGI() const { return 0; }
    [[nodiscard]] virtual std::int32_t INT() const { return 0; }
    [[nodiscard]] virtual std::int32_t VIT() const { return 0; }
    [[nodiscard]] virtual std::int32_t DEX() const { return 0; }
    [[nodiscard]] virtual std::int32_t LUK() const { return 0; }

    // Base second attributes: the kinds' configuration-row formulas.
    [[nodiscard]] virtual float BaseLife() const { return 0.0f; }
    [[nodiscard]] virtual float BaseSp() const { return 0.0f; }
    [[nodiscard]] virtual float BaseAttack() const { return 0.0f; }
    [[nodiscard]] virtual float BaseMagicAttack() const { return 0.0f; }
    [[nodiscard]] virtual float BaseDefense() const { return 0.0f; }
    [[nodiscard]] virtual float BaseMagicDefense() const { return 0.0f; }
    [[nodiscard]] virtual float BaseCrit() const { return 0.0f; }
    [[nodiscard]] virtual float BaseCritDamage() const { return 0.0f; }
    [[nodiscard]] virtual float BaseDodge() const { return 0.0f; }
    [[nodiscard]] virtual float BaseHit() const { return 0.0f; }
    [[nodiscard]] virtual float BaseTen() const { return 0.0f; }
    [[nodiscard]] virtual float BaseAttackSpeed() const { return 0.0f; }

    // Final values (0 in the base) and local values (CalcSecondAttr of the id in the base).
    [[nodiscard]] virtual double Life() const { return 0.0; }
    [[nodiscard]] virtual double LocalLife() const { return CalcSecondAttr(Attr_Life); }
    [[nodiscard]] virtual float Sp() const { return 0.0f; }
    [[nodiscard]] virtual float LocalSp() const { return CalcSecondAttr(Attr_Sp); }
    [[nodiscard]] virtual float MinAttack() const { return Attack(); }
    [[nodiscard]] virtual float Attack() const { return 0.0f; }
    [[nodiscard]] virtual float LocalAttack() const { return CalcSecondAttr(Attr_Attack); }
    [[nodiscard]] virtual float MinMagicAttack() const { return MagicAttack(); }
    [[nodiscard]] virtual float MagicAttack() const { return 0.0f; }
    [[nodiscard]] virtual float LocalMagicAttack() const { return CalcSecondAttr(Attr_MagicAttack); }
    [[nodiscard]] virtual float Defense() const { return 0.0f; }
    [[nodiscard]] virtual float LocalDefense() const { return CalcSecondAttr(Attr_Defense); }
    [[nodiscard]] virtual float MagicDefense() const { return 0.0f; }
    [[nodiscard]] virtual float LocalMagicDefense() const { return CalcSecondAttr(Attr_MagicDefense); }
    [[nodiscard]] virtual float Crit() const { return 0.0f; }
    [[nodiscard]] virtual float LocalCrit() const { return CalcSecondAttr(Attr_Crit); }
    [[nodiscard]] virtual float CritDamagePercent() const { return GetAdditionalAttrPercent(Attr_CritDamage_Percent); }
    [[nodiscard]] virtual float Dodge() const { return 0.0f; }
    [[nodiscard]] virtual float LocalDodge() const { return CalcSecondAttr(Attr_Dodge); }
    [[nodiscard]] virtual float Hit() const { return 0.0f; }
    [[nodiscard]] virtual float LocalHit() const { return CalcSecondAttr(Attr_Hit); }
    [[nodiscard]] virtual float Ten() const { return 0.0f; }
    [[nodiscard]] virtual float LocalTen() const { return CalcSecondAttr(Attr_Ten); }
    [[nodiscard]] virtual float AttackSpeed() const { return 0.0f; }
    [[nodiscard]] virtual float LocalAttackSpeed() const { return CalcSecondAttr(Attr_AttackSpeed); }
    [[nodiscard]] virtual float CastAcceleration() const { return 0.0f; }
    [[nodiscard]] virtual float LocalCastAcceleration() const { return CalcSecondAttr(Attr_CastAcceleration); }
    [[nodiscard]] virtual float GodPower() const { return 0.0f; }
    [[nodiscard]] virtual float LocalGodPower() const { return 0.0f; }
    [[nodiscard]] virtual float Penetration() const { return GetAdditionalAttrPercent(Attr_Penetration_Percent); }
    [[nodiscard]] virtual float MagicPenetration() const {
        return GetAdditionalAttrPercent(Attr_Magic_Penetration_Percent);
    }
    [[nodiscard]] virtual float VariableSingTime() const { return 0.0f; }
    [[nodiscard]] virtual std::int32_t PerfectDodgeRate() const { return 0; }
    [[nodiscard]] virtual float DefPercent() const { return GetAdditionalAttrPercent(Attr_Defense_Percent); }
    [[nodiscard]] virtual float MagicDefPercent() const { return GetAdditionalAttrPercent(Attr_MagicDefense_Percent); }

    // --- lifecycle ---
    // Nothing in the base.
    virtual void RefreshSkills(const SkillParams& usedSkills);
    // The base part, run first by the kinds: configuration id, level and shown level, used
    // skills, and new equipment totals with ids 7 to 50 at 0.
    virtual void Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills);
    // The number of used-skill levels above 1 (0 without used skills, never negative).
    [[nodiscard]] virtual std::int32_t GetNverageSkillsLv() const;
    // 1 unless the record is a pet; a pet's from global value 314 ("level:scale;...").
    [[nodiscard]] virtual float GetScale() const;
    virtual void SetLevel(std::int32_t level);
    // Once: disposes and drops the skill manager. Pet, stores and buffs stay.
    virtual void Dispose();

    // --- attribute stores ---
    [[nodiscard]] float GetBaseFirstAttr(std::int32_t id) const;
    // Ids 1 to 6, the value truncated toward zero.
    void SetBaseFirstAttr(std::int32_t id, float value);
    void ResetBaseFirstAttr();
    [[nodiscard]] float GetFirstAttr(std::int32_t id) const;
    [[nodiscard]] float GetAdditionalAttr(std::int32_t id) const;
    void SetAdditionalAttr(std::int32_t id, float value);
    void ResetAdditionalAttr();
    void ResetAdditionalAttrPercent();
    // Ids 31-60 from the percent store; 71-101 from the server store when it holds 0 or more,
    // else from the extended table; 0 for every other id.
    [[nodiscard]] float GetAdditionalAttrPercent(std::int32_t id) const;
    void SetAdditionalAttrPercent(std::int32_t id, float value);
    // Ids 1-101; 0 for the others.
    [[nodiscard]] float GetSeverSecondAttr(std::int32_t id) const;
    // Ids 1-21 as sent, the others × 0.0001 (the server sends percents in ten-thousandths);
    // the double form multiplies in double precision, then narrows.
    void SetServerSecondAttr(std::int32_t id, double value);
    void SetServerSecondAttr(std::int32_t id, float value);
    // Every slot -1, then ids 72-101 at 0.
    void ResetServerSecondAttr();
    void SetEquipTotalAttr(std::int32_t id, float value);
    // 0 for an id with no total.
    [[nodiscard]] float GetEquipTotalAttr(std::int32_t id) const;

    // --- composite reads ---
    [[nodiscard]] double GetAttr(std::int32_t id) const;
    [[nodiscard]] double GetFinalAttr(std::int32_t id) const;
    [[nodiscard]] double GetSecondAttr(std::int32_t id) const;
    [[nodiscard]] double GetLocalSecondAttr(std::int32_t id) const;
    [[nodiscard]] float GetBaseSecondAttr(std::int32_t id) const;
    // (base + additional) × (1 + percent of id + 30) in single precision, ids 7-18; else 0.
    [[nodiscard]] float CalcSecondAttr(std::int32_t id) const;

    // --- previews for the Lua screens; each returns the same map, deltaVals ---
    // The change of the local values 7-18 were the base first attributes these values.
    const ValueMap& GetPreviewAttr(const std::vector<std::int32_t>& values);
    // The local, respectively final, values 7-16 at another level.
    const ValueMap& GetPreviewLvUpLocalAttr(std::int32_t level);
    const ValueMap& GetPreviewLvUpAttr(std::int32_t level);

    // --- bulk operations ---
    // Each part is applied when given. A base part of fewer than 6 values or a float part of
    // more than 30 changes nothing at all (logged).
    void SetAllAttributes(const std::optional<std::vector<std::int32_t>>& baseFirstAttrs,
                          const std::optional<std::vector<float>>& additionalAttrs,
                          const std::optional<std::vector<float>>& attrPercentList,
                          const std::optional<AttrMap>& extendAttrPercentDic);
    // Base first attributes, additional, percent and extended stores; not the server store.
    void CloneAllAttributes(const ActorData& other);
    // The additional and percent stores, slot by slot.
    void CloneData(const ActorData& from);

    // --- buffs, mark, skills, pet ---
    // None keeps the trigger buffs as they are; entries with id 0 or ratio 0 are skipped.
    void SetBuffs(const BuffParams& buffs);
    // None drops the drop-buff list.
    void SetDropBuffs(const BuffParams& buffs);
    void SetPveMark(std::shared_ptr<GvGMark> pMark) { m_pMark = std::move(pMark); }
    // The display record of the first skill: the first slot's, else the random pick.
    void ResetFirstSkill();
    void SetUsedSkill(SkillParams usedSkills) { mUsedSkills = std::move(usedSkills); }
    // Links the pet (none unlinks). A pet whose own links lead back to this record is refused
    // with a logged error: the records would keep each other alive.
    void SetPet(const std::shared_ptr<ActorData>& pet);

    // --- JSON form (battle records, the team's battle copies, Lua) ---
    // {"Base", "Attrs", "Skills", "Buffs", "Mark", "Fashion"}, keys in that order.
    [[nodiscard]] virtual nlohmann::ordered_json ToJson() const;
    [[nodiscard]] virtual nlohmann::ordered_json BaseToJson() const;
    [[nodiscard]] virtual nlohmann::ordered_json AttrToJson() const;
    [[nodiscard]] virtual nlohmann::ordered_json SkillToJson() const;
    [[nodiscard]] virtual nlohmann::ordered_json MarkToJson() const;
    [[nodiscard]] virtual nlohmann::ordered_json BuffToJson() const;
    // Empty in the base; heroes write their fashion.
    [[nodiscard]] virtual nlohmann::ordered_json FashionToJson() const;
    // A new record of the kind the flags name (hero, else fellow, else pet, else NPC or boss),
    // or none. The JSON may come from outside: a missing key, a wrong type, an over-long array,
    // a repeated "extendAttr" id or a number out of range is logged and gives none.
    [[nodiscard]] static std::shared_ptr<ActorData> CreateActorFromJson(const nlohmann::ordered_json& json);
    [[nodiscard]] static std::shared_ptr<ActorData> CreateActorFromJson(const nlohmann::json& json);

    // --- factories (a uid of 0 or less becomes the configuration id, except for NPCs) ---
    [[nodiscard]] static std::shared_ptr<HeroActorData>
    CreatePlayerActor(std::int64_t uid, std::int32_t baseId, std::int32_t level, const SkillParams& usedSkills);
    [[nodiscard]] static std::shared_ptr<HeroActorData> CreatePlayerActor(std::int32_t id);
    // None without a parameter or with a uid or configuration id of 0.
    [[nodiscard]] static std::shared_ptr<HeroActorData>
    CreatePlayerActor(const std::shared_ptr<ActorParam>& actorParam);
    // From Lua's "uid", "id", "lv", "jobId", "mainRole", "skills" and "buffs"; strength level 7.
    [[nodiscard]] static std::shared_ptr<HeroActorData> CreatePlayerActor(const luabind::LuaTable& tblParam);
    [[nodiscard]] static std::shared_ptr<FellowActorData>
    CreateFellowActor(std::int64_t uid, std::int32_t baseId, std::int32_t level, const SkillParams& usedSkills);
    [[nodiscard]] static std::shared_ptr<FellowActorData> CreateFellowActor(std::int32_t id);
    [[nodiscard]] static std::shared_ptr<FellowActorData>
    CreateFellowActor(const std::shared_ptr<ActorParam>& actorParam);
    [[nodiscard]] static std::shared_ptr<PetActorData>
    CreatePetActor(std::int64_t uid, std::int32_t baseId, std::int32_t level, const SkillParams& usedSkills);
    [[nodiscard]] static std::shared_ptr<PetActorData> CreatePetActor(const std::shared_ptr<ActorParam>& actorParam);
    [[nodiscard]] static std::shared_ptr<PetBossActorData> CreatePetBossActor(std::int64_t uid, std::int32_t baseId,
                                                                              std::int32_t level);
    // The uid as given, 0 included.
    [[nodiscard]] static std::shared_ptr<NpcActorData> CreateNpcPlayerActor(std::int64_t uid, std::int32_t baseId,
                                                                            std::int32_t level);
    // The uid of a level's NPC: CommonUtil::CalcNpcUniqueId(mapId, levelId, pos, baseId).
    [[nodiscard]] static std::shared_ptr<NpcActorData> CreateNpcPlayerActor(std::int32_t mapId, std::int32_t levelId,
                                                                            std::int32_t pos, std::int32_t baseId,
                                                                            std::int32_t level);
    // A new record of the source's kind with its identity, level and attributes (not its server
    // values, buffs, mark or pet link); a pet boss is cloned as a pet; none for other kinds.
    [[nodiscard]] static std::shared_ptr<ActorData> CloneActorData(const std::shared_ptr<ActorData>& actorData);
    // Lua rows {skillId, lv, rate}: rate 100 by default, rows with id or level 0 skipped.
    [[nodiscard]] static SkillParams ParseSkillParam(const luabind::LuaTable& param);
    // Lua rows {id, ratio, cd, combined type}: rows with id or ratio 0 skipped.
    [[nodiscard]] static BuffParams ParseBuffParam(const luabind::LuaTable& param);

    // --- fields ---
    std::vector<float> mAdditionalAttrs;
    std::vector<float> mAttrPercent;
    std::vector<float> mServerAttrs;
    AttrMap mExtendAttrPercentDic;
    TriggerBuffList mTriggerBuffs; // none until SetBuffs is given a list
    std::int32_t mActorType = 0;   // an ActorType value
    bool valid = false;            // the kind found its rows; the battle skips invalid team records
    std::int32_t mBaseId = 0;
    std::int64_t mId = 0;
    bool mIsRecordActor = false;
    std::shared_ptr<CastSkillData> mCastSkillData;
    std::shared_ptr<rpg::AvatarData> mAvatarData;
    std::shared_ptr<SkillManager> mSkillMgr;
    std::uint64_t mFighterInstanceId = 0;
    bool mIsBoss = false;
    std::string mHeadIcon;
    std::int32_t mHeadFrameId = 0;
    std::string mBattleBigIcon;
    std::int32_t mRageId = 0; // buff cast when the fighter enters rage
    bool mIsMainRole = false;
    bool IsHaving = false; // Lua's flag
    bool mIsShowBoss = false;
    std::int32_t mGender = 0;
    std::int32_t mLevel = 0;
    std::int32_t mStrengthLevel = 0;
    std::int32_t mShowLevel = 0;
    bool bInvincible = false;
    std::optional<AttrMap> mEquipTotalAttrs;
    bool bDisposed = false;
    bool mIsTransferred = false;
    std::int64_t mPetId = 0;
    std::shared_ptr<ActorData> mPetData;
    SkillParams mUsedSkills;
    AttrMap oldAttrs;
    ValueMap oldVals;
    ValueMap newVals;
    ValueMap deltaVals;
    BuffParams mBuffListParam;
    BuffParams mDropBuffListParam;
    TriggerBuffList mDropBuffList;
    std::shared_ptr<GvGMark> m_pMark;

private:
    // Through the kind's setter; ids outside 1 to 6 are ignored.
    void SetBaseFirst(std::int32_t id, std::int32_t value);
    [[nodiscard]] static TriggerBuffList MakeTriggerBuffs(const std::vector<BuffParam>& buffs, bool dropBuffs);
};

} // namespace rpg
