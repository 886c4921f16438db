/*
 * Answers a fellow's questions from its configuration row, its level and its additional
 * attributes. Values build up in stages: the level steps and the row's rates give the first
 * attributes, and these, with the row's own numbers and the formula parameters, give the base
 * attributes. Nothing is cached, so a changed level shows at the next call. Initialize loads the
 * row that the other methods depend on, and Dispose drops it.
 */
#include "actors/FellowActorData.h"

#include "actors/AvatarData.h"
#include "actors/FellowData.h"
#include "actors/PlayerAttrFormula.h"
#include "actors/RoleData.h"
#include "foundation/I18N.h"
#include "foundation/NumericUtil.h"
#include "skills/SkillManager.h"

namespace rpg {

using internal::F;
using internal::FormulaParam;

FellowActorData::FellowActorData(std::int32_t id) : PlayerActorData(id) {
    mActorType = static_cast<std::int32_t>(ActorType::Fellow);
}

FellowActorData::~FellowActorData() = default;

// --- what the row gives ---

std::int32_t FellowActorData::AvatarID() const {
    // The row pointer is null until Initialize and again after Dispose, so this getter and those
    // below test it at each call.
    return mBaseData ? mBaseData->AvatarId : 0;
}

std::string FellowActorData::Description() const {
    return mBaseData ? mBaseData->Desc : std::string();
}

std::int32_t FellowActorData::Profession() const {
    return mBaseData ? mBaseData->JobType : 0;
}

std::int32_t FellowActorData::JobStage() const {
    return mBaseData ? mBaseData->JobStage : 0;
}

std::int32_t FellowActorData::JobBranch() const {
    return mBaseData ? mBaseData->JobBranch : 0;
}

std::int32_t FellowActorData::PositionValue() const {
    return mBaseData ? mBaseData->Position : 0;
}

std::string FellowActorData::HeadIcon() const {
    return mBaseData ? mBaseData->HeadIcon : std::string();
}

std::string FellowActorData::BattleBigIcon() const {
    return mBaseData ? mBaseData->battleBigIcon : std::string();
}

std::int32_t FellowActorData::NatureId() const {
    return mBaseData ? mBaseData->NatureId : 0;
}

std::string FellowActorData::AnimCtrlName() const {
    return mBaseData ? mBaseData->BattleAnimCtrl : std::string();
}

std::string FellowActorData::ShowAnimCtrlName() const {
    return mBaseData ? mBaseData->ShowAnimCtrl : std::string();
}

std::string FellowActorData::SkillFrameEventName() const {
    return mBaseData ? mBaseData->frameEventName : std::string();
}

std::string FellowActorData::ProfessionIcon() const {
    return mBaseData ? mBaseData->ProfessionIcon : std::string();
}

// --- first attributes ---

float FellowActorData::LevelSteps() const {
    // Level 1 gives 0 and level 10 gives 9, so a level 1 fellow has no growth.
    return F(WrapSub(mLevel, 1));
}

float FellowActorData::LevelSquareSteps() const {
    // Level 10 gives 99. The square passes the 32-bit range from level 46341 on, where the
    // wrapping helpers keep the result defined.
    return F(WrapSub(WrapMul(mLevel, mLevel), 1));
}

std::int32_t FellowActorData::FirstAttr(std::int32_t base, float rate, std::int32_t attrId) const {
    // Truncated once, after the sum, so fractions add up first: base 1, rate 1.5, level 10 and 3
    // additional give 1 + 13.5 + 3 = 17.5, which becomes 17.
    return TruncateToInt32(F(base) + rate * LevelSteps() + GetAdditionalAttr(attrId));
}

std::int32_t FellowActorData::STR() const {
    // Without a row the rate is 0, which leaves the base value plus the additional part; the other
    // five work alike.
    return FirstAttr(mBaseSTR, mBaseData ? mBaseData->STRRate : 0.0f, Attr_STR);
}

std::int32_t FellowActorData::AGI() const {
    return FirstAttr(mBaseAGI, mBaseData ? mBaseData->AGIRate : 0.0f, Attr_AGI);
}

std::int32_t FellowActorData::INT() const {
    return FirstAttr(mBaseINT, mBaseData ? mBaseData->INTRate : 0.0f, Attr_INT);
}

std::int32_t FellowActorData::VIT() const {
    return FirstAttr(mBaseVIT, mBaseData ? mBaseData->VITRate : 0.0f, Attr_VIT);
}

std::int32_t FellowActorData::DEX() const {
    return FirstAttr(mBaseDEX, mBaseData ? mBaseData->DEXRate : 0.0f, Attr_DEX);
}

std::int32_t FellowActorData::LUK() const {
    return FirstAttr(mBaseLUK, mBaseData ? mBaseData->LUCKRate : 0.0f, Attr_LUK);
}

// --- base attributes ---

float FellowActorData::RowAttr(std::int32_t attrId) const {
    return mBaseData ? F(mBaseData->GetAttr(attrId)) : 0.0f;
}

float FellowActorData::BaseLife() const {
    // VIT multiplies the whole sum, growth included. With row life 100, level 3, parameters 31 and
    // 32 at 2 and 10, the sum is 100 + 2 × 8 + 10 × 2 = 136; VIT 20 with parameter 1 at 0.01 then
    // makes it 163.2.
    return (RowAttr(Attr_Life) + FormulaParam(31) * LevelSquareSteps() + FormulaParam(32) * LevelSteps()) *
           (F(VIT()) * FormulaParam(1) + 1.0f);
}

float FellowActorData::BaseSp() const {
    return (RowAttr(Attr_Sp) + FormulaParam(33) * LevelSquareSteps() + FormulaParam(34) * LevelSteps()) *
           (F(INT()) * FormulaParam(2) + 1.0f);
}

float FellowActorData::BaseAttack() const {
    // No level term of its own: the level acts only through STR, DEX and LUK.
    return internal::AttackFormula(RowAttr(Attr_Attack), PositionValue(), STR(), DEX(), LUK());
}

float FellowActorData::BaseMagicAttack() const {
    return internal::MagicAttackFormula(RowAttr(Attr_MagicAttack), INT());
}

float FellowActorData::BaseDefense() const {
    // From here to BaseTen the first attribute adds a term and does not multiply, so a row value
    // of 0 can still give a result.
    return RowAttr(Attr_Defense) + FormulaParam(9) * F(VIT());
}

float FellowActorData::BaseMagicDefense() const {
    return RowAttr(Attr_MagicDefense) + FormulaParam(10) * F(INT());
}

float FellowActorData::BaseDodge() const {
    return RowAttr(Attr_Dodge) + FormulaParam(11) * F(AGI());
}

float FellowActorData::BaseHit() const {
    return RowAttr(Attr_Hit) + FormulaParam(12) * F(DEX());
}

float FellowActorData::BaseCrit() const {
    return RowAttr(Attr_Crit) + FormulaParam(13) * F(LUK());
}

float FellowActorData::BaseTen() const {
    return RowAttr(Attr_Ten) + FormulaParam(14) * F(LUK());
}

float FellowActorData::BaseAttackSpeed() const {
    return mBaseData ? mBaseData->AttackSpeed : 0.0f;
}

// --- lifecycle ---

void FellowActorData::Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) {
    ActorData::Initialize(id, level, usedSkills);
    set_Gender(static_cast<std::int32_t>(Role_Gender::Male));
    // Never null from here on: an unknown id still gives an object, with valid false and no skill
    // lists, so the lines below use it without a test.
    mBaseData = std::make_shared<FellowBaseData>(id);
    // Must follow the row, because AvatarID() reads it.
    mAvatarData = std::make_shared<rpg::AvatarData>(AvatarID());
    mName = I18N::T(mBaseData->Name);
    if (!mSkillMgr) {
        // weak_from_this gives an empty pointer unless a std::shared_ptr already owns this record,
        // so Initialize must not run from a constructor. A second Initialize keeps the existing
        // manager.
        mSkillMgr = std::make_shared<SkillManager>(weak_from_this());
    }
    // The given list replaces only the active skills; the normal ones come from the row in both
    // branches.
    if (usedSkills) {
        mSkillMgr->InitializeSkill(mBaseData->NormalSkillIds, *usedSkills);
    } else {
        mSkillMgr->InitializeSkill(mBaseData->NormalSkillIds, mBaseData->SkillIds);
    }
    if (mBaseData->AlternativeSkills && !mBaseData->AlternativeSkills->empty()) {
        mSkillMgr->InitAlternativeSkills(mBaseData->AlternativeSkills);
    }
    ResetFirstSkill();
    valid = mBaseData->valid && mAvatarData->valid;
}

void FellowActorData::RefreshSkills(const SkillParams& usedSkills) {
    // Before Initialize there is no manager or row, and the call does nothing.
    if (!usedSkills || !mSkillMgr || !mBaseData) {
        return;
    }
    mSkillMgr->InitializeSkill(mBaseData->NormalSkillIds, *usedSkills);
}

void FellowActorData::Dispose() {
    if (bDisposed) {
        return;
    }
    if (mBaseData) {
        // Others may still share the row through BaseData(), so it is emptied and marked invalid
        // before this record lets go of it.
        mBaseData->Dispose();
        mBaseData.reset();
    }
    ActorData::Dispose();
}

} // namespace rpg
