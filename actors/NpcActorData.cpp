#include "actors/NpcActorData.h"

#include "actors/AvatarData.h"
#include "actors/NpcBaseData.h"
#include "foundation/CommonUtil.h"
#include "foundation/I18N.h"
#include "skills/SkillManager.h"

namespace rpg {

NpcActorData::NpcActorData(std::int32_t id) : ActorData(id) {
    mActorType = static_cast<std::int32_t>(ActorType::Monster);
}

void NpcActorData::Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) {
    ActorData::Initialize(id, level, usedSkills);
    set_Gender(2);
    mNpcBaseData = std::make_shared<NpcBaseData>(id);
    mAvatarData = std::make_shared<rpg::AvatarData>(AvatarID());
    mName = I18N::T(std::string_view(mNpcBaseData->npcName));
    if (!mSkillMgr) {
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
    if (mNpcBaseData) {
        mNpcBaseData->Dispose();
        mNpcBaseData.reset();
    }
    ActorData::Dispose();
}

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

std::shared_ptr<ActorData> ActorData::CreateNpcPlayerActor(std::int64_t uid, std::int32_t baseId, std::int32_t level) {
    auto npc = std::make_shared<NpcActorData>(baseId);
    npc->Initialize(baseId, level, std::nullopt);
    npc->mId = uid;
    return npc;
}

std::shared_ptr<ActorData> ActorData::CreateNpcPlayerActor(std::int32_t mapId, std::int32_t levelId, std::int32_t pos,
                                                           std::int32_t baseId, std::int32_t level) {
    return CreateNpcPlayerActor(CommonUtil::CalcNpcUniqueId(mapId, levelId, pos, baseId), baseId, level);
}

} // namespace rpg
