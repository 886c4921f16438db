// The fighter's battle attributes: the snapshot taken at synchronisation, the effective values
// read through buffs and marks, and the mark operations.
#include "fighter/Fighter.h"

#include "actors/ActorData.h"
#include "battle/BaseBattle.h"
#include "battle/BattleMgr.h"
#include "fighter/FighterStateData.h"
#include "foundation/BattleFormulaParamMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/NumericUtil.h"
#include "skills/BuffFunctionType.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/MarkMgr.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>

namespace rpg {

namespace {

using BFT = Buff_Function_Type;

// The battle the manager holds; the factors, the life ratio, the begin mark and the NPCs' attack
// draws come from it.
std::shared_ptr<BaseBattle> CurrentBattle() {
    // Null without a manager; the callers then fall back to neutral factors and to an NPC's
    // minimum attack.
    return BattleMgr::HasInstance() ? BattleMgr::Instance()->Battle() : nullptr;
}

float Param(int id) {
    return BattleFormulaParamMgr::Instance().GetParam(id);
}

} // namespace

// Rebuilds the snapshot from the actor, then fills life and SP. The order matters: the maxima must
// be set before the setters that clamp to them, and life must be filled before the begin mark,
// because AddMark ignores a fighter that is not alive.
void Fighter::SyncActorData() {
    if (mActor == nullptr) {
        DebugHelper::LogError("SyncActorData: the fighter has no actor");
        return;
    }
    // The life setter's listeners may drop the last other holder of this fighter.
    const std::shared_ptr<Fighter> keep = weak_from_this().lock();
    // Serialised from the actor itself, so the record holds neither the battle's factors nor its
    // life ratio.
    mRecordJson = std::make_shared<const nlohmann::ordered_json>(mActor->ToJson());
    int magicAtkFactor = 0;
    int atkFactor = 0;
    int hpFactor = 0;
    int spFactor = 0;
    float lifeRatio = 1.0f;
    int beginMarkId = -1;
    if (const std::shared_ptr<BaseBattle> battle = CurrentBattle()) {
        battle->GetBattleFactors(magicAtkFactor, atkFactor, hpFactor, spFactor);
        lifeRatio = battle->mFighterLiftRatio;
        beginMarkId = battle->mBattleBeginMarkId;
    }
    // Enemies grow in attack and life, the player's side only in SP.
    if (mTeamSide == static_cast<int>(eTeamType::Enemy)) {
        // Factors of 5 magic attack, 6 attack, 10 life and 20 SP leave an enemy 5, 6, 10 and 0,
        // and a friend 0, 0, 0 and 20. Any other side keeps all four.
        spFactor = 0;
    } else if (mTeamSide == static_cast<int>(eTeamType::Friend)) {
        atkFactor = 0;
        magicAtkFactor = 0;
        hpFactor = 0;
    }
    // Init takes attack before magic attack, while GetBattleFactors fills magic attack first. All
    // are plain ints, so the compiler would not notice a swap.
    mActorBattleAttr.Init(*mActor, lifeRatio, atkFactor, magicAtkFactor, hpFactor, spFactor);
    // Half to even; NaN gives 0 and out-of-range values saturate.
    MaxLife = RoundToInt64(mActorBattleAttr.life);
    // Must be read before InitFighterBattleAttr: until then the sp field holds the computed
    // maximum, afterwards set_Sp uses the same field for the current SP.
    MaxSp = RoundToInt32(static_cast<double>(mActorBattleAttr.sp));
    mTriggerBuffs = mActorBattleAttr.triggerBuffs;
    InitFighterBattleAttr();
    if (beginMarkId != -1) {
        AddMark(beginMarkId, 1);
    }
    // The actor is tested again because the life setter's listeners have run since the check at
    // the top.
    if (mActor != nullptr && !mActor->HasPet()) {
        mUsedPetId = 0;
    }
    InitScale();
}

// Also refills life and SP, so a change of actor in mid-fight brings the fighter back to full. If
// no actor is left after the set, the sync logs and the old attributes stay.
void Fighter::ResetActor(const std::shared_ptr<ActorData>& actor) {
    set_Actor(actor);
    SyncActorData();
}

void Fighter::InitFighterBattleAttr() {
    set_Life(MaxLife);
    set_Sp(static_cast<float>(MaxSp));
    // Tells the damage paths to leave life alone; set_Life itself does not look at it, so the fill
    // above works either way.
    bIgnoreLife = mActor != nullptr && mActor->IgnoreLife();
}

// Keeps SP between 0 and MaxSp: with a maximum of 100, 30 minus a cost of 50 stores 0, and 130
// stores 100. It sends no event, so a caller that wants listeners told follows with RefreshSp.
void Fighter::set_Sp(float value) noexcept {
    float sp = std::min(value, static_cast<float>(MaxSp));
    if (sp < 0.0f) {
        sp = 0.0f;
    }
    mActorBattleAttr.sp = sp;
}

// --- buff and mark values ---

float Fighter::GetBuffPercentValue(int buff_function) const {
    if (IsDisposed) {
        return 0.0f;
    }
    const std::shared_ptr<FighterBuffFunctionMgr>& funcs = mStateData->FuncMgr();
    const float buff = funcs != nullptr ? funcs->GetBuffValue(buff_function) : 0.0f;
    // The buff part comes in whole percents and is scaled here, while the mark part is added as a
    // fraction already: a buff of 20 and a mark of 0.05 give 0.25.
    return buff * 0.01f + GetMarkFunPercent(buff_function);
}

// The flat counterpart of GetBuffPercentValue: both parts are added unscaled, and a disposed
// fighter again reads as having no change.
float Fighter::GetBuffFunctionValue(int buff_function) const {
    if (IsDisposed) {
        return 0.0f;
    }
    const std::shared_ptr<FighterBuffFunctionMgr>& funcs = mStateData->FuncMgr();
    const float buff = funcs != nullptr ? funcs->GetBuffValue(buff_function) : 0.0f;
    return buff + GetMarkFunVal(buff_function);
}

float Fighter::GetMarkFunVal(int type) const {
    if (IsDisposed) {
        return 0.0f;
    }
    const std::shared_ptr<MarkMgr>& marks = mStateData->MMarkMgr();
    return marks != nullptr ? marks->GetFunValue(type) : 0.0f;
}

float Fighter::GetMarkFunPercent(int type) const {
    if (IsDisposed) {
        return 0.0f;
    }
    const std::shared_ptr<MarkMgr>& marks = mStateData->MMarkMgr();
    return marks != nullptr ? marks->GetFunPercent(type) : 0.0f;
}

// --- effective values ---
// Each sum is built one term at a time: a term may read another fighter's attributes, and an
// NPC's attack draws from the battle's generator, so the order of the reads is fixed.

namespace {

// Reads from left to right as listed. Float addition also depends on the order, so rearranging a
// caller's list can change the last bits of the sum.
float SumPercents(const Fighter& fighter, std::initializer_list<BFT> types) {
    float sum = 0.0f;
    for (const BFT type : types) {
        sum += fighter.GetBuffPercentValue(static_cast<int>(type));
    }
    return sum;
}

float SumValues(const Fighter& fighter, std::initializer_list<BFT> types) {
    float sum = 0.0f;
    for (const BFT type : types) {
        sum += fighter.GetBuffFunctionValue(static_cast<int>(type));
    }
    return sum;
}

// An NPC rolls between its minimum and its maximum on every read.
float RolledBase(const Fighter& fighter, float minValue, float maxValue) {
    // Leaving here takes no number from the battle's generator, so only NPC reads move the random
    // sequence.
    if (!fighter.IsNpc()) {
        return maxValue;
    }
    const std::shared_ptr<BaseBattle> battle = CurrentBattle();
    const float r = battle != nullptr ? battle->RandomValue(true) : 0.0f;
    // A minimum of 80, a maximum of 120 and a draw of 0.25 give 90; without a battle the draw
    // counts as 0 and the minimum is used.
    return minValue + (maxValue - minValue) * r;
}

} // namespace

// For an NPC two reads can differ and each advances the generator, so a caller that needs one
// consistent value must keep the result. The base is drawn before any buff is read.
float Fighter::Attack() const {
    const float base = RolledBase(*this, mActorBattleAttr.minAttack, mActorBattleAttr.attack);
    const float pct =
        SumPercents(*this, {BFT::Attack_Change_Percent, BFT::Attack_Change_ByTargetCostHpPercent,
                            BFT::Attack_Change_BySourceCostHpPercent, BFT::Attack_Change_ByTargetCurHpPercent,
                            BFT::Attack_Change_BySourceCurHpPercent});
    const float val =
        SumValues(*this, {BFT::Attack_Change_Value, BFT::Attack_Change_ByTargetAttr, BFT::Attack_Change_BySourceAttr});
    // The factor is held at 0.01 or more and the result at 1 or more. Base 200 with -150 percent
    // and +5 gives 200 * 0.01 + 5 = 7; with -5 instead it would be -3 and becomes 1.
    return std::max(base * std::max(1.0f + pct, 0.01f) + val, 1.0f);
}

// Takes its own draw, separate from Attack: exchanging the two reads for an NPC would exchange
// their rolls.
float Fighter::MagicAttack() const {
    const float base = RolledBase(*this, mActorBattleAttr.minMagicAttack, mActorBattleAttr.magic_attack);
    const float pct =
        SumPercents(*this, {BFT::MagicAttack_Change_Percent, BFT::MagicAttack_Change_ByTargetCostHpPercent,
                            BFT::MagicAttack_Change_BySourceCostHpPercent, BFT::MagicAttack_Change_ByTargetCurHpPercent,
                            BFT::MagicAttack_Change_BySourceCurHpPercent});
    const float val = SumValues(*this, {BFT::MagicAttack_Change_Value, BFT::MagicAttack_Change_ByTargetAttr,
                                        BFT::MagicAttack_Change_BySourceAttr});
    return std::max(base * std::max(1.0f + pct, 0.01f) + val, 1.0f);
}

// Nothing is rolled here, and the result is held at 0.01 rather than 1, so it stays above zero.
// Defense 50 with -30 percent and +10 gives 50 * 0.7 + 10 = 45.
float Fighter::Defense() const {
    const float pct = GetBuffPercentValue(static_cast<int>(BFT::Phyx_Defense_Change_Percent));
    const float val = SumValues(*this, {BFT::Phyx_Defense_Change_Value, BFT::AttackDefense_Change_ByTargetAttr,
                                        BFT::AttackDefense_Change_BySourceAttr});
    return std::max(mActorBattleAttr.defense * std::max(1.0f + pct, 0.01f) + val, 0.01f);
}

float Fighter::MagicDefense() const {
    const float pct = GetBuffPercentValue(static_cast<int>(BFT::Magic_Defense_Change_Percent));
    const float val = SumValues(*this, {BFT::Magic_Defense_Change_Value, BFT::MagicDefense_Change_ByTargetAttr,
                                        BFT::MagicDefense_Change_BySourceAttr});
    return std::max(mActorBattleAttr.magic_defense * std::max(1.0f + pct, 0.01f) + val, 0.01f);
}

namespace {

// Unlike attack and defense, neither the factor nor the result has a floor, so strong reductions
// can make it negative. Stored 40 with +25 percent and +3 gives 53; with -150 percent and +3 it
// gives -17.
float Scaled(const Fighter& fighter, float stored, BFT percent, BFT value) {
    const float pct = fighter.GetBuffPercentValue(static_cast<int>(percent));
    const float val = fighter.GetBuffFunctionValue(static_cast<int>(value));
    return stored * (1.0f + pct) + val;
}

// The buff value is added unscaled, so it must be in the same unit as the stored attribute, also
// for the attributes that are percentages.
float Added(const Fighter& fighter, float stored, BFT value) {
    return stored + fighter.GetBuffFunctionValue(static_cast<int>(value));
}

} // namespace

float Fighter::Crit() const {
    return Scaled(*this, mActorBattleAttr.crit, BFT::Crit_Change_Percent, BFT::Crit_Change_Value);
}

float Fighter::Hit() const {
    return Scaled(*this, mActorBattleAttr.hit, BFT::Hit_Change_Percent, BFT::Hit_Change_Value);
}

float Fighter::Dodge() const {
    return Scaled(*this, mActorBattleAttr.dodge, BFT::Dodge_Change_Percent, BFT::Dodge_Change_Value);
}

float Fighter::Ten() const {
    return Scaled(*this, mActorBattleAttr.ten, BFT::Ten_Change_Percent, BFT::Ten_Change_Value);
}

float Fighter::IgnoreDefense() const {
    return Added(*this, mActorBattleAttr.penetration, BFT::IgnorePhysicDefense_Change_Value);
}

float Fighter::IgnoreMagicDefense() const {
    return Added(*this, mActorBattleAttr.magic_penetration, BFT::IgnoreMagicDefense_Change_Value);
}

float Fighter::CritDamagePercent() const {
    return Added(*this, mActorBattleAttr.critDamagePercent, BFT::CritDamagePercent_Change_Value);
}

float Fighter::PhysicDamagePercent() const {
    return Added(*this, mActorBattleAttr.physicDamagePercent, BFT::PhysicDamagePercent_Change_Value);
}

float Fighter::MagicDamagePercent() const {
    return Added(*this, mActorBattleAttr.magicDamagePercent, BFT::MagicDamagePercent_Change_Value);
}

float Fighter::AntiPhysicDamPercent() const {
    return Added(*this, mActorBattleAttr.antiPhysicDamPercent, BFT::AntiPhysicDamagePercent_Change_Value);
}

float Fighter::AntiMagicDamPercent() const {
    return Added(*this, mActorBattleAttr.antiMagicDamPercent, BFT::AntiMagicDamagePercent_Change_Value);
}

float Fighter::PhysicDamageReflectPercent() const {
    return Added(*this, mActorBattleAttr.physicDamageReflectPercent, BFT::PhysicDamageReflectPercent_Change_Value);
}

float Fighter::MagicDamageReflectPercent() const {
    return Added(*this, mActorBattleAttr.magicDamageReflectPercent, BFT::MagicDamageReflectPercent_Change_Value);
}

// Uses only the snapshot's LUK, no buffs. The floor makes it move in steps of 0.01: if parameter
// 15 were 0.1, LUK 25 would give floor(3.5) * 0.01 = 0.03, and LUK 0 would still give 0.01.
float Fighter::PerfectDodgeRate() const {
    return std::floor(mActorBattleAttr.LUK * Param(15) + 1.0f) * 0.01f;
}

float Fighter::AttackCD() const {
    const float pct = GetBuffPercentValue(static_cast<int>(BFT::AttackCD_Change_Percent));
    const float val = GetBuffFunctionValue(static_cast<int>(BFT::AttackCD_Change_Value));
    const float speed = mActorBattleAttr.attackSpeed * (1.0f + pct) + val;
    // More speed shortens the wait until it reaches 0 at parameter 26. For example, speed 125 with
    // parameters of 200 and 0.02 gives 75 * 0.02 = 1.5.
    return std::max(Param(26) - speed, 0.0f) * Param(27);
}

// The attribute share of attack speed, from the snapshot alone; SkillAttackSpeedPercent is the
// share from buffs and marks. Both are fractions, where 0.2 means 20 percent.
float Fighter::AttrAttackSpeedPercent() const {
    return (mActorBattleAttr.AGI * Param(29) + mActorBattleAttr.DEX * Param(30)) * 0.01f;
}

float Fighter::SkillAttackSpeedPercent() const {
    return GetBuffPercentValue(static_cast<int>(BFT::AttackSpeed_Change_Percent));
}

// --- by id ---

double Fighter::GetAttrByType(int attrType) const {
    // The six base attributes come straight from the snapshot, while the combat ones go through
    // the getters above with buffs and marks applied. Asking for an NPC's attack therefore takes a
    // random draw here too.
    switch (attrType) {
    case ActorData::Attr_STR: return mActorBattleAttr.STR;
    case ActorData::Attr_AGI: return mActorBattleAttr.AGI;
    case ActorData::Attr_INT: return mActorBattleAttr.INT;
    case ActorData::Attr_VIT: return mActorBattleAttr.VIT;
    case ActorData::Attr_DEX: return mActorBattleAttr.DEX;
    case ActorData::Attr_LUK: return mActorBattleAttr.LUK;
    case ActorData::Attr_Life: return static_cast<double>(Life());
    case ActorData::Attr_Sp: return mActorBattleAttr.sp;
    case ActorData::Attr_Attack: return Attack();
    case ActorData::Attr_MagicAttack: return MagicAttack();
    case ActorData::Attr_Defense: return Defense();
    case ActorData::Attr_MagicDefense: return MagicDefense();
    case ActorData::Attr_Hit: return Hit();
    case ActorData::Attr_Dodge: return Dodge();
    case ActorData::Attr_Crit: return Crit();
    case ActorData::Attr_Ten: return Ten();
    // Answers with the cooldown, so a smaller number means a faster fighter.
    case ActorData::Attr_AttackSpeed: return AttackCD();
    case ActorData::Attr_MaxHp: return static_cast<double>(MaxLife);
    case ActorData::Attr_MaxSp: return MaxSp;
    case ActorData::Attr_GodPow: return mActorBattleAttr.GodPower;
    // An unknown id counts as 0, which also lets the summing overload pass over it.
    default: return 0.0;
    }
}

// Null or empty gives 0. A type listed twice is counted twice, and for an NPC's attack each entry
// is a new roll.
double Fighter::GetAttrByType(const std::vector<std::int32_t>* attrTypes) const {
    if (attrTypes == nullptr) {
        return 0.0;
    }
    double sum = 0.0;
    // By index: a read may run a buff's value, which must not invalidate the walk.
    for (std::size_t i = 0; i < attrTypes->size(); ++i) {
        sum += GetAttrByType((*attrTypes)[i]);
    }
    return sum;
}

float Fighter::GetNatureDamagePercent(int natureId) const {
    // Natures count from 1; an id outside the range gives 0 and never reaches the array.
    if (natureId < 1 || natureId > PlayerActorBattleAttr::kNatureCount) {
        return 0.0f;
    }
    const float stored = mActorBattleAttr.natureDamagePercent[static_cast<std::size_t>(natureId - 1)];
    // Relies on the enumerators following one another in nature order: id 1 reads
    // Nature_None_Change_Value itself, and id 3 the one two places later, matching array slot 2.
    return stored + GetBuffFunctionValue(static_cast<int>(BFT::Nature_None_Change_Value) - 1 + natureId);
}

// Same scheme as GetNatureDamagePercent, with its own array and its own run of enumerators, which
// must keep the same nature order.
float Fighter::GetAntiNatureDamagePercent(int natureId) const {
    if (natureId < 1 || natureId > PlayerActorBattleAttr::kNatureCount) {
        return 0.0f;
    }
    const float stored = mActorBattleAttr.antiNatureDamagePercent[static_cast<std::size_t>(natureId - 1)];
    return stored + GetBuffFunctionValue(static_cast<int>(BFT::AntiNature_None_Change_Value) - 1 + natureId);
}

// --- marks ---

void Fighter::AddMark(std::int32_t markId, int layer) {
    // The local copy keeps the mark manager alive for the whole call, even if adding the mark
    // makes the fighter let go of it.
    const std::shared_ptr<MarkMgr> marks = mStateData->MMarkMgr();
    if (marks != nullptr && IsAlive() && !IsDisposed && !IsDestroy) {
        marks->AddMark(markId, layer);
    }
}

void Fighter::DecMark(std::int32_t markId, int layer) {
    const std::shared_ptr<MarkMgr> marks = mStateData->MMarkMgr();
    if (marks != nullptr && IsAlive() && !IsDisposed && !IsDestroy) {
        marks->ClearMark(markId, layer);
    }
}

// A dead fighter reports no marks here, although GetMarkFunVal and GetMarkFunPercent go on reading
// them until it is disposed.
bool Fighter::HasMarkNLayer(std::int32_t markId, int layer) const {
    const std::shared_ptr<MarkMgr>& marks = mStateData->MMarkMgr();
    return marks != nullptr && IsAlive() && !IsDisposed && !IsDestroy && marks->HasNLayerMark(markId, layer);
}

} // namespace rpg
