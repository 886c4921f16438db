// The rows a battle needs, cached by id before it starts. Buffs are cast only from this cache: a
// buff that was never precached cannot be cast.
#pragma once

#include "foundation/Singleton.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rpg {

class BuffData;
class BulletData;
class EffectData;

// Main thread only. Keyed by id alone: the first precache of a buff fixes the gender and job of
// its timeline for every later user.
class BattlePrepareManager : public Singleton<BattlePrepareManager> {
public:
    BattlePrepareManager() = default;

    // PrecacheBuff for every id not cached; nothing without a list.
    void PrecacheBuffs(const std::vector<std::int32_t>* ids, std::int32_t gender, std::int32_t jobType,
                       std::int32_t jobStage, std::int32_t jobBranch);
    // The cached row; otherwise read and cached, then the buffs its timeline casts, its extend
    // list and its mark-extend list are precached too (with gender 2).
    std::shared_ptr<BuffData> PrecacheBuff(std::int32_t id, std::int32_t gender, std::int32_t jobType,
                                           std::int32_t jobStage, std::int32_t jobBranch);
    // The cached row; none for an id never precached. The flag changes nothing.
    [[nodiscard]] std::shared_ptr<BuffData> PopBuffData(std::int32_t id, bool flag = false) const;
    // The effect row, read and cached once; its object name is queued in the effects folder
    // (an empty name too).
    void PrecacheEffect(std::int32_t id);
    // The name joins the list of its actor type (hero 1, fellow 2, monster 3, pet 4; others are
    // ignored) once, unless the models folder already holds it.
    void PrecacheModel(const std::string& name, std::int32_t actorType);
    // A name that is not empty joins the controllers once, unless the animator folder holds it.
    void PrecacheAnimatorCtrl(const std::string& ctrlName);
    // The missing bullet rows cached; with cacheAssets the non-empty effect names of all the ids
    // queued in the effects folder.
    void PrecacheBullets(const std::vector<std::int32_t>& ids, bool cacheAssets);
    // The cached row; when missing, with autoPrecache the id is precached (its effect queued) and
    // its row returned, else a fresh row that is not cached. Never none.
    std::shared_ptr<BulletData> PopBulletData(std::int32_t id, bool autoPrecache);
    // Each name queued once in the folder's list, unless the resource cache already holds it.
    void PrecacheAssets(const std::string& packageName, const std::vector<std::string>& assetNames);
    // A pooled instance of the asset, or none.
    engine::Ref<engine::GameObject> PopAssetGo(const std::string& path, const std::string& assetName);
    // Empties the caches, the queued assets and the model lists.
    void Clear();

    [[nodiscard]] std::size_t CacheBuffCnt() const noexcept { return mBuffDataCache.size(); }
    [[nodiscard]] std::size_t CacheBulletCnt() const noexcept { return mBulletDataCache.size(); }
    [[nodiscard]] std::size_t CacheEffectCnt() const noexcept { return mEffectDataCache.size(); }
    // The queued names by folder, folders in order of first use.
    [[nodiscard]] const std::vector<std::pair<std::string, std::vector<std::string>>>&
    PrecacheAssetList() const noexcept {
        return mPrecacheAssets;
    }

    std::vector<std::string> mPrecacheHeroModels;
    std::vector<std::string> mPrecacheMonsterModels;
    std::vector<std::string> mPrecacheParterModels;
    std::vector<std::string> mPrecachePetModels;
    std::vector<std::string> mPrecacheCtrls;

private:
    // The ids of the buffs the timeline's buff events cast, once each, in order.
    static std::vector<std::int32_t> TimelineBuffIds(const BuffData& data);

    std::map<std::int32_t, std::shared_ptr<EffectData>> mEffectDataCache;
    std::map<std::int32_t, std::shared_ptr<BulletData>> mBulletDataCache;
    std::map<std::int32_t, std::shared_ptr<BuffData>> mBuffDataCache;
    std::vector<std::pair<std::string, std::vector<std::string>>> mPrecacheAssets;
};

} // namespace rpg
