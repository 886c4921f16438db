/*
 * Builds an actor's skills from texts or parameters, keeps them in one list per kind and looks
 * them up by sequence or id. Creation goes through MakeSkill, which adds the owner's keys; loading
 * is a separate step, done by LoadSkills and LoadNorlSkills or, for rebuilt slots, inside
 * SetSkillLevels. Lookups hand out shared pointers, so a later level or type change shows in
 * skills already handed out. InitPassiveSkills and InitRandomSkills both replace the passive list,
 * so the later call decides its contents.
 */
#include "skills/SkillManager.h"

#include "actors/ActorData.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringUtil.h"

#include "platform/engine/Random.h"

#include <algorithm>
#include <utility>

namespace rpg {

namespace {

// Limits the slots that the parameter form of InitializeSkill fills. The text form and
// SetSkillLevels do not apply it.
constexpr std::size_t kParamSlots = 4;

using Skill = SkillManager::Skill;

// Returns the first match and passes over empty entries, so callers can use it on lists with holes
// and test the result for null.
Skill FindById(const std::vector<Skill>& list, std::int32_t id) {
    for (const Skill& skill : list) {
        if (skill && skill->mId == id) {
            return skill;
        }
    }
    return nullptr;
}

} // namespace

// Held weakly because the owner keeps this manager; a shared pointer back would keep both alive
// forever.
SkillManager::SkillManager(std::weak_ptr<ActorData> owner) : mSkillOwner(std::move(owner)) {}

SkillManager::OwnerKeys SkillManager::Keys() const {
    const std::shared_ptr<ActorData> owner = mSkillOwner.lock();
    if (!owner) {
        return {};
    }
    return {owner->Gender(), owner->Profession(), owner->JobStage(), owner->JobBranch()};
}

Skill SkillManager::MakeSkill(std::int32_t id, std::int32_t level, std::int32_t type) const {
    // The keys are read at creation. If the owner's job changes later, LoadSkills passes the new
    // ones on.
    const OwnerKeys keys = Keys();
    return std::make_shared<BaseSkill>(id, level, type, keys.gender, keys.jobType, keys.jobStage, keys.jobBranch);
}

Skill SkillManager::MakeSkill(const std::string& text, std::int32_t type) const {
    // "1001:2" gives id 1001 at level 2, and "1001" gives level 1. A text that yields no numbers
    // gives id 0.
    const std::vector<std::int32_t> parts = StringUtil::split2Int(text, ':');
    const std::int32_t id = parts.empty() ? 0 : parts[0];
    const std::int32_t level = parts.size() > 1 ? parts[1] : 1;
    return MakeSkill(id, level, type);
}

void SkillManager::InitializeSkill(const Texts& normalSkills, std::span<const SkillParam> skillParams) {
    if (mSkillOwner.expired()) {
        return;
    }
    // Fills with null rather than keeping old entries, so a slot skipped below ends up empty. Six
    // parameters make six slots, of which the last two stay null.
    mSkills.assign(skillParams.size(), nullptr);
    InitNormalSkills(normalSkills);
    for (std::size_t i = 0; i < skillParams.size() && i < kParamSlots; ++i) {
        const SkillParam& param = skillParams[i];
        if (param.skillId > 0) {
            mSkills[i] = MakeSkill(param.skillId, param.skillLv, static_cast<std::int32_t>(i) + 1);
        }
    }
}

void SkillManager::InitializeSkill(const Texts& normalSkills, const Texts& autoSkills) {
    if (mSkillOwner.expired()) {
        return;
    }
    // Runs before the check for missing active texts, so the normal skills are replaced even when
    // the active slots are left as they were.
    InitNormalSkills(normalSkills);
    if (!autoSkills) {
        return;
    }
    mSkills.clear();
    mSkills.reserve(autoSkills->size());
    for (std::size_t i = 0; i < autoSkills->size(); ++i) {
        mSkills.push_back(MakeSkill((*autoSkills)[i], WrapAdd(static_cast<std::int32_t>(i), 1)));
    }
}

void SkillManager::InitNormalSkills(const Texts& texts) {
    if (!texts) {
        return;
    }
    // Built aside and moved in at the end, so the old chain stays whole until the new one is
    // complete. The normal index is not reset; GetNormalSkill corrects it if the new chain is
    // shorter.
    std::vector<Skill> skills;
    skills.reserve(texts->size());
    for (const std::string& text : *texts) {
        skills.push_back(MakeSkill(text, static_cast<std::int32_t>(SkillType::NormalAttack)));
    }
    mNormalSkills = std::move(skills);
}

void SkillManager::InitPassiveSkills(const Texts& texts) {
    if (!texts) {
        return;
    }
    mPassiveSkills.clear();
    for (const std::string& text : *texts) {
        Skill skill = MakeSkill(text, static_cast<std::int32_t>(SkillType::Passive));
        // A repeated id ends the whole list, not just that entry: ids 5, 7, 5, 9 leave 5 and 7.
        if (HasPassiveSkill(skill->mId)) {
            return;
        }
        mPassiveSkills.push_back(std::move(skill));
    }
}

void SkillManager::InitRandomSkills(const Params& skillParams) {
    if (!skillParams) {
        return;
    }
    mRandomSkills.clear();
    mPassiveSkills.clear();
    std::int32_t total = 0;
    float product = 1.0f;
    for (const SkillParam& param : *skillParams) {
        // The skill has to exist before it can say whether it is passive, so it starts with the
        // attack type and is retyped below if needed. Passive ones add nothing to the rates.
        Skill skill = MakeSkill(param.skillId, param.skillLv, static_cast<std::int32_t>(SkillType::Attack1));
        if (skill->IsPassiveSkill()) {
            skill->mTypeId = static_cast<std::int32_t>(SkillType::Passive);
            mPassiveSkills.push_back(std::move(skill));
            continue;
        }
        skill->mTriggerRate = param.skillRate;
        total = WrapAdd(total, param.skillRate);
        // Accumulates the chance that no skill triggers, with rates as percentages: 30 and 50 give
        // 0.7 * 0.5 = 0.35, so at least one triggers with 0.65. Dividing the sum by that value
        // stretches the draw range beyond the sum, and the excess is the share of the reserve
        // skill.
        product *= 1.0f - static_cast<float>(param.skillRate) * 0.01f;
        mRandomSkills.push_back(std::move(skill));
    }
    // With rates 30 and 50 the total 80 becomes 80 / 0.65 = 123.
    mTotalRandomRate = product < 1.0f ? TruncateToInt32(static_cast<float>(total) / (1.0f - product)) : total;
}

void SkillManager::SetReserveSkill(std::int32_t id) {
    mReserveSkill = id == 0 ? nullptr : MakeSkill(id, 1, static_cast<std::int32_t>(SkillType::Attack1));
}

void SkillManager::InitAlternativeSkills(const Texts& texts) {
    if (!texts) {
        return;
    }
    for (const std::string& text : *texts) {
        // Split here because the duplicate check needs the id before a skill is made. A repeated
        // id is skipped and the loop goes on, and entries already held stay.
        const std::vector<std::int32_t> parts = StringUtil::split2Int(text, ':');
        AddAlternativeSkill(parts.empty() ? 0 : parts[0], parts.size() > 1 ? parts[1] : 1,
                            static_cast<std::int32_t>(SkillType::Alternative));
    }
}

void SkillManager::AddAlternativeSkill(std::int32_t id, std::int32_t level, std::int32_t type) {
    if (HasAlternativeSkill(id)) {
        return;
    }
    mAlternativeSkills.push_back(MakeSkill(id, level, type));
}

bool SkillManager::HasPassiveSkill(std::int32_t id) const {
    return FindById(mPassiveSkills, id) != nullptr;
}

bool SkillManager::HasAlternativeSkill(std::int32_t id) const {
    return FindById(mAlternativeSkills, id) != nullptr;
}

Skill SkillManager::GetAlternativeSkillById(std::int32_t id) const {
    return FindById(mAlternativeSkills, id);
}

bool SkillManager::ChangeSkill(std::int32_t fromId, std::int32_t toId) {
    const Skill replacement = GetAlternativeSkillById(toId);
    if (!replacement) {
        return false;
    }
    // Points into one of the two lists, the normal chain being searched first. It stays valid
    // because neither list changes size before the assignment.
    Skill* slot = nullptr;
    for (std::vector<Skill>* list : {&mNormalSkills, &mSkills}) {
        for (Skill& skill : *list) {
            if (skill && skill->mId == fromId) {
                slot = &skill;
                break;
            }
        }
        if (slot != nullptr) {
            break;
        }
    }
    if (slot == nullptr) {
        return false;
    }
    // Keeps the old skill alive while its slot is overwritten; its type and level are still needed
    // below.
    const Skill replaced = *slot;
    *slot = replacement;
    // The type belongs to the place, not to the skill. If skill 10 sits in slot 1 with type 2 at
    // level 5, skill 20 takes over type 2 and level 5, while 10 becomes an alternative that
    // ChangeSkill(20, 10) can bring back.
    replacement->mTypeId = replaced->mTypeId;
    replaced->mTypeId = static_cast<std::int32_t>(SkillType::Alternative);
    replacement->SetLevel(replaced->mSkillLv);
    // The search cannot fail, since the replacement was found in this same list.
    mAlternativeSkills.erase(std::find(mAlternativeSkills.begin(), mAlternativeSkills.end(), replacement));
    mAlternativeSkills.push_back(replaced);
    return true;
}

bool SkillManager::SetSkillLevels(const Params& skillParams, bool force) {
    if (!skillParams) {
        return false;
    }
    // Growing empties every slot, so going from two to three parameters rebuilds all three. With
    // fewer parameters than slots, the extra slots stay untouched.
    if (mSkills.size() < skillParams->size()) {
        mSkills.assign(skillParams->size(), nullptr);
    }
    bool rebuilt = false;
    const OwnerKeys keys = Keys();
    // Counts down with an unsigned index: the test reads i before the decrement, so the body sees
    // size - 1 to 0 and an empty list is skipped.
    for (std::size_t i = skillParams->size(); i-- > 0;) {
        const SkillParam& param = (*skillParams)[i];
        Skill& slot = mSkills[i];
        if (force || !slot || slot->mId != param.skillId) {
            slot = MakeSkill(param.skillId, param.skillLv, static_cast<std::int32_t>(i) + 1);
            slot->Load(keys.gender, keys.jobType, keys.jobStage, keys.jobBranch);
            rebuilt = true;
        } else {
            // The same object stays in the slot, so those who hold it see the new level.
            slot->SetLevel(param.skillLv);
        }
    }
    return rebuilt;
}

void SkillManager::LoadSkills() {
    const OwnerKeys keys = Keys();
    for (const Skill& skill : mSkills) {
        if (skill) {
            skill->Load(keys.gender, keys.jobType, keys.jobStage, keys.jobBranch);
        }
    }
}

void SkillManager::LoadNorlSkills() {
    const OwnerKeys keys = Keys();
    for (const Skill& skill : mNormalSkills) {
        if (skill) {
            skill->Load(keys.gender, keys.jobType, keys.jobStage, keys.jobBranch);
        }
    }
}

Skill SkillManager::GetSkill(std::int32_t sequence) {
    if (sequence == 0) {
        return GetNormalSkill();
    }
    // The lower bound is tested before the cast, because a negative sequence would turn into a
    // huge unsigned number.
    if (sequence >= 1 && static_cast<std::size_t>(sequence) <= mSkills.size()) {
        return mSkills[static_cast<std::size_t>(sequence) - 1];
    }
    return nullptr;
}

Skill SkillManager::GetSkill(std::int32_t sequence, std::int32_t id) {
    if (sequence == 0) {
        return GetNormalSkill(id);
    }
    return GetSkill(sequence);
}

Skill SkillManager::GetNormalSkill() {
    if (mNormalSkills.empty()) {
        return nullptr;
    }
    // Corrects the index on reading: with three skills, index 3 starts the chain again at 0. A
    // negative index, possible after the counter wraps, is caught too.
    if (normalSkillIdx < 0 || static_cast<std::size_t>(normalSkillIdx) >= mNormalSkills.size()) {
        normalSkillIdx = 0;
    }
    return mNormalSkills[static_cast<std::size_t>(normalSkillIdx)];
}

Skill SkillManager::GetNormalSkill(std::int32_t id) {
    for (std::size_t i = 0; i < mNormalSkills.size(); ++i) {
        if (mNormalSkills[i] && mNormalSkills[i]->mId == id) {
            // Moves the chain to this skill, so the next AddNormalAttackIndex continues from it.
            // An unknown id leaves the index alone.
            normalSkillIdx = static_cast<std::int32_t>(i);
            return mNormalSkills[i];
        }
    }
    return nullptr;
}

Skill SkillManager::GetRandomSkill(std::int32_t sequence) {
    if (sequence == 0) {
        return GetNormalSkill();
    }
    if (mRandomSkills.empty()) {
        return nullptr;
    }
    // Repeated calls must agree on one skill, so a held pick is returned without another draw.
    if (mCurRandomSkill) {
        return mCurRandomSkill;
    }
    // The engine's general source, not the battle's: replays take the cast skill from the record.
    const std::int32_t draw = mTotalRandomRate > 0 ? engine::Random::Range(0, mTotalRandomRate) : 0;
    // Walks the running sum until it reaches the draw. With rates 30 and 50, draws 0 to 30 take
    // the first skill, 31 to 80 the second, and higher ones fall through to the reserve skill.
    std::int32_t sum = 0;
    for (const Skill& skill : mRandomSkills) {
        sum = WrapAdd(sum, skill->mTriggerRate);
        if (sum >= draw) {
            mCurRandomSkill = skill;
            return mCurRandomSkill;
        }
    }
    // Without a reserve skill this holds nothing, and the next call draws again.
    mCurRandomSkill = mReserveSkill;
    return mCurRandomSkill;
}

Skill SkillManager::GetRandomSkillById(std::int32_t sequence, std::int32_t id) {
    if (sequence == 0) {
        return GetNormalSkill(id);
    }
    // Looks up by id without reading or setting the held pick; the random list comes before the
    // reserve skill.
    if (Skill skill = FindById(mRandomSkills, id)) {
        return skill;
    }
    if (mReserveSkill && mReserveSkill->mId == id) {
        return mReserveSkill;
    }
    return nullptr;
}

void SkillManager::AddNormalAttackIndex() noexcept {
    // Does not look at the chain's length: with three skills the index can read 3 until
    // GetNormalSkill brings it back to 0.
    normalSkillIdx = WrapAdd(normalSkillIdx, 1);
}

void SkillManager::Dispose() {
    CleanSkillData();
}

void SkillManager::CleanSkillData() {
    // Clearing releases this manager's references; a skill that someone else still holds lives on.
    mSkills.clear();
    mNormalSkills.clear();
    mRandomSkills.clear();
    mPassiveSkills.clear();
    mAlternativeSkills.clear();
}

} // namespace rpg
