/*
 * Keeps a combatant's attribute numbers in several stores that share one id scheme and turns them
 * into the values others read. Numbers arrive through the setters, Initialize and the bulk copies.
 * Reads enter through GetAttr or GetFinalAttr, which send an id to the virtual getters of the
 * record's kind or to the percent lookup. The local getters lead by default to CalcSecondAttr,
 * which joins base, additional and percent values. The previews change the record itself for a
 * moment, read it again, put it back, and share one result map. Pet scale, buffs, the first
 * skill's display data and the pet link are handled here too.
 */
#include "actors/ActorData.h"

#include "actors/AvatarData.h"
#include "actors/CastSkillData.h"
#include "actors/GvGMark.h"
#include "foundation/ConfigTable.h"
#include "foundation/DebugHelper.h"
#include "foundation/GlobalConfig.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringUtil.h"
#include "skills/SkillManager.h"
#include "skills/TriggerBuffData.h"

#include <algorithm>
#include <limits>
#include <string>
#include <string_view>

namespace rpg {

namespace {

constexpr std::int32_t kLastSecondAttr = ActorData::Attr_GodPow;  // 21
constexpr std::int32_t kPercentOffset = 30;                       // id 31 is slot 0
constexpr std::int32_t kFirstExtendAttr = 71;                     // element damage on
constexpr std::int32_t kLastExtendAttr = ActorData::s_AllAttrNum; // 101
// Id 71 stays outside the zero range: after a reset it falls back to the extended map, while ids
// 72 to 101 read 0 from the server store until another value is written there.
constexpr std::int32_t kFirstUnsentZero = 72;                     // reset to 0, not -1
constexpr std::int32_t kPetScaleGlobal = 314;
constexpr std::int32_t kFirstEquipAttr = ActorData::Attr_Life;            // 7
// The range 7 to 50 is taken whole, so Initialize also creates totals for the unnamed ids 22 to
// 30, 44 entries in all.
constexpr std::int32_t kLastEquipAttr = ActorData::Attr_MaxSp_Percent;    // 50
// The level previews end here, so their maps have no entries for ids 17 and 18, which
// GetPreviewAttr does include.
constexpr std::int32_t kLastLevelPreviewAttr = ActorData::Attr_Ten;       // 16
constexpr std::int32_t kLastLocalAttr = ActorData::Attr_CastAcceleration; // 18

// A float store's slot, or null outside it.
template <class Store> auto* Slot(Store& store, std::int64_t slot) noexcept {
    // The sign is tested before the cast to size_t, which would turn a negative slot into a huge
    // index. Callers with an unchecked id widen it to 64 bits before subtracting, so that even the
    // lowest 32-bit id cannot overflow. For a const store the returned pointer is const as well.
    return slot >= 0 && slot < static_cast<std::int64_t>(store.size()) ? &store[static_cast<std::size_t>(slot)]
                                                                       : nullptr;
}

void WarnNoSlot(std::string_view operation, std::int32_t id) {
    DebugHelper::LogWarning("ActorData.{0}: attribute id {1} has no slot; the write is ignored", std::string(operation),
                            id);
}

// Warns of a bad pet scale text once for each text, since a scale is read on every draw.
struct ScaleWarning {
    std::string lastWarned;
    // Tells "nothing logged yet" from "an empty text was logged": a missing value is reported with
    // an empty string, which equals the initial lastWarned and would otherwise be held back.
    bool warned = false;
};
// One state serves all records, so many pets reading the same bad text log it once between them.
ScaleWarning& ScaleWarned() {
    static ScaleWarning state;
    return state;
}

void WarnScaleTextOnce(const std::string& text, std::string_view problem) {
    auto& [lastWarned, warned] = ScaleWarned();
    if (warned && lastWarned == text) {
        return;
    }
    warned = true;
    // Only the latest text is remembered, so a text that comes back after a different bad one is
    // logged again.
    lastWarned = text;
    DebugHelper::LogWarning("ActorData.GetScale: global value 314 \"{0}\" {1}", text, std::string(problem));
}

} // namespace

void ActorData::ResetStatics() {
    // Assigning a fresh state clears text and flag together; the same bad text is then logged once
    // more.
    ScaleWarned() = {};
}

ActorData::ActorData(std::int32_t baseId)
    : mAdditionalAttrs(s_AttrNum, 0.0f),
      mAttrPercent(s_AttrNum, 0.0f),
      mServerAttrs(s_AllAttrNum, 0.0f),
      mBaseId(baseId) {
    // Overwrites the zeros given above, because in this store 0 counts as a value the server sent
    // and a negative number as none sent.
    ResetServerSecondAttr();
}

ActorData::~ActorData() = default;

// --- identity and display ---

Position_Type ActorData::PositionRule() const {
    // Position 3 gives front and position 4 gives back; Position_Middle is not returned here.
    return PositionValue() < 4 ? Position_Type::Position_Front : Position_Type::Position_Back;
}

engine::Vector3 ActorData::Rot() const {
    return mAvatarData ? mAvatarData->rot : engine::Vector3();
}

engine::Vector3 ActorData::Offset() const {
    return mAvatarData ? mAvatarData->offset : engine::Vector3();
}

std::string ActorData::IdleSound() const {
    return mAvatarData ? mAvatarData->IdleSound() : std::string();
}

std::string ActorData::RunSound() const {
    return mAvatarData ? mAvatarData->RunSound() : std::string();
}

std::string ActorData::DieSound() const {
    return mAvatarData ? mAvatarData->DieSound() : std::string();
}

std::string ActorData::HitSound() const {
    return mAvatarData ? mAvatarData->HitSound() : std::string();
}

std::string ActorData::PetIcon() const {
    return mPetData ? mPetData->HeadIcon() : std::string();
}

void ActorData::set_Name(const std::string&) {}
void ActorData::set_PositionValue(std::int32_t) {}
void ActorData::set_IgnoreLife(bool) {}
// On a plain base record the six setters below leave the base values at 1, so ResetBaseFirstAttr
// and the clones change nothing there and GetPreviewAttr yields differences of 0.
void ActorData::set_BaseSTR(std::int32_t) {}
void ActorData::set_BaseAGI(std::int32_t) {}
void ActorData::set_BaseINT(std::int32_t) {}
void ActorData::set_BaseVIT(std::int32_t) {}
void ActorData::set_BaseDEX(std::int32_t) {}
void ActorData::set_BaseLUK(std::int32_t) {}

// --- lifecycle ---

void ActorData::RefreshSkills(const SkillParams&) {}

// Replaces the equipment totals outright, so totals set earlier are lost and SetEquipTotalAttr has
// to come after this call. The additional, percent, server and extended stores are not touched,
// which matters when a record is initialized a second time.
void ActorData::Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) {
    mBaseId = id;
    mLevel = level;
    mShowLevel = level;
    mUsedSkills = usedSkills;
    AttrMap totals;
    for (std::int32_t attr = kFirstEquipAttr; attr <= kLastEquipAttr; ++attr) {
        totals.emplace(attr, 0.0f);
    }
    mEquipTotalAttrs = std::move(totals);
}

std::int32_t ActorData::GetNverageSkillsLv() const {
    if (!mUsedSkills) {
        return 0;
    }
    // Summed in 64 bits so that many large levels cannot overflow before the clamp below.
    std::int64_t levels = 0;
    for (const SkillParam& skill : *mUsedSkills) {
        levels += skill.skillLv;
    }
    // Takes one level off for each skill: levels 3, 5 and 1 sum to 9, less 3 skills gives 6. A
    // skill at level 0 therefore lowers the result, and the clamp keeps the total from going below
    // 0.
    levels -= static_cast<std::int64_t>(mUsedSkills->size());
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(levels, 0, std::numeric_limits<std::int32_t>::max()));
}

float ActorData::GetScale() const {
    if (!IsPet()) {
        return 1.0f;
    }
    const std::optional<std::string> text = GlobalConfig::Instance().GetConfigStrValue(kPetScaleGlobal);
    if (!text || text->empty()) {
        WarnScaleTextOnce(std::string(), "is missing; pets keep their size");
        return 1.0f;
    }
    // GetNverageSkillsLv is virtual, so a kind that overrides it also changes which scale is
    // chosen.
    const std::int32_t skillLevels = GetNverageSkillsLv();
    float scale = 1.0f;
    // Walks the steps in text order and keeps the scale of the last one reached. With
    // "1:1.1;10:1.2;20:1.5" and 12 skill levels, the first two entries apply in turn, the third
    // stops the loop, and the result is 1.2. If no entry is reached the scale stays 1.
    for (const std::string& pair : StringUtil::split(*text, ';')) {
        const std::vector<std::string> parts = StringUtil::split(pair, ':');
        // An entry without a colon, such as the empty piece after a closing semicolon, is passed
        // over without a warning.
        if (parts.size() < 2) {
            continue;
        }
        const std::optional<std::int32_t> level = ParseConfigInt(parts[0]);
        const std::optional<float> entryScale = ParseConfigFloat(parts[1]);
        if (!level || !entryScale) {
            WarnScaleTextOnce(*text, "has an entry that is not a level and a scale; it is skipped");
            continue;
        }
        // Stopping at the first level not reached relies on the entries being in ascending order;
        // a lower level written after a higher one would not be seen.
        if (*level > skillLevels) {
            break;
        }
        scale = *entryScale;
    }
    return scale;
}

void ActorData::SetLevel(std::int32_t level) {
    // The shown level keeps its value; Initialize is the place where both are set together.
    mLevel = level;
}

void ActorData::Dispose() {
    if (bDisposed) {
        return;
    }
    if (mSkillMgr) {
        // The manager is shared, so it is told to shut down before this reference is dropped;
        // another holder may keep the object itself in existence.
        mSkillMgr->Dispose();
        mSkillMgr.reset();
    }
    bDisposed = true;
}

// --- attribute stores ---

float ActorData::GetBaseFirstAttr(std::int32_t id) const {
    switch (id) {
    case Attr_STR: return static_cast<float>(BaseSTR());
    case Attr_AGI: return static_cast<float>(BaseAGI());
    case Attr_INT: return static_cast<float>(BaseINT());
    case Attr_VIT: return static_cast<float>(BaseVIT());
    case Attr_DEX: return static_cast<float>(BaseDEX());
    case Attr_LUK: return static_cast<float>(BaseLUK());
    default: return 0.0f;
    }
}

void ActorData::SetBaseFirstAttr(std::int32_t id, float value) {
    SetBaseFirst(id, TruncateToInt32(value));
}

// Goes through the virtual setters rather than a store, so each kind decides where its base values
// live and whether they can change.
void ActorData::SetBaseFirst(std::int32_t id, std::int32_t value) {
    switch (id) {
    case Attr_STR: set_BaseSTR(value); break;
    case Attr_AGI: set_BaseAGI(value); break;
    case Attr_INT: set_BaseINT(value); break;
    case Attr_VIT: set_BaseVIT(value); break;
    case Attr_DEX: set_BaseDEX(value); break;
    case Attr_LUK: set_BaseLUK(value); break;
    default: break;
    }
}

void ActorData::ResetBaseFirstAttr() {
    for (std::int32_t id = Attr_STR; id <= Attr_LUK; ++id) {
        // The reset value is 1, the same as the base getters answer, not 0.
        SetBaseFirst(id, 1);
    }
}

float ActorData::GetFirstAttr(std::int32_t id) const {
    switch (id) {
    case Attr_STR: return static_cast<float>(STR());
    case Attr_AGI: return static_cast<float>(AGI());
    case Attr_INT: return static_cast<float>(INT());
    case Attr_VIT: return static_cast<float>(VIT());
    case Attr_DEX: return static_cast<float>(DEX());
    case Attr_LUK: return static_cast<float>(LUK());
    default: return 0.0f;
    }
}

float ActorData::GetAdditionalAttr(std::int32_t id) const {
    // The store has 30 slots but the id range ends at 21. The slots of ids 22 to 30 can be filled
    // by SetAllAttributes and the clones, yet are not read through here.
    if (id < 1 || id > kLastSecondAttr) {
        return 0.0f;
    }
    const float* slot = Slot(mAdditionalAttrs, id - 1);
    return slot != nullptr ? *slot : 0.0f;
}

void ActorData::SetAdditionalAttr(std::int32_t id, float value) {
    if (id < 1 || id > kLastSecondAttr) {
        return;
    }
    if (float* slot = Slot(mAdditionalAttrs, id - 1)) {
        *slot = value;
    }
}

void ActorData::ResetAdditionalAttr() {
    std::fill(mAdditionalAttrs.begin(), mAdditionalAttrs.end(), 0.0f);
}

// Clears ids 31 to 60; the values for 71 to 101 sit in the extended map and the server store and
// survive this call.
void ActorData::ResetAdditionalAttrPercent() {
    std::fill(mAttrPercent.begin(), mAttrPercent.end(), 0.0f);
}

float ActorData::GetAdditionalAttrPercent(std::int32_t id) const {
    if (id <= kPercentOffset) {
        return 0.0f;
    }
    if (id >= kFirstExtendAttr && id <= kLastExtendAttr) {
        const float server = GetSeverSecondAttr(id);
        // Zero is a real answer from the server and hides the extended map; a negative slot lets
        // the map be read.
        if (server >= 0.0f) {
            return server;
        }
        const auto found = mExtendAttrPercentDic.find(id);
        return found != mExtendAttrPercentDic.end() ? found->second : 0.0f;
    }
    // Ids 61-70 and above 101 lie beyond the percent store.
    const float* slot = Slot(mAttrPercent, static_cast<std::int64_t>(id) - kPercentOffset - 1);
    return slot != nullptr ? *slot : 0.0f;
}

void ActorData::SetAdditionalAttrPercent(std::int32_t id, float value) {
    if (id <= kPercentOffset) {
        return;
    }
    if (id >= kFirstExtendAttr && id <= kLastExtendAttr) {
        // Goes to the extended map, not the server store, so a read of the same id returns this
        // value only while the server slot is negative.
        mExtendAttrPercentDic.insert_or_assign(id, value);
        return;
    }
    if (float* slot = Slot(mAttrPercent, static_cast<std::int64_t>(id) - kPercentOffset - 1)) {
        *slot = value;
        return;
    }
    WarnNoSlot("SetAdditionalAttrPercent", id);
}

// Returns the raw slot, so a caller can get -1 for an id the server has not sent;
// GetAdditionalAttrPercent is the reader that filters this out.
float ActorData::GetSeverSecondAttr(std::int32_t id) const {
    const float* slot = Slot(mServerAttrs, static_cast<std::int64_t>(id) - 1);
    return slot != nullptr ? *slot : 0.0f;
}

// Above id 21 the value is scaled down: 1500 sent for id 37 is stored as 0.15, while 1500 for id 7
// stays 1500. Scaling keeps the sign, so a negative value still reads as not sent.
void ActorData::SetServerSecondAttr(std::int32_t id, double value) {
    float* slot = Slot(mServerAttrs, static_cast<std::int64_t>(id) - 1);
    if (slot == nullptr) {
        WarnNoSlot("SetServerSecondAttr", id);
        return;
    }
    *slot = static_cast<float>(id <= kLastSecondAttr ? value : value * 0.0001);
}

void ActorData::SetServerSecondAttr(std::int32_t id, float value) {
    float* slot = Slot(mServerAttrs, static_cast<std::int64_t>(id) - 1);
    if (slot == nullptr) {
        WarnNoSlot("SetServerSecondAttr", id);
        return;
    }
    *slot = id <= kLastSecondAttr ? value : value * 0.0001f;
}

// The order matters: the first pass marks each slot as not sent, and the second then overwrites
// the slots of ids 72 to 101.
void ActorData::ResetServerSecondAttr() {
    std::fill(mServerAttrs.begin(), mServerAttrs.end(), -1.0f);
    for (std::int32_t id = kFirstUnsentZero; id <= kLastExtendAttr; ++id) {
        if (float* slot = Slot(mServerAttrs, id - 1)) {
            *slot = 0.0f;
        }
    }
}

void ActorData::SetEquipTotalAttr(std::int32_t id, float value) {
    // Totals may be absent before Initialize or after set_MEquipTotalAttrs was given none; the
    // first write creates the map.
    if (!mEquipTotalAttrs) {
        mEquipTotalAttrs.emplace();
    }
    mEquipTotalAttrs->insert_or_assign(id, value);
}

float ActorData::GetEquipTotalAttr(std::int32_t id) const {
    if (!mEquipTotalAttrs) {
        return 0.0f;
    }
    const auto found = mEquipTotalAttrs->find(id);
    return found != mEquipTotalAttrs->end() ? found->second : 0.0f;
}

// --- composite reads ---

double ActorData::GetAttr(std::int32_t id) const {
    // Ids below 7 go to the first attributes, where anything under 1 reads as 0; ids above 21 read
    // as 0 here and need GetFinalAttr.
    if (id < Attr_Life) {
        return GetFirstAttr(id);
    }
    if (id <= kLastSecondAttr) {
        return GetSecondAttr(id);
    }
    return 0.0;
}

double ActorData::GetFinalAttr(std::int32_t id) const {
    // Id 21 is the border: from 22 on the percent lookup answers, which gives 0 for 22 to 30, so
    // this can be called with any id.
    return id <= kLastSecondAttr ? GetAttr(id) : GetAdditionalAttrPercent(id);
}

// Returns what the kind's virtual getters report as final. Ids 19 and 20 have no case and read as
// 0, even though they lie inside the second-attribute range.
double ActorData::GetSecondAttr(std::int32_t id) const {
    switch (id) {
    case Attr_Life: return Life();
    case Attr_Sp: return Sp();
    case Attr_Attack: return Attack();
    case Attr_MagicAttack: return MagicAttack();
    case Attr_Defense: return Defense();
    case Attr_MagicDefense: return MagicDefense();
    case Attr_Hit: return Hit();
    case Attr_Dodge: return Dodge();
    case Attr_Crit: return Crit();
    case Attr_Ten: return Ten();
    case Attr_AttackSpeed: return AttackSpeed();
    case Attr_CastAcceleration: return CastAcceleration();
    case Attr_GodPow: return GodPower();
    default: return 0.0;
    }
}

// Asks the virtual local getters instead of calling CalcSecondAttr directly, so that a kind's own
// formula is respected. Id 21 has no case and gives 0.
double ActorData::GetLocalSecondAttr(std::int32_t id) const {
    switch (id) {
    case Attr_Life: return LocalLife();
    case Attr_Sp: return LocalSp();
    case Attr_Attack: return LocalAttack();
    case Attr_MagicAttack: return LocalMagicAttack();
    case Attr_Defense: return LocalDefense();
    case Attr_MagicDefense: return LocalMagicDefense();
    case Attr_Hit: return LocalHit();
    case Attr_Dodge: return LocalDodge();
    case Attr_Crit: return LocalCrit();
    case Attr_Ten: return LocalTen();
    case Attr_AttackSpeed: return LocalAttackSpeed();
    case Attr_CastAcceleration: return LocalCastAcceleration();
    default: return 0.0;
    }
}

// Id 18 has no base getter and gives 0, so its value in CalcSecondAttr comes from the additional
// part alone, scaled by its percent.
float ActorData::GetBaseSecondAttr(std::int32_t id) const {
    switch (id) {
    case Attr_Life: return BaseLife();
    case Attr_Sp: return BaseSp();
    case Attr_Attack: return BaseAttack();
    case Attr_MagicAttack: return BaseMagicAttack();
    case Attr_Defense: return BaseDefense();
    case Attr_MagicDefense: return BaseMagicDefense();
    case Attr_Hit: return BaseHit();
    case Attr_Dodge: return BaseDodge();
    case Attr_Crit: return BaseCrit();
    case Attr_Ten: return BaseTen();
    case Attr_AttackSpeed: return BaseAttackSpeed();
    default: return 0.0f;
    }
}

float ActorData::CalcSecondAttr(std::int32_t id) const {
    if (id < Attr_Life || id > kLastLocalAttr) {
        return 0.0f;
    }
    // The percent id is the attribute id plus 30. For id 7 with base 100, additional 20 and 0.15
    // under id 37, the result is (100 + 20) × 1.15 = 138. The percent therefore raises the
    // additional part as well as the base.
    return (GetBaseSecondAttr(id) + GetAdditionalAttr(id)) * (1.0f + GetAdditionalAttrPercent(id + kPercentOffset));
}

// --- previews ---

const ActorData::ValueMap& ActorData::GetPreviewAttr(const std::vector<std::int32_t>& values) {
    // The four maps are members and are emptied on each call, so a reference returned by an
    // earlier preview shows the new contents; copy the map to keep it.
    oldVals.clear();
    newVals.clear();
    deltaVals.clear();
    oldAttrs.clear();
    // Values past the sixth are ignored, and a shorter list changes just the leading attributes:
    // two values alter ids 1 and 2 and leave the others as they are.
    const auto count = static_cast<std::int32_t>(std::min<std::size_t>(values.size(), s_FirstAttrNum));
    for (std::int32_t id = 1; id <= count; ++id) {
        oldAttrs[id] = GetBaseFirstAttr(id);
    }
    // The old values have to be read before the setters run, since the local getters work from the
    // record's current state.
    for (std::int32_t id = Attr_Life; id <= kLastLocalAttr; ++id) {
        oldVals[id] = GetLocalSecondAttr(id);
    }
    for (std::int32_t i = 0; i < count; ++i) {
        SetBaseFirst(i + 1, values[static_cast<std::size_t>(i)]);
    }
    for (std::int32_t id = Attr_Life; id <= kLastLocalAttr; ++id) {
        newVals[id] = GetLocalSecondAttr(id);
    }
    // Puts back exactly the ids saved above. Without this step the record would go on with the
    // previewed attributes.
    for (const auto& [id, value] : oldAttrs) {
        SetBaseFirstAttr(id, value);
    }
    for (std::int32_t id = Attr_Life; id <= kLastLocalAttr; ++id) {
        deltaVals[id] = newVals[id] - oldVals[id];
    }
    return deltaVals;
}

const ActorData::ValueMap& ActorData::GetPreviewLvUpLocalAttr(std::int32_t level) {
    deltaVals.clear();
    const std::int32_t kept = mLevel;
    // The field is written directly instead of through the virtual SetLevel, so an override of
    // that method does not run for a mere preview.
    mLevel = level;
    for (std::int32_t id = Attr_Life; id <= kLastLevelPreviewAttr; ++id) {
        // Despite the map's name these are full values at the given level, not differences from
        // the current one.
        deltaVals[id] = GetLocalSecondAttr(id);
    }
    mLevel = kept;
    return deltaVals;
}

const ActorData::ValueMap& ActorData::GetPreviewLvUpAttr(std::int32_t level) {
    deltaVals.clear();
    const std::int32_t kept = mLevel;
    mLevel = level;
    for (std::int32_t id = Attr_Life; id <= kLastLevelPreviewAttr; ++id) {
        // Differs from GetPreviewLvUpLocalAttr in reading the final getters, so the level has an
        // effect here only where the kind's final value depends on mLevel.
        deltaVals[id] = GetSecondAttr(id);
    }
    mLevel = kept;
    return deltaVals;
}

// --- bulk operations ---

void ActorData::SetAllAttributes(const std::optional<std::vector<std::int32_t>>& baseFirstAttrs,
                                 const std::optional<std::vector<float>>& additionalAttrs,
                                 const std::optional<std::vector<float>>& attrPercentList,
                                 const std::optional<AttrMap>& extendAttrPercentDic) {
    // Checked before anything is written, so that a bad part leaves the record as it was.
    if (baseFirstAttrs && baseFirstAttrs->size() < static_cast<std::size_t>(s_FirstAttrNum)) {
        DebugHelper::LogWarning("ActorData.SetAllAttributes: {0} base first attributes, 6 needed; nothing is set",
                                baseFirstAttrs->size());
        return;
    }
    if ((additionalAttrs && additionalAttrs->size() > mAdditionalAttrs.size()) ||
        (attrPercentList && attrPercentList->size() > mAttrPercent.size())) {
        DebugHelper::LogWarning("ActorData.SetAllAttributes: more than {0} values in a store; nothing is set",
                                s_AttrNum);
        return;
    }
    if (baseFirstAttrs) {
        // Copies the first six values; a longer list is accepted and its remainder ignored.
        for (std::int32_t i = 0; i < s_FirstAttrNum; ++i) {
            SetBaseFirst(i + 1, (*baseFirstAttrs)[static_cast<std::size_t>(i)]);
        }
    }
    if (additionalAttrs) {
        // A list shorter than 30 overwrites the leading slots and leaves the rest at their former
        // values; the same holds for the percent list below.
        std::copy(additionalAttrs->begin(), additionalAttrs->end(), mAdditionalAttrs.begin());
    }
    if (attrPercentList) {
        std::copy(attrPercentList->begin(), attrPercentList->end(), mAttrPercent.begin());
    }
    if (extendAttrPercentDic) {
        // Replaces the whole map, so ids missing from the given one are dropped rather than kept.
        mExtendAttrPercentDic = *extendAttrPercentDic;
    }
}

void ActorData::CloneAllAttributes(const ActorData& other) {
    for (std::int32_t id = Attr_STR; id <= Attr_LUK; ++id) {
        // Reads through the other record's getters and writes through this record's setters, so
        // the two may be of different kinds.
        SetBaseFirstAttr(id, other.GetBaseFirstAttr(id));
    }
    mAdditionalAttrs = other.mAdditionalAttrs;
    mAttrPercent = other.mAttrPercent;
    mExtendAttrPercentDic = other.mExtendAttrPercentDic;
}

void ActorData::CloneData(const ActorData& from) {
    // Copying the smaller of the two sizes keeps both stores at their present length. Base
    // attributes and the extended map are left alone, unlike in CloneAllAttributes.
    const std::size_t additional = std::min(from.mAdditionalAttrs.size(), mAdditionalAttrs.size());
    std::copy_n(from.mAdditionalAttrs.begin(), additional, mAdditionalAttrs.begin());
    const std::size_t percent = std::min(from.mAttrPercent.size(), mAttrPercent.size());
    std::copy_n(from.mAttrPercent.begin(), percent, mAttrPercent.begin());
}

// --- buffs, mark, skills, pet ---

ActorData::TriggerBuffList ActorData::MakeTriggerBuffs(const std::vector<BuffParam>& buffs, bool dropBuffs) {
    std::vector<std::shared_ptr<TriggerBuffData>> list;
    for (const BuffParam& buff : buffs) {
        if (buff.buffId == 0 || buff.ratio == 0) {
            continue;
        }
        // Ratio and cooldown are divided by 100: a ratio of 2500 becomes 25 and a cd of 150
        // becomes 1.5. The extra parameter and function string are passed on for drop buffs and
        // left empty for the others.
        list.push_back(std::make_shared<TriggerBuffData>(
            buff.buffId, static_cast<float>(buff.ratio) * 0.01f, static_cast<float>(buff.cd) * 0.01f, buff.type,
            buff.casterType, dropBuffs ? std::to_string(buff.extendPara) : std::string(),
            dropBuffs ? buff.funStr : std::string()));
    }
    // If every entry was skipped the result is an empty list, which is still a list and not none.
    return list;
}

void ActorData::SetBuffs(const BuffParams& buffs) {
    // The raw parameter is stored even when it is none, in which case it no longer matches the
    // trigger buffs kept from before.
    mBuffListParam = buffs;
    if (!buffs) {
        return;
    }
    mTriggerBuffs = MakeTriggerBuffs(*buffs, false);
}

void ActorData::SetDropBuffs(const BuffParams& buffs) {
    mDropBuffListParam = buffs;
    if (!buffs) {
        mDropBuffList.reset();
        return;
    }
    mDropBuffList = MakeTriggerBuffs(*buffs, true);
}

void ActorData::ResetFirstSkill() {
    if (!mSkillMgr) {
        return;
    }
    SkillManager::Skill skill;
    if (!mSkillMgr->Skills().empty()) {
        skill = mSkillMgr->Skills().front();
        if (!skill) {
            DebugHelper::LogWarning("ActorData.ResetFirstSkill: actor {0} has an empty first skill slot", mId);
            return;
        }
    } else if (!mSkillMgr->RandomSkills().empty()) {
        // The random list is consulted only when the ordered list is empty; an empty slot at the
        // front of that list ends the call instead.
        skill = mSkillMgr->GetRandomSkill(1);
    }
    if (!skill) {
        // With no skill to show, display data from an earlier call stays unchanged.
        return;
    }
    // An existing object is refilled in place, so whoever already holds the pointer sees the new
    // skill.
    if (!mCastSkillData) {
        mCastSkillData = std::make_shared<CastSkillData>();
    }
    mCastSkillData->skillIcon = skill->mSkillData ? skill->mSkillData->skillIcon : std::string();
    mCastSkillData->skillId = skill->mId;
    mCastSkillData->cdTime = 0.0f;
    mCastSkillData->IsForbidden = true;
    mCastSkillData->IsEnhance = false;
    mCastSkillData->actorId = mId;
}

void ActorData::SetPet(const std::shared_ptr<ActorData>& pet) {
    if (pet == mPetData) {
        return;
    }
    // The records hold their pets: a link back to this record would keep the whole chain alive
    // for ever. Chains are linear, so the walk ends.
    for (const ActorData* link = pet.get(); link != nullptr; link = link->mPetData.get()) {
        // The walk starts at the pet itself, so linking a record to itself is caught in the first
        // step. For records A and B where B's pet is A, A.SetPet(B) goes from B to A and is
        // refused. On refusal the former pet and its id remain.
        if (link == this) {
            DebugHelper::LogError("ActorData: {0} cannot take {1} as its pet: the pet links would close a circle", mId,
                                  pet->mId);
            return;
        }
    }
    mPetData = pet;
    // The id is copied at the time of linking; a later set_ID on the pet does not reach it, and
    // linking the same pet again returns early without refreshing it.
    mPetId = pet ? pet->mId : 0;
}

} // namespace rpg
