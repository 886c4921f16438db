/*
 * Computes a pet's attributes from its row, level and advance step, and sets up its skills. A
 * getter such as Attack passes the local value to ServerOr; the local value comes from LocalValue,
 * which scales the row by the growth from CalcAdvanceData and then applies the additional
 * attributes. Growth depends on the level caps and step table that InitializeFrom loads, so that
 * must run before the attributes mean anything. The pet boss shares this set-up with a row type of
 * its own and no step table.
 */
#include "actors/PetActorData.h"

#include "actors/AvatarData.h"
#include "actors/PetBaseData.h"
#include "actors/PlayerAttrFormula.h"
#include "actors/RoleData.h"
#include "foundation/DebugHelper.h"
#include "foundation/GlobalConfig.h"
#include "foundation/I18N.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringUtil.h"
#include "skills/SkillManager.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace rpg {

namespace {

constexpr int kAdvanceMaxLevelsGlobal = 208;
constexpr std::int32_t kPercentOffset = 30; // id 37 is the percent form of id 7

// Missing and empty text both give nullopt, which CalcAdvanceData treats as no caps. A text of
// "30;50;70" gives the caps 30, 50 and 70.
std::optional<std::vector<std::int32_t>> AdvanceMaxLevels() {
    const std::optional<std::string> text = GlobalConfig::Instance().GetConfigStrValue(kAdvanceMaxLevelsGlobal);
    if (!text || text->empty()) {
        return std::nullopt;
    }
    return StringUtil::split2Int(*text, ';');
}

} // namespace

using internal::ServerOr;

PetActorData::PetActorData(std::int32_t id) : ActorData(id) {
    mActorType = static_cast<std::int32_t>(ActorType::Pet);
}

PetActorData::~PetActorData() = default;

void PetActorData::SetStep(std::int32_t step) {
    mStep = step;
    if (step <= 0) {
        return;
    }
    const std::size_t caps = mAdvanceMaxLevels ? mAdvanceMaxLevels->size() : 0;
    const bool hasTable = mPetAdvanceData && mPetAdvanceData->advanceRateData.contains(step);
    // The step is already stored, so this only warns. Step s starts at cap s − 1, so three caps
    // serve steps 1 to 3 and step 4 warns.
    if (static_cast<std::size_t>(step) > caps || !hasTable) {
        DebugHelper::LogWarning("PetActorData.SetStep: pet {0} has no level cap or step table for step {1}; "
                                "that step adds no growth",
                                mBaseId, step);
    }
}

// --- what the row gives ---

std::int32_t PetActorData::AvatarID() const {
    return mBaseData ? mBaseData->avatarId : 0;
}

std::int32_t PetActorData::Profession() const {
    return mBaseData ? mBaseData->profession : 0;
}

std::int32_t PetActorData::PositionValue() const {
    return mBaseData ? mBaseData->position : 0;
}

std::string PetActorData::HeadIcon() const {
    return mBaseData ? mBaseData->headIcon : std::string();
}

std::int32_t PetActorData::NatureId() const {
    return mBaseData ? mBaseData->natureId : 0;
}

std::string PetActorData::AnimCtrlName() const {
    return mBaseData ? mBaseData->battleCtrl : std::string();
}

std::string PetActorData::ShowAnimCtrlName() const {
    return mBaseData ? mBaseData->showCtrl : std::string();
}

// --- growth ---

std::int32_t PetActorData::TryGetVal(std::int32_t attrId, const std::vector<ValType>* list) noexcept {
    // A null list and an absent id both count as a rate of 0. If an id occurs twice, the first
    // entry wins.
    if (list == nullptr) {
        return 0;
    }
    const auto found = std::find_if(list->begin(), list->end(), [&](const ValType& pair) { return pair.id == attrId; });
    return found != list->end() ? found->val : 0;
}

float PetActorData::StepGrowth(std::int32_t attrId, std::int32_t step, std::int32_t span) const {
    const std::vector<ValType>* rates = nullptr;
    if (mPetAdvanceData) {
        if (const auto found = mPetAdvanceData->advanceRateData.find(step);
            found != mPetAdvanceData->advanceRateData.end()) {
            rates = &found->second;
        }
    }
    // The table holds ten-thousandths per level, multiplied as integers before the division: 20
    // levels at 500 give 10000 / 10000 = 1.0. A step without a table gives 0.
    return static_cast<float>(WrapMul(span, TryGetVal(attrId, rates))) / 10000.0f;
}

// Sums growth over the level ranges between caps. With caps 30, 50 and 70, step 2, level 60, base
// rate 0.1 and step rates of 400 and 500, step 2 adds 10 × 500 / 10000 = 0.5, step 1 adds 20 × 400
// / 10000 = 0.8 and the levels up to the first cap add 29 × 0.1 = 2.9, in all 4.2.
float PetActorData::CalcAdvanceData(std::int32_t attrId, float baseRate) const {
    const std::int32_t s = mStep;
    const std::int32_t lv = mLevel;
    if (s <= 0) {
        // Without a step the row's rate covers the whole level range: level 11 at 0.1 gives 1.0,
        // and level 1 gives 0.
        return baseRate * static_cast<float>(WrapSub(lv, 1));
    }
    // The current step s spans from cap s − 1 to the level, an earlier step e from cap e − 1 to
    // cap e. A step whose caps are missing grows nothing, so the walk starts at the last step
    // that has them (s itself when every cap is there).
    const std::vector<std::int32_t> none;
    const std::vector<std::int32_t>& caps = mAdvanceMaxLevels ? *mAdvanceMaxLevels : none;
    // Signed, so that with no caps the loop below starts at -1 and does not run instead of
    // wrapping to a huge index.
    const auto capCount = static_cast<std::int64_t>(caps.size());
    const auto cap = [&](std::int64_t e) { return caps[static_cast<std::size_t>(e)]; };
    float growth = 0.0f;
    // Past the last cap the current step has no starting level, so its part is left out and the
    // level no longer affects the result.
    if (s <= capCount) {
        growth = growth + StepGrowth(attrId, s, WrapSub(lv, cap(s - 1)));
    }
    // With three caps and step 5 the walk starts at 2, the highest index whose cap exists, which
    // keeps cap(e) inside the list.
    for (std::int64_t e = std::min<std::int64_t>(s - 1, capCount - 1); e >= 1; --e) {
        growth = growth + StepGrowth(attrId, static_cast<std::int32_t>(e), WrapSub(cap(e), cap(e - 1)));
    }
    // The guard keeps cap(0) off an empty list. A pet with a step but no caps therefore has no
    // growth at all.
    if (capCount > 0) {
        growth = growth + baseRate * static_cast<float>(WrapSub(cap(0), 1));
    }
    return growth;
}

// --- attributes ---

float PetActorData::LocalValue(std::int32_t attrId, float PetBaseData::*value, float PetBaseData::*rate) const {
    const float row = mBaseData ? (*mBaseData).*value : 0.0f;
    // Without a row the growth is multiplied by 0, so what remains is the additional attribute and
    // its percentage.
    const float growth = mBaseData ? CalcAdvanceData(attrId, (*mBaseData).*rate) : CalcAdvanceData(attrId, 0.0f);
    // The flat addition comes before the percentage, so it is raised too: a row value of 100,
    // growth 0.5, addition 10 and percentage 0.2 give (150 + 10) × 1.2 = 192.
    return (row * (1.0f + growth) + GetAdditionalAttr(attrId)) *
           (1.0f + GetAdditionalAttrPercent(attrId + kPercentOffset));
}

// The same formula as LocalValue, carried out in double; only the growth and the additional values
// come in as floats.
double PetActorData::LocalLife() const {
    const double row = mBaseData ? static_cast<double>(mBaseData->life) : 0.0;
    const float growth = CalcAdvanceData(Attr_Life, mBaseData ? mBaseData->hpRate : 0.0f);
    return (row * (1.0 + static_cast<double>(growth)) + static_cast<double>(GetAdditionalAttr(Attr_Life))) *
           (1.0 + static_cast<double>(GetAdditionalAttrPercent(Attr_Life_Percent)));
}

double PetActorData::Life() const {
    return ServerOr(*this, Attr_Life, LocalLife());
}

float PetActorData::LocalSp() const {
    return LocalValue(Attr_Sp, &PetBaseData::sp, &PetBaseData::spRate);
}

float PetActorData::Sp() const {
    return ServerOr(*this, Attr_Sp, LocalSp());
}

float PetActorData::LocalAttack() const {
    return LocalValue(Attr_Attack, &PetBaseData::attack, &PetBaseData::atkRate);
}

float PetActorData::Attack() const {
    return ServerOr(*this, Attr_Attack, LocalAttack());
}

float PetActorData::LocalMagicAttack() const {
    return LocalValue(Attr_MagicAttack, &PetBaseData::magicAttack, &PetBaseData::matkRate);
}

float PetActorData::MagicAttack() const {
    return ServerOr(*this, Attr_MagicAttack, LocalMagicAttack());
}

float PetActorData::LocalDefense() const {
    return LocalValue(Attr_Defense, &PetBaseData::defense, &PetBaseData::defRate);
}

float PetActorData::Defense() const {
    return ServerOr(*this, Attr_Defense, LocalDefense());
}

float PetActorData::LocalMagicDefense() const {
    return LocalValue(Attr_MagicDefense, &PetBaseData::magicDefense, &PetBaseData::mdefRate);
}

float PetActorData::MagicDefense() const {
    return ServerOr(*this, Attr_MagicDefense, LocalMagicDefense());
}

float PetActorData::LocalHit() const {
    return LocalValue(Attr_Hit, &PetBaseData::hit, &PetBaseData::hitRate);
}

float PetActorData::Hit() const {
    return ServerOr(*this, Attr_Hit, LocalHit());
}

float PetActorData::LocalDodge() const {
    return LocalValue(Attr_Dodge, &PetBaseData::dodge, &PetBaseData::dodgeRate);
}

float PetActorData::Dodge() const {
    return ServerOr(*this, Attr_Dodge, LocalDodge());
}

float PetActorData::LocalCrit() const {
    return LocalValue(Attr_Crit, &PetBaseData::crit, &PetBaseData::critRate);
}

float PetActorData::Crit() const {
    return ServerOr(*this, Attr_Crit, LocalCrit());
}

float PetActorData::LocalTen() const {
    return LocalValue(Attr_Ten, &PetBaseData::ten, &PetBaseData::tenRate);
}

float PetActorData::Ten() const {
    return ServerOr(*this, Attr_Ten, LocalTen());
}

float PetActorData::LocalAttackSpeed() const {
    // Attack speed takes neither growth nor additional attributes.
    return mBaseData ? mBaseData->attackSpeed : 0.0f;
}

float PetActorData::AttackSpeed() const {
    return ServerOr(*this, Attr_AttackSpeed, LocalAttackSpeed());
}

// --- lifecycle ---

void PetActorData::RefreshSkills(const SkillParams& usedSkills) {
    SetUsedSkill(usedSkills);
    // Without a list the manager keeps the random skills it has; the fallback to the row's
    // testSkills happens only in InitializeFrom.
    if (usedSkills && mSkillMgr) {
        mSkillMgr->InitRandomSkills(usedSkills);
    }
}

void PetActorData::Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) {
    ActorData::Initialize(id, level, usedSkills);
    InitializeFrom(std::make_shared<PetBaseData>(id), std::make_shared<PetAdvanceData>(id), usedSkills);
}

// The row must not be null, since it is dereferenced below. The step table may be null, as it is
// for the pet boss.
void PetActorData::InitializeFrom(std::shared_ptr<PetBaseData> row, std::shared_ptr<PetAdvanceData> steps,
                                  const SkillParams& usedSkills) {
    set_Gender(static_cast<std::int32_t>(Role_Gender::Male));
    mBaseData = std::move(row);
    mPetAdvanceData = std::move(steps);
    // AvatarID() reads mBaseData, so the row has to be stored first.
    mAvatarData = std::make_shared<rpg::AvatarData>(AvatarID());
    mName = I18N::T(mBaseData->petName);
    mAdvanceMaxLevels = AdvanceMaxLevels();
    // An existing manager is kept but its skills are loaded again, so a second initialisation
    // takes the new row's skills. In NpcActorData the loading sits inside this test.
    if (!mSkillMgr) {
        mSkillMgr = std::make_shared<SkillManager>(weak_from_this());
    }
    mSkillMgr->InitNormalSkills(mBaseData->normalSkillIds);
    mSkillMgr->InitRandomSkills(usedSkills ? usedSkills : SkillParams(mBaseData->testSkills));
    mSkillMgr->SetReserveSkill(mBaseData->emptySkillId);
    ResetFirstSkill();
    valid = mBaseData->valid && mAvatarData->valid;
}

void PetActorData::Dispose() {
    if (bDisposed) {
        return;
    }
    if (mBaseData) {
        mBaseData->Dispose();
        mBaseData.reset();
    }
    ActorData::Dispose();
}

nlohmann::ordered_json PetActorData::BaseToJson() const {
    nlohmann::ordered_json base = ActorData::BaseToJson();
    // The step belongs to this class, so it is added to what the base writes.
    base["advanceLevel"] = mStep;
    return base;
}

// --- pet boss ---

PetBossActorData::PetBossActorData(std::int32_t id) : PetActorData(id) {
    // Runs after the PetActorData constructor and so replaces the Pet kind set there.
    mActorType = static_cast<std::int32_t>(ActorType::Hero);
}

void PetBossActorData::Initialize(std::int32_t id, std::int32_t, const SkillParams& usedSkills) {
    // The level argument is not used. With a null step table, StepGrowth gives 0 for each step.
    InitializeFrom(std::make_shared<PetBossBaseData>(id), nullptr, usedSkills);
}

float PetBossActorData::GetScale() const {
    // Falls back to a neutral scale of 1 until an avatar is loaded.
    return mAvatarData ? mAvatarData->scale : 1.0f;
}

} // namespace rpg
