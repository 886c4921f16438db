#include "battle/BattlePrepareManager.h"

#include "actors/ActorData.h"
#include "foundation/Constants.h"
#include "presentation/EffectData.h"
#include "resources/ResourceMgr.h"
#include "skills/Bullet.h"
#include "skills/BuffData.h"
#include "skills/BulletData.h"
#include "skills/SkillActionFrameEvent.h"

#include <algorithm>
#include <iterator>

namespace rpg {

namespace {

// Buffs cast by another buff are read with this gender, whatever the first caller's.
constexpr std::int32_t kLinkedBuffGender = 2;

const std::string kEffectPath = "Assets/Content/Prefabs/Effects";
const std::string kModelPath = "Assets/Content/Prefabs/Models";
const std::string kAnimatorPath = "Assets/Content/Prefabs/Animator";

bool Has(const std::vector<std::string>& list, const std::string& name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

bool Cached(const std::string& path, const std::string& name) {
    return ResourceMgr::HasInstance() && ResourceMgr::Instance().HasAsset(path, name);
}

} // namespace

void BattlePrepareManager::PrecacheBuffs(const std::vector<std::int32_t>* ids, std::int32_t gender,
                                         std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch) {
    if (ids == nullptr) {
        return;
    }
    for (const std::int32_t id : *ids) {
        if (mBuffDataCache.find(id) == mBuffDataCache.end()) {
            (void)PrecacheBuff(id, gender, jobType, jobStage, jobBranch);
        }
    }
}

std::shared_ptr<BuffData> BattlePrepareManager::PrecacheBuff(std::int32_t id, std::int32_t gender, std::int32_t jobType,
                                                             std::int32_t jobStage, std::int32_t jobBranch) {
    if (const auto found = mBuffDataCache.find(id); found != mBuffDataCache.end()) {
        return found->second;
    }
    const auto data = std::make_shared<BuffData>(id, gender, jobType, jobStage, jobBranch);
    // Cached before the links are followed, so a buff that casts itself (or a cycle) ends here.
    mBuffDataCache.emplace(id, data);
    for (const std::int32_t linked : TimelineBuffIds(*data)) {
        (void)PrecacheBuff(linked, kLinkedBuffGender, jobType, jobStage, jobBranch);
    }
    for (const ValType& extend : data->extendBuffs) {
        (void)PrecacheBuff(extend.id, kLinkedBuffGender, jobType, jobStage, jobBranch);
    }
    for (const ValType& mark : data->markExtendList) {
        (void)PrecacheBuff(mark.val, kLinkedBuffGender, jobType, jobStage, jobBranch);
    }
    return data;
}

std::shared_ptr<BuffData> BattlePrepareManager::PopBuffData(std::int32_t id, bool) const {
    const auto found = mBuffDataCache.find(id);
    return found != mBuffDataCache.end() ? found->second : nullptr;
}

void BattlePrepareManager::PrecacheEffect(std::int32_t id) {
    if (mEffectDataCache.find(id) != mEffectDataCache.end()) {
        return;
    }
    const auto data = std::make_shared<EffectData>(id);
    mEffectDataCache.emplace(id, data);
    PrecacheAssets(kEffectPath, {data->effect});
}

void BattlePrepareManager::PrecacheModel(const std::string& name, std::int32_t actorType) {
    std::vector<std::string>* list = nullptr;
    switch (static_cast<ActorType>(actorType)) {
    case ActorType::Hero: list = &mPrecacheHeroModels; break;
    case ActorType::Fellow: list = &mPrecacheParterModels; break;
    case ActorType::Monster: list = &mPrecacheMonsterModels; break;
    case ActorType::Pet: list = &mPrecachePetModels; break;
    default: return;
    }
    if (!Cached(kModelPath, name) && !Has(*list, name)) {
        list->push_back(name);
    }
}

void BattlePrepareManager::PrecacheAnimatorCtrl(const std::string& ctrlName) {
    if (!ctrlName.empty() && !Cached(kAnimatorPath, ctrlName) && !Has(mPrecacheCtrls, ctrlName)) {
        mPrecacheCtrls.push_back(ctrlName);
    }
}

void BattlePrepareManager::PrecacheBullets(const std::vector<std::int32_t>& ids, bool cacheAssets) {
    for (const std::int32_t id : ids) {
        if (mBulletDataCache.find(id) == mBulletDataCache.end()) {
            mBulletDataCache.emplace(id, std::make_shared<BulletData>(id));
        }
    }
    if (!cacheAssets) {
        return;
    }
    std::vector<std::string> names;
    for (const std::int32_t id : ids) {
        const std::string& effect = mBulletDataCache.at(id)->effect;
        if (!effect.empty()) {
            names.push_back(effect);
        }
    }
    PrecacheAssets(Bullet::kEffectPath, names);
}

std::shared_ptr<BulletData> BattlePrepareManager::PopBulletData(std::int32_t id, bool autoPrecache) {
    if (const auto found = mBulletDataCache.find(id); found != mBulletDataCache.end()) {
        return found->second;
    }
    if (!autoPrecache) {
        return std::make_shared<BulletData>(id);
    }
    PrecacheBullets({id}, true);
    return mBulletDataCache.at(id);
}

void BattlePrepareManager::PrecacheAssets(const std::string& packageName, const std::vector<std::string>& assetNames) {
    auto folder = std::find_if(mPrecacheAssets.begin(), mPrecacheAssets.end(),
                               [&](const auto& entry) { return entry.first == packageName; });
    for (const std::string& name : assetNames) {
        if (folder != mPrecacheAssets.end() &&
            std::find(folder->second.begin(), folder->second.end(), name) != folder->second.end()) {
            continue;
        }
        if (ResourceMgr::HasInstance() && ResourceMgr::Instance().HasAsset(packageName, name)) {
            continue;
        }
        if (folder == mPrecacheAssets.end()) {
            mPrecacheAssets.emplace_back(packageName, std::vector<std::string>{});
            folder = std::prev(mPrecacheAssets.end());
        }
        folder->second.push_back(name);
    }
}

engine::Ref<engine::GameObject> BattlePrepareManager::PopAssetGo(const std::string& path,
                                                                 const std::string& assetName) {
    return ResourceMgr::Instance().GetGoFromPool(path, assetName);
}

void BattlePrepareManager::Clear() {
    mEffectDataCache.clear();
    mBulletDataCache.clear();
    mBuffDataCache.clear();
    mPrecacheAssets.clear();
    mPrecacheHeroModels.clear();
    mPrecacheMonsterModels.clear();
    mPrecacheParterModels.clear();
    mPrecachePetModels.clear();
}

std::vector<std::int32_t> BattlePrepareManager::TimelineBuffIds(const BuffData& data) {
    std::vector<std::int32_t> ids;
    for (const BuffData::Event& event : data.ActionFrameEvents()) {
        if (event == nullptr || event->eventType != static_cast<std::int32_t>(SkillActionFrameEventType::FE_Buff)) {
            continue;
        }
        const std::int32_t buffId = event->GetN(Constants::s_skillaction_frame_key_buffid);
        if (buffId > 0 && std::find(ids.begin(), ids.end(), buffId) == ids.end()) {
            ids.push_back(buffId);
        }
    }
    return ids;
}

} // namespace rpg
