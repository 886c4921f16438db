/*
 * Derives an NPC's attributes from its configuration row and current level each time they are
 * read. Initialize loads the row first, then the avatar, name and skills that the row names. Most
 * attribute getters pass a value and rate pair to Grown, which multiplies the value by the factor
 * from Growth. Dispose lets go of the row, after which the getters fall back to zero or empty.
 */
#include "actors/NpcActorData.h"

#include "actors/AvatarData.h"
#include "actors/NpcBaseData.h"
#include "actors/RoleData.h"
#include "foundation/I18N.h"
#include "foundation/NumericUtil.h"
#include "skills/SkillManager.h"

namespace rpg {

NpcActorData::NpcActorData(std::int32_t id) : ActorData(id) {
    mActorType = static_cast<std::int32_t>(ActorType::Monster);
}

NpcActorData::~NpcActorData() = default;

std::int32_t NpcActorData::AvatarID() const {
    return mNpcBaseData ? mNpcBaseData->avatarId : 0;
}

std::int32_t NpcActorData::Profession() const {
    return mNpcBaseData ? mNpcBaseData->professionType : 0;
}

std::string NpcActorData::HeadIcon() const {
    return mNpcBaseData ? mNpcBaseData->headIcon : std::string();
}

std::int32_t NpcActorData::NatureId() const {
    return mNpcBaseData ? mNpcBaseData->natureId : 0;
}

bool NpcActorData::ShowHpBar() const {
    return mNpcBaseData && mNpcBaseData->showHpBar;
}

std::string NpcActorData::SkillFrameEventName() const {
    return mNpcBaseData ? mNpcBaseData->frameEventName : std::string();
}

std::int32_t NpcActorData::BornEffectId() const {
    return mNpcBaseData ? mNpcBaseData->bornEffectId : 0;
}

// --- attributes ---

float NpcActorData::Growth(float rate) const {
    // At level 1 the factor is 1, so the row value stands unchanged. With rate 0.05 at level 21 it
    // is 0.05 × 20 + 1 = 2.
    return rate * static_cast<float>(WrapSub(mLevel, 1)) + 1.0f;
}

// The member pointers let one body serve many attributes; the caller must pair each value with its
// own rate. A value of 200 with a factor of 2 gives 400.
float NpcActorData::Grown(float NpcBaseData::*value, float NpcBaseData::*rate) const {
    if (!mNpcBaseData) {
        return 0.0f;
    }
    return (*mNpcBaseData).*value * Growth((*mNpcBaseData).*rate);
}

double NpcActorData::LocalLife() const {
    if (!mNpcBaseData) {
        return 0.0;
    }
    // Kept apart from Grown because the product is formed in double; the growth factor itself is
    // still single precision.
    return static_cast<double>(mNpcBaseData->life) * static_cast<double>(Growth(mNpcBaseData->hpRate));
}

float NpcActorData::LocalSp() const {
    return Grown(&NpcBaseData::sp, &NpcBaseData::spRate);
}

float NpcActorData::MinAttack() const {
    // Shares atkRate with LocalAttack, so both ends of the range scale by the same factor.
    return Grown(&NpcBaseData::minAttack, &NpcBaseData::atkRate);
}

float NpcActorData::LocalAttack() const {
    return Grown(&NpcBaseData::attack, &NpcBaseData::atkRate);
}

float NpcActorData::MinMagicAttack() const {
    return Grown(&NpcBaseData::minMagicAttack, &NpcBaseData::matkRate);
}

float NpcActorData::LocalMagicAttack() const {
    return Grown(&NpcBaseData::magicAttack, &NpcBaseData::matkRate);
}

float NpcActorData::LocalDefense() const {
    return Grown(&NpcBaseData::defense, &NpcBaseData::defRate);
}

float NpcActorData::LocalMagicDefense() const {
    return Grown(&NpcBaseData::magicDefense, &NpcBaseData::mdefRate);
}

float NpcActorData::LocalHit() const {
    return Grown(&NpcBaseData::hit, &NpcBaseData::hitRate);
}

float NpcActorData::LocalDodge() const {
    return Grown(&NpcBaseData::dodge, &NpcBaseData::dodgeRate);
}

float NpcActorData::LocalCrit() const {
    return Grown(&NpcBaseData::crit, &NpcBaseData::critRate);
}

float NpcActorData::LocalTen() const {
    return Grown(&NpcBaseData::ten, &NpcBaseData::tenRate);
}

float NpcActorData::LocalAttackSpeed() const {
    return mNpcBaseData ? mNpcBaseData->attackSpeed : 0.0f;
}

float NpcActorData::LocalGodPower() const {
    return Grown(&NpcBaseData::GodPower, &NpcBaseData::GodPowerRate);
}

// --- lifecycle ---

void NpcActorData::Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) {
    ActorData::Initialize(id, level, usedSkills);
    set_Gender(static_cast<std::int32_t>(Role_Gender::Male));
    mNpcBaseData = std::make_shared<NpcBaseData>(id);
    // Must follow the row, because AvatarID() reads it. When the configuration has no such row,
    // the object still exists with avatarId 0, and only its valid flag tells.
    mAvatarData = std::make_shared<rpg::AvatarData>(AvatarID());
    mName = I18N::T(mNpcBaseData->npcName);
    if (!mSkillMgr) {
        // weak_from_this needs the record to be owned by a shared_ptr already, so Initialize
        // cannot be called from a constructor.
        mSkillMgr = std::make_shared<SkillManager>(weak_from_this());
        mSkillMgr->InitializeSkill(mNpcBaseData->normalSkillIds, mNpcBaseData->skillIds);
        mSkillMgr->InitAlternativeSkills(mNpcBaseData->alternativeSkills);
        mSkillMgr->InitPassiveSkills(mNpcBaseData->PassiveSkills);
    }
    position = mNpcBaseData->position;
    valid = mNpcBaseData->valid && mAvatarData->valid;
    ResetFirstSkill();
}

void NpcActorData::Dispose() {
    if (bDisposed) {
        return;
    }
    if (mNpcBaseData) {
        // NpcData() hands out this same object, so anyone still holding it also sees its skill
        // lists dropped.
        mNpcBaseData->Dispose();
        mNpcBaseData.reset();
    }
    ActorData::Dispose();
}

} // namespace rpg
