/*
 * Answers a hero's attributes, texts and models from three rows: the role row by id, the attribute
 * row by level and the job row by profession. Initialize loads the first two with the avatar and
 * keeps the used skills; SetProfessionId must follow, as it adds the job row, builds the skills
 * and settles the validity. The base attributes combine level row, job rate and first attributes
 * anew at each call, so nothing has to be refreshed after a change. Fashion is turned into one
 * model path per body part, which needs the role row and the gender.
 */
#include "actors/HeroActorData.h"

#include "actors/AvatarData.h"
#include "actors/PlayerAttrFormula.h"
#include "actors/ProfessionData.h"
#include "actors/RoleData.h"
#include "foundation/GlobalConfig.h"
#include "foundation/NumericUtil.h"
#include "skills/SkillManager.h"

#include <nlohmann/json.hpp>

namespace rpg {

namespace {

// Model paths of the global values.
constexpr int kOtherBodyModel = 0;
constexpr int kManFaceModel = 42;   // c_man_face_model_path
constexpr int kWomanFaceModel = 43; // c_woman_face_model_path
constexpr int kManBodyModel = 44;   // c_man_base_model_path
constexpr int kWomanBodyModel = 45; // c_woman_base_model_path

// A missing global value becomes an empty text, which ParseFashionPartRes takes as "no model" and
// does not file.
std::string GlobalText(int id) {
    return GlobalConfig::Instance().GetConfigStrValue(id).value_or(std::string());
}

} // namespace

using internal::F;
using internal::FormulaParam;

HeroActorData::HeroActorData(std::int32_t id) : PlayerActorData(id) {
    mActorType = static_cast<std::int32_t>(ActorType::Hero);
}

HeroActorData::~HeroActorData() = default;

// --- what the rows give ---

std::int32_t HeroActorData::AvatarID() const {
    return mBaseData ? mBaseData->avatarId : 0;
}

std::string HeroActorData::Description() const {
    return mBaseData ? mBaseData->Desc : std::string();
}

// This and the other answers taken from the job row stay 0 or empty until SetProfessionId has
// loaded it, even after Initialize.
std::int32_t HeroActorData::Profession() const {
    return mProfessionData ? mProfessionData->ProfessionType() : 0;
}

std::int32_t HeroActorData::JobStage() const {
    return mProfessionData ? mProfessionData->Step() : 0;
}

std::int32_t HeroActorData::JobBranch() const {
    return mProfessionData ? mProfessionData->ProfessionBranch() : 0;
}

std::int32_t HeroActorData::PositionValue() const {
    return mProfessionData ? mProfessionData->Position() : 0;
}

std::string HeroActorData::HeadIcon() const {
    return mBaseData ? mBaseData->headId : std::string();
}

std::string HeroActorData::BattleBigIcon() const {
    return mBaseData ? mBaseData->battleBigIcon : std::string();
}

std::int32_t HeroActorData::NatureId() const {
    return mProfessionData ? mProfessionData->NatureId() : 0;
}

std::string HeroActorData::AnimCtrlName() const {
    return mBaseData ? mBaseData->BattleCtrlPath : std::string();
}

std::string HeroActorData::ShowAnimCtrlName() const {
    return mBaseData ? mBaseData->ShowCtrlPath : std::string();
}

std::string HeroActorData::SkillFrameEventName() const {
    return mBaseData ? mBaseData->frameEventName : std::string();
}

std::string HeroActorData::ProfessionIcon() const {
    return mProfessionData ? mProfessionData->Icon() : std::string();
}

// --- first attributes ---

std::int32_t HeroActorData::FirstAttr(std::int32_t base, std::int32_t attrId) const {
    // Truncation comes before the sum: base 10 with an additional 2.9 gives 12, and with -2.9
    // gives 8. The sum wraps on overflow instead of being undefined, as a plain signed addition
    // would be.
    return WrapAdd(base, TruncateToInt32(GetAdditionalAttr(attrId)));
}

std::int32_t HeroActorData::STR() const {
    return FirstAttr(mBaseSTR, Attr_STR);
}

std::int32_t HeroActorData::AGI() const {
    return FirstAttr(mBaseAGI, Attr_AGI);
}

std::int32_t HeroActorData::INT() const {
    return FirstAttr(mBaseINT, Attr_INT);
}

std::int32_t HeroActorData::VIT() const {
    return FirstAttr(mBaseVIT, Attr_VIT);
}

std::int32_t HeroActorData::DEX() const {
    return FirstAttr(mBaseDEX, Attr_DEX);
}

std::int32_t HeroActorData::LUK() const {
    return FirstAttr(mBaseLUK, Attr_LUK);
}

// --- base attributes: level row × job rate + first-attribute terms ---

float HeroActorData::RowAttr(std::int32_t attrId) const {
    return mAttrData ? F(mAttrData->GetAttr(attrId)) : 0.0f;
}

// VIT raises life by a factor, not by a fixed amount. With a row value of 1000, a rate of 1.2, VIT
// 50 and a parameter of 0.01, the result is 1000 × 1.2 × (50 × 0.01 + 1) = 1800. Without a job row
// the rate is 0, and so is the life.
float HeroActorData::BaseLife() const {
    if (!mAttrData) {
        return 0.0f;
    }
    const float rate = mProfessionData ? mProfessionData->HpRate() : 0.0f;
    return RowAttr(Attr_Life) * rate * (F(VIT()) * FormulaParam(1) + 1.0f);
}

float HeroActorData::BaseSp() const {
    if (!mAttrData) {
        return 0.0f;
    }
    const float rate = mProfessionData ? mProfessionData->SpRate() : 0.0f;
    return RowAttr(Attr_Sp) * rate * (F(INT()) * FormulaParam(2) + 1.0f);
}

// The job counts twice here, through its attack rate and through its position, so a job change can
// alter the result even when the rates are equal.
float HeroActorData::BaseAttack() const {
    const float rate = mProfessionData ? mProfessionData->AtkRate() : 0.0f;
    return internal::AttackFormula(RowAttr(Attr_Attack) * rate, PositionValue(), STR(), DEX(), LUK());
}

float HeroActorData::BaseMagicAttack() const {
    const float rate = mProfessionData ? mProfessionData->MagicAtkRate() : 0.0f;
    return internal::MagicAttackFormula(RowAttr(Attr_MagicAttack) * rate, INT());
}

// Here the first-attribute term is added, so the job's rate does not scale it: row 100, rate 1.5,
// parameter 0.5 and VIT 10 give 100 × 1.5 + 0.5 × 10 = 155. The term remains when the level or job
// row is absent. Magic defense, dodge, hit, crit and tenacity follow the same pattern.
float HeroActorData::BaseDefense() const {
    const float rate = mProfessionData ? mProfessionData->DefRate() : 0.0f;
    return RowAttr(Attr_Defense) * rate + FormulaParam(9) * F(VIT());
}

float HeroActorData::BaseMagicDefense() const {
    const float rate = mProfessionData ? mProfessionData->MagicDefRate() : 0.0f;
    return RowAttr(Attr_MagicDefense) * rate + FormulaParam(10) * F(INT());
}

float HeroActorData::BaseDodge() const {
    const float rate = mProfessionData ? mProfessionData->DodgeRate() : 0.0f;
    return RowAttr(Attr_Dodge) * rate + FormulaParam(11) * F(AGI());
}

float HeroActorData::BaseHit() const {
    const float rate = mProfessionData ? mProfessionData->HitRate() : 0.0f;
    return RowAttr(Attr_Hit) * rate + FormulaParam(12) * F(DEX());
}

float HeroActorData::BaseCrit() const {
    const float rate = mProfessionData ? mProfessionData->CritRate() : 0.0f;
    return RowAttr(Attr_Crit) * rate + FormulaParam(13) * F(LUK());
}

float HeroActorData::BaseTen() const {
    const float rate = mProfessionData ? mProfessionData->TenacityRate() : 0.0f;
    return RowAttr(Attr_Ten) * rate + FormulaParam(14) * F(LUK());
}

// Comes from the job row alone; neither the level nor a first attribute changes it.
float HeroActorData::BaseAttackSpeed() const {
    return mProfessionData ? mProfessionData->AttackSpeed() : 0.0f;
}

// --- lifecycle ---

void HeroActorData::Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) {
    ActorData::Initialize(id, level, usedSkills);
    mBaseData = std::make_shared<RoleBaseData>(id);
    mAttrData = std::make_shared<RoleAttributeData>(level);
    // AvatarID reads mBaseData, so the role row has to be in place first; otherwise the avatar
    // would be looked up with id 0.
    mAvatarData = std::make_shared<rpg::AvatarData>(AvatarID());
    // Kept for SetProfessionId, which builds the skills of each new job from this list.
    mUsedSkills = usedSkills;
    set_Gender(mBaseData->sex);
}

void HeroActorData::SetProfessionId(std::int32_t id, bool needLoadSkill) {
    // A new record already holds job 0, so passing 0 to it loads no job row and creates no skill
    // manager.
    if (id == mProfessionId) {
        return;
    }
    mProfessionId = id;
    mProfessionData = std::make_shared<rpg::ProfessionData>(id);
    // The manager is created once and reused for later jobs. It gets a weak pointer because the
    // record owns the manager, and a strong one back would keep both alive forever. The record
    // must already be held by a shared_ptr here, or the weak pointer is empty.
    if (!mSkillMgr) {
        mSkillMgr = std::make_shared<SkillManager>(weak_from_this());
    }
    // Only the absence of a list falls back to the job's skills; a list that is present but empty
    // is still used.
    if (mUsedSkills) {
        mSkillMgr->InitializeSkill(mProfessionData->NormalSkillIds(), *mUsedSkills);
    } else {
        mSkillMgr->InitializeSkill(mProfessionData->NormalSkillIds(), mProfessionData->SkillIds());
    }
    if (const auto& alternatives = mProfessionData->AlternativeSkills(); alternatives && !alternatives->empty()) {
        mSkillMgr->InitAlternativeSkills(alternatives);
    }
    ResetFirstSkill();
    // A hero is valid only when the role, job, level and avatar rows all are. If Initialize has
    // not run, the missing rows make it false.
    valid = mBaseData && mBaseData->valid && mProfessionData->valid && mAttrData && mAttrData->valid && mAvatarData &&
            mAvatarData->valid;
    if (needLoadSkill) {
        mSkillMgr->LoadSkills();
        mSkillMgr->LoadNorlSkills();
    }
}

void HeroActorData::SetLevel(std::int32_t lv) {
    if (lv == mLevel) {
        return;
    }
    mLevel = lv;
    // A new row object replaces the old one rather than being refilled, so whoever still holds the
    // former AttrData keeps the values of the old level.
    mAttrData = std::make_shared<RoleAttributeData>(lv);
}

void HeroActorData::RefreshSkills(const SkillParams& usedSkills) {
    if (!usedSkills) {
        return;
    }
    // Stored even before the first job, so that SetProfessionId finds the list when it creates the
    // skill manager.
    mUsedSkills = usedSkills;
    // The skill manager and the job row come with the first job.
    if (mSkillMgr && mProfessionData) {
        mSkillMgr->InitializeSkill(mProfessionData->NormalSkillIds(), *usedSkills);
    }
}

void HeroActorData::Dispose() {
    if (bDisposed) {
        return;
    }
    // The rows are shared, so Dispose clears them for other holders too before this record lets go
    // of its reference. Afterwards the formulas run without rows and give 0 or just their
    // first-attribute term. The role row is not dropped here.
    if (mAttrData) {
        mAttrData->Dispose();
        mAttrData.reset();
    }
    if (mProfessionData) {
        mProfessionData->Dispose();
        mProfessionData.reset();
    }
    ActorData::Dispose();
}

// --- fashion ---

void HeroActorData::SetFashionData(const FashionParam& fashionData) {
    // Stored before parsing, because ParseFashionPartRes reads mFashionData and not the argument.
    mFashionData = fashionData;
    ParseFashionPartRes();
}

// Rebuilds the whole map, defaults first and fashion parts last, so a fashion part replaces the
// default model of the same body part. The list has no value until the first call; without a role
// row it is then present but empty.
void HeroActorData::ParseFashionPartRes() {
    if (!mPartResList) {
        mPartResList.emplace();
    }
    mPartResList->clear();
    if (!mBaseData) {
        return;
    }
    const std::int32_t gender = Gender();
    // The body has a third model for a gender that is neither Male nor Female, while the face
    // below has just two: any gender but Male takes the woman's.
    const int bodyModel = gender == static_cast<std::int32_t>(Role_Gender::Male)     ? kManBodyModel
                          : gender == static_cast<std::int32_t>(Role_Gender::Female) ? kWomanBodyModel
                                                                                     : kOtherBodyModel;
    if (std::string skeleton = GlobalText(bodyModel); !skeleton.empty()) {
        mPartResList->insert_or_assign(BodyPart::Skeleton, std::move(skeleton));
    }
    const int faceModel = gender == static_cast<std::int32_t>(Role_Gender::Male) ? kManFaceModel : kWomanFaceModel;
    if (std::string face = GlobalText(faceModel); !face.empty()) {
        mPartResList->insert_or_assign(BodyPart::Face, std::move(face));
    }
    if (!mFashionData.parts) {
        return;
    }
    // A part without a template is skipped, so the default filed above stays. When two parts name
    // the same body part, the later one wins.
    for (const BodyPartParam& part : *mFashionData.parts) {
        if (!part.modelPrefab.empty()) {
            mPartResList->insert_or_assign(static_cast<BodyPart>(part.part), part.modelPrefab);
        }
    }
}

BodyPartParam HeroActorData::GetBodyPartParam(std::int32_t part) const {
    if (mFashionData.parts) {
        for (const BodyPartParam& candidate : *mFashionData.parts) {
            if (candidate.part == part) {
                return candidate;
            }
        }
    }
    return BodyPartParam();
}

// --- JSON form ---

nlohmann::ordered_json HeroActorData::BaseToJson() const {
    nlohmann::ordered_json base = ActorData::BaseToJson();
    // Added to what the base class writes; the ordered form keeps insertion order, so a new key
    // comes last.
    base["jobId"] = mProfessionId;
    return base;
}

nlohmann::ordered_json HeroActorData::FashionToJson() const {
    return nlohmann::ordered_json(mFashionData.ToJson());
}

} // namespace rpg
