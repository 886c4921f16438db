// The rows a battle needs, cached by id before it starts, and the assets they and the fighters
// refer to, loaded into the resource cache before the battle starts. Buffs are cast only from
// this cache: a buff that was never precached cannot be cast.
#pragma once

#include "foundation/Singleton.h"
#include "resources/ResourceLoad.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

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
    static inline const std::string kEffectPath = "Assets/Content/Prefabs/Effects";
    static inline const std::string kModelPath = "Assets/Content/Prefabs/Models";
    static inline const std::string kAnimatorPath = "Assets/Content/Prefabs/Animator";
    static inline const std::string kUIPath = "Assets/Content/Prefabs/UI";
    static inline const std::string kAnimPath = "Assets/Content/Prefabs/Anim";

    // Queued asset names by folder, folders in order of first use.
    using AssetQueue = std::vector<std::pair<std::string, std::vector<std::string>>>;
    using GoCallback = ResourceLoadCallback<engine::Ref<engine::GameObject>>;

    // What a buff's timeline, functions and mark refer to, each once in order of first use
    // (the mark's effect excepted).
    struct BuffAssets {
        std::vector<std::int32_t> effects;
        std::vector<std::int32_t> bullets;
        std::vector<std::string> sounds;
        std::vector<std::int32_t> buffIds;
    };

    BattlePrepareManager();
    ~BattlePrepareManager() override;

    // --- effect rows ---

    // Reads, caches and queues the effect object of an id not cached yet. Kept: the name is
    // queued even when empty (a row without an object, or no row), unlike PrecacheEffects;
    // harmless, as no asset has an empty name.
    void PrecacheEffect(std::int32_t id);
    // Caches the rows not cached yet, then queues the non-empty effect names of all the ids.
    void PrecacheEffects(const std::vector<std::int32_t>& ids);
    // The cached row; when missing, precached first with autoPrecache, else a fresh row that is
    // not cached.
    std::shared_ptr<EffectData> PopEffectData(std::int32_t id, bool autoPrecache);
    [[nodiscard]] std::size_t CacheEffectCnt() const noexcept { return mEffectDataCache.size(); }

    // --- buff rows ---

    // PrecacheBuff for every id not cached; nothing without a list.
    void PrecacheBuffs(const std::vector<std::int32_t>* ids, std::int32_t gender, std::int32_t jobType,
                       std::int32_t jobStage, std::int32_t jobBranch);
    // The cached row; otherwise read and cached, its assets queued, then the buffs its timeline
    // casts, its extend list and its mark-extend list are precached too (with gender 2).
    std::shared_ptr<BuffData> PrecacheBuff(std::int32_t id, std::int32_t gender, std::int32_t jobType,
                                           std::int32_t jobStage, std::int32_t jobBranch);
    // The cached row; none for an id never precached. The flag changes nothing.
    [[nodiscard]] std::shared_ptr<BuffData> PopBuffData(std::int32_t id, bool flag = false) const;
    [[nodiscard]] std::size_t CacheBuffCnt() const noexcept { return mBuffDataCache.size(); }
    // Queues the effects and fight sounds of a cached buff; the ids of the buffs its timeline
    // casts. Nothing for an id not cached.
    std::vector<std::int32_t> PrecacheBuffAssets(std::int32_t id);
    // What the buff refers to; a clone event's NPC id becomes the row's cloneBossId.
    static BuffAssets CollectBuffAssets(BuffData& data);

    // --- bullet rows ---

    // The missing bullet rows cached; with cacheAssets the non-empty effect names of all the ids
    // queued in the effects folder.
    void PrecacheBullets(const std::vector<std::int32_t>& ids, bool cacheAssets);
    // The cached row; when missing, with autoPrecache the id is precached (its effect queued) and
    // its row returned, else a fresh row that is not cached. Never none.
    std::shared_ptr<BulletData> PopBulletData(std::int32_t id, bool autoPrecache);
    [[nodiscard]] std::size_t CacheBulletCnt() const noexcept { return mBulletDataCache.size(); }

    // --- asset queues ---

    // Queued in the list of its actor type (hero 1, fellow 2, monster 3, pet 4; others are
    // ignored) once, unless empty or the models folder already holds it.
    void PrecacheModel(const std::string& name, std::int32_t actorType);
    void PrecacheAnimatorCtrl(const std::string& ctrlName);
    void PrecacheUIPrefabs(const std::vector<std::string>& names);
    void PrecacheUIPrefab(const std::string& name);
    // Each name once per folder, not at all when the cache holds it.
    void PrecacheAssets(const std::string& packageName, const std::vector<std::string>& assetNames);

    // --- loading ---

    // One load task per queued folder, then one each for the controllers, UI pieces, hero,
    // monster, fellow and pet models; event 326 at once when there is none. Each completed task
    // moves the progress from 0.4 towards 0.9 (event 303); the last sends 326.
    void StartLoad();
    [[nodiscard]] bool IsLoading() const noexcept { return mIsLoading; }
    [[nodiscard]] int LoadTaskCnt() const noexcept { return loadtaskCnt; }
    [[nodiscard]] float LoadingProgress() const noexcept { return loadingProgress; }

    // --- pooled objects ---

    // A pooled instance of the asset, or none.
    engine::Ref<engine::GameObject> PopAssetGo(const std::string& path, const std::string& assetName);

    // A pooled instance (or a new one of a cached or loadable model), null when none.
    engine::Ref<engine::GameObject> GetMonsterPrefabGo(const std::string& assetName);
    engine::Ref<engine::GameObject> GetAnimPrefabGo(const std::string& assetName);
    // One object loaded with the caller's callback; the request's sequence id (0 when answered
    // or refused inside the call).
    std::int64_t LoadMonsterPrefabGo(const std::string& path, const std::string& assetName, GoCallback callback);
    std::int64_t PrecacheAnimPrefabGo(const std::string& assetName, GoCallback callback);

    // Empties the row caches, the queued asset map and the model lists and forgets the loads in
    // flight: their completions still pool their objects but count for nothing. The controller
    // and UI lists wait for the next StartLoad.
    void Clear();

    [[nodiscard]] const AssetQueue& PrecacheAssetList() const noexcept { return mPrecacheAssets; }

    // The queues, read by the loads and by the views that fill them.
    AssetQueue mPrecacheAssets;
    std::vector<std::string> mPrecacheHeroModels;
    std::vector<std::string> mPrecacheMonsterModels;
    std::vector<std::string> mPrecacheParterModels;
    std::vector<std::string> mPrecachePetModels;
    std::vector<std::string> mPrecacheCtrls;
    std::vector<std::string> mPrecacheUIPrefabs;

private:
    // Takes one instance of each loaded name and hands it straight back, so the pool holds one.
    static void PoolOneInstance(const std::string& path, const std::vector<std::string>& names);
    void CheckLoadStatus();
    // Queues a name once in a list, unless it is empty or the folder's cache holds it.
    static void QueueOnce(std::vector<std::string>& list, const std::string& path, const std::string& name);

    std::map<std::int32_t, std::shared_ptr<EffectData>> mEffectDataCache;
    std::map<std::int32_t, std::shared_ptr<BulletData>> mBulletDataCache;
    std::map<std::int32_t, std::shared_ptr<BuffData>> mBuffDataCache;
    bool mIsLoading = false;
    int loadtaskCnt = 0;
    float loadingProgress = 0.4f;
    float loadingDelta = 0.0f;
    // The loads of one battle: Clear replaces it, so completions of loads issued before count
    // for nothing.
    std::shared_ptr<int> mLoadBatch = std::make_shared<int>(0);
};

} // namespace rpg
