/*
 * Turns a skill id and level into shared skill data plus one buff data object per buff id, and
 * collects what those buffs need so it can be cached before use. Load and Prepare run the same
 * pass: empty the asset lists, precache linked buffs directly, walk the frame events into the
 * lists, then hand the lists to the preparation manager and the music manager. The remaining
 * queries mostly read the current skill data and fall back to a neutral value when there is none.
 * Dispose ends the skill's use and acts once.
 */
#include "skills/BaseSkill.h"

#include "battle/BattlePrepareManager.h"
#include "fighter/Fighter.h"

#include "foundation/Constants.h"
#include "resources/MusicMgr.h"
#include "skills/SkillActionAttackInfo.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace rpg {

namespace {

// A linear search keeps the list in first-seen order without repeats, so an asset named by several
// events is requested once.
template <class T> void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

// Zero and negative values count as no asset. Offering 5, 0, 5, 3 to an empty list leaves 5, 3.
void AddPositive(std::vector<std::int32_t>& list, std::int32_t value) {
    if (value > 0) {
        AddOnce(list, value);
    }
}

void AddText(std::vector<std::string>& list, const std::string& value) {
    if (!value.empty()) {
        AddOnce(list, value);
    }
}

} // namespace

BaseSkill::BaseSkill(std::int32_t id, std::int32_t level, std::int32_t skillTypeId, std::int32_t gender,
                     std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch)
    : mSkillData(std::make_shared<SkillData>(id, level)),
      mSkillLv(level),
      mTypeId(skillTypeId),
      mId(id),
      mJobType(jobType),
      mJobStage(jobStage),
      mJobBranch(jobBranch) {
    // Runs in the body because it reads the buff ids from mSkillData, which must exist by then.
    // The gender is not stored, so later passes have to be given it again.
    LoadBuffData(gender, jobType, jobStage, jobBranch);
}

BaseSkill::~BaseSkill() = default;

// An id listed twice gets two separate objects, so mBuffList follows buffIds entry by entry when
// it is built.
void BaseSkill::LoadBuffData(std::int32_t gender, std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch) {
    mBuffList.clear();
    for (const std::int32_t buffId : mSkillData->buffIds) {
        mBuffList.push_back(std::make_shared<BuffData>(buffId, gender, jobType, jobStage, jobBranch));
    }
}

// An unchanged level keeps the data object. A new level replaces the pointer, so a holder that
// copied the old one still sees the old level's data.
void BaseSkill::SetLevel(std::int32_t level) {
    if (level == mSkillLv) {
        return;
    }
    mSkillLv = level;
    mSkillData = std::make_shared<SkillData>(mId, level);
}

void BaseSkill::ClearAssetLists() {
    effects.clear();
    bulletActors.clear();
    buffs.clear();
    sounds.clear();
    prefabs.clear();
}

// The order matters: the parsers only append, so the lists are emptied first, and precaching comes
// last because it reads what ParseSkillData collected.
void BaseSkill::Load(std::int32_t gender, std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch) {
    ClearAssetLists();
    ParseExtendBuff();
    ParseSkillData();
    PrecacheAssets(gender, jobType, jobStage, jobBranch);
}

void BaseSkill::PrecacheAssets(std::int32_t gender, std::int32_t jobType, std::int32_t jobStage,
                               std::int32_t jobBranch) {
    // The buffs the frame events cast are read for the caster's gender and job: a timeline
    // that differs by sex is cached in the caster's form.
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    prepare.PrecacheEffects(effects);
    prepare.PrecacheBullets(bulletActors, true);
    prepare.PrecacheBuffs(&buffs, gender, jobType, jobStage, jobBranch);
    prepare.PrecacheUIPrefabs(prefabs);
    // Fight sounds are preloaded only when the music manager already exists; without it the rest
    // of the precaching still stands.
    if (!sounds.empty() && MusicMgr::HasInstance()) {
        (void)MusicMgr::Instance()->PreloadFightSound(sounds);
    }
}

// Gender 2 for all of them: these rows do not vary by the caster's sex.
void BaseSkill::ParseExtendBuff() {
    BattlePrepareManager& prepare = BattlePrepareManager::Instance();
    // Uses the job keys stored at construction, not those passed to Load, and goes straight to the
    // manager without touching the buffs list.
    const auto precache = [&](std::int32_t id) { (void)prepare.PrecacheBuff(id, 2, mJobType, mJobStage, mJobBranch); };
    for (const std::shared_ptr<BuffData>& buffData : mBuffList) {
        if (buffData == nullptr) {
            continue;
        }
        for (const auto& entry : buffData->extendBuffs) {
            precache(entry.id);
        }
        for (const auto& entry : buffData->markExtendList) {
            precache(entry.val);
        }
    }
    if (mSkillData == nullptr) {
        return;
    }
    for (const SkillTriggerBuffInfo& trigger : mSkillData->triggerBuffs) {
        if (trigger.buffId > 0) {
            precache(trigger.buffId);
        }
    }
    for (const std::int32_t id : mSkillData->extendBuffIds) {
        if (id > 0) {
            precache(id);
        }
    }
}

void BaseSkill::ParseSkillData() {
    using Kind = SkillActionFrameEventType;
    for (const std::shared_ptr<BuffData>& buffData : mBuffList) {
        // A buff without frame events is passed over whole, so the effects of its functions are
        // not collected either.
        if (buffData->ActionFrameEvents().empty()) {
            continue;
        }
        for (const BuffData::Event& event : buffData->ActionFrameEvents()) {
            switch (static_cast<Kind>(event->eventType)) {
            case Kind::FE_PlayEffect:
            case Kind::FE_PlayUnscaleTimeEffect:
            case Kind::FE_PlayEffectEx:
            case Kind::FE_Clone:
                // Without an owner fighter a clone needs only its birth effect.
                AddPositive(effects, event->GetN(Constants::s_skillaction_frame_key_effect));
                break;
            case Kind::FE_Summon:
                if (const std::int32_t npcId = event->GetN(Constants::s_skillaction_frame_key_npcId); npcId > 0) {
                    mSummonNpcs.emplace_back(npcId, event->GetN(Constants::s_skillaction_frame_key_npcPos));
                }
                break;
            case Kind::FE_Buff: AddPositive(buffs, event->GetN(Constants::s_skillaction_frame_key_buffid)); break;
            case Kind::FE_PlayPrefab:
                AddText(prefabs, event->GetStr(Constants::s_skillaction_frame_key_prefabname));
                AddText(sounds, event->GetStr(Constants::s_skillaction_frame_key_sound));
                break;
            case Kind::FE_PlaySound: AddText(sounds, event->GetStr(Constants::s_skillaction_frame_key_sound)); break;
            case Kind::FE_Skill_Sing:
            case Kind::FE_Repeat_Caster:
            case Kind::FE_Hit:
            case Kind::FE_Bullet:
            case Kind::FE_Delay_Hurt: {
                // One attack can feed four lists. With bulletID 12, hitEffect 0, effect 30 and no
                // sound or buff, 12 goes to bulletActors, 30 to effects, and the rest is dropped.
                const std::shared_ptr<SkillActionAttackInfo> info = event->CreateAttackInfo();
                AddPositive(bulletActors, info->bulletID);
                AddPositive(effects, info->hitEffect);
                AddPositive(effects, info->effect);
                AddText(sounds, info->sound);
                AddPositive(buffs, info->buffID);
                break;
            }
            default: break;
            }
        }
        for (const std::shared_ptr<BuffFunctionData>& function : buffData->BuffFunList()) {
            AddPositive(effects, function->effectId);
            AddPositive(effects, function->endeffectId);
        }
    }
}

float BaseSkill::GetBuffRate(const BuffData& buffData) noexcept {
    return buffData.rate == 0.0f ? 1.0f : buffData.rate;
}

// A missing profession and a stored distance of 0 look the same to the caller.
float BaseSkill::GetSkillDist(std::int32_t profession) const {
    if (!mSkillData) {
        return 0.0f;
    }
    const auto found = mSkillData->skillDistDic.find(profession);
    return found != mSkillData->skillDistDic.end() ? found->second : 0.0f;
}

// Returns a copy, so the result stays usable after SetLevel replaces the data.
SkillTriggerBuffInfo BaseSkill::GetTriggerBuffByType(std::int32_t type) const {
    if (mSkillData) {
        for (const SkillTriggerBuffInfo& info : mSkillData->triggerBuffs) {
            if (info.type == type) {
                return info;
            }
        }
    }
    return {};
}

// Asks the current level's data rather than mBuffList, which SetLevel leaves as it was, so the two
// can differ after a level change.
bool BaseSkill::HasBuff(std::int32_t buffId) const {
    return mSkillData &&
           std::find(mSkillData->buffIds.begin(), mSkillData->buffIds.end(), buffId) != mSkillData->buffIds.end();
}

// The values are told apart by position alone. Skill 101 at level 3 with the default rate gives
// [101, 3, 100].
nlohmann::json BaseSkill::ToJson() const {
    return nlohmann::json::array({mId, mSkillLv, mTriggerRate});
}

void BaseSkill::Dispose() {
    if (mbDisposed) {
        return;
    }
    // Set before the work below, so a nested call returns at once.
    mbDisposed = true;
    if (mSkillData) {
        mSkillData->Dispose();
    }
    for (const std::shared_ptr<BuffData>& buffData : mBuffList) {
        buffData->Dispose();
    }
    // Drops only this skill's references; a holder elsewhere keeps the buff data object alive,
    // though already disposed. mSkillData keeps its pointer, so null checks on it still pass.
    mBuffList.clear();
    mSummonActorInsts.clear();
}

void BaseSkill::AddSummonActor(const std::shared_ptr<Fighter>& summon) {
    mSummonActorInsts.push_back(summon);
}

std::shared_ptr<Fighter> BaseSkill::PopSummonActor(std::int32_t npcId, std::int32_t npcPos) const {
    for (const std::weak_ptr<Fighter>& entry : mSummonActorInsts) {
        // The lock keeps the fighter alive through the tests below; an entry whose fighter is gone
        // yields null and is skipped.
        const std::shared_ptr<Fighter> summon = entry.lock();
        if (summon != nullptr && summon->Actor() != nullptr && summon->BaseId() == npcId &&
            summon->PositionValue() == npcPos) {
            return summon;
        }
    }
    return nullptr;
}

std::string BaseSkill::SkillName() const {
    return mSkillData ? mSkillData->skillName : std::string();
}

std::int32_t BaseSkill::SpCost() const noexcept {
    return mSkillData ? mSkillData->spCost : 0;
}

// Judged by the trigger type in the data, not by the slot type in mTypeId.
bool BaseSkill::IsPassiveSkill() const noexcept {
    return mSkillData && mSkillData->skillTriggerType == static_cast<int>(SkillTriggerType::Passive_Trigger);
}

// True for the three trigger types that sing, cast continuously or do both; other types give
// false.
bool BaseSkill::CanBreak() const noexcept {
    if (!mSkillData) {
        return false;
    }
    const int type = mSkillData->skillTriggerType;
    return type == static_cast<int>(SkillTriggerType::Continuous_Casting_NoSing) ||
           type == static_cast<int>(SkillTriggerType::Casting_Sing) ||
           type == static_cast<int>(SkillTriggerType::Continuous_Casting_Sing);
}

// With a sing time of 1.0 and phases of 0.2, 0.5 and 0.3 the result is 2.0; without data only the
// sing time counts.
float BaseSkill::Duration() const noexcept {
    if (!mSkillData) {
        return SingTotalTime;
    }
    return SingTotalTime + mSkillData->preCastingTime + mSkillData->castingTime + mSkillData->postCastingTime;
}

// Does the work of Load with the keys read from the fighter, but leaves the lists untouched when
// there is no data.
void BaseSkill::Prepare(const Fighter& owner) {
    if (mSkillData == nullptr) {
        return;
    }
    // The summons the roster makes before the battle come from here.
    ClearAssetLists();
    ParseExtendBuff();
    ParseSkillData();
    PrecacheAssets(owner.Gender(), owner.ProfType(), owner.JobStage(), owner.JobBranch());
}

} // namespace rpg
