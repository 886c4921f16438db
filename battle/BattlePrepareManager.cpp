/*
 * Gathers the effect, buff and bullet rows of a coming battle into caches keyed by id and queues
 * the names of the assets they need by folder. Precaching a buff collects what it refers to,
 * queues that, and then follows its linked buffs in turn. StartLoad turns the filled queues into
 * load tasks, and CheckLoadStatus counts their completions, moves the progress and announces the
 * end. Precaching has to come before StartLoad, since names queued later wait for its next call.
 * Clear drops the rows and replaces the batch token that tells late completions from current ones.
 */
#include "battle/BattlePrepareManager.h"

#include "actors/ActorData.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "presentation/EffectData.h"
#include "resources/MusicMgr.h"
#include "resources/ResourceMgr.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/Bullet.h"
#include "skills/BulletData.h"
#include "skills/MarkData.h"
#include "skills/SkillActionAttackInfo.h"
#include "skills/SkillActionFrameEvent.h"

#include "platform/engine/AssetRecords.h"

#include <algorithm>
#include <functional>
#include <iterator>

namespace rpg {

namespace {

// Buffs cast by another buff are read with this gender, whatever the first caller's.
constexpr std::int32_t kLinkedBuffGender = 2;

// Linear search instead of a set, so the list keeps the order of first use.
template <class T> void AddOnce(std::vector<T>& list, const T& value) {
    if (std::find(list.begin(), list.end(), value) == list.end()) {
        list.push_back(value);
    }
}

// Zero and negative ids mean no reference here and are dropped, so callers can pass a field of a
// row unchecked.
void AddId(std::vector<std::int32_t>& list, std::int32_t id) {
    if (id > 0) {
        AddOnce(list, id);
    }
}

void AddName(std::vector<std::string>& list, const std::string& name) {
    if (!name.empty()) {
        AddOnce(list, name);
    }
}

// Both ends belong to the range. The test works on the enumerators' numeric values, so an
// enumerator placed between the two joins the range.
bool Between(std::int32_t type, SkillActionFrameEventType first, SkillActionFrameEventType last) {
    return type >= static_cast<std::int32_t>(first) && type <= static_cast<std::int32_t>(last);
}

} // namespace

BattlePrepareManager::BattlePrepareManager() = default;
BattlePrepareManager::~BattlePrepareManager() = default;

// --- effect rows ---

void BattlePrepareManager::PrecacheEffect(std::int32_t id) {
    // A cached row ends the call before its name is queued again; PrecacheEffects, by contrast,
    // offers the names of cached rows to the queue too.
    if (mEffectDataCache.contains(id)) {
        return;
    }
    const auto data = std::make_shared<EffectData>(id);
    mEffectDataCache.emplace(id, data);
    // Kept: an empty name is queued too, where PrecacheEffects leaves it out; harmless, as no
    // asset has an empty name.
    PrecacheAssets(kEffectPath, {data->effect});
}

void BattlePrepareManager::PrecacheEffects(const std::vector<std::int32_t>& ids) {
    std::vector<std::string> names;
    for (const std::int32_t id : ids) {
        // The lookup creates an empty slot for a missing id and the reference fills it in place,
        // so one search serves both cases. An id listed twice is read once.
        std::shared_ptr<EffectData>& data = mEffectDataCache[id];
        if (data == nullptr) {
            data = std::make_shared<EffectData>(id);
        }
        if (!data->effect.empty()) {
            names.push_back(data->effect);
        }
    }
    PrecacheAssets(kEffectPath, names);
}

// Despite the name the row stays in the cache, and later callers share the same object.
std::shared_ptr<EffectData> BattlePrepareManager::PopEffectData(std::int32_t id, bool autoPrecache) {
    if (const auto found = mEffectDataCache.find(id); found != mEffectDataCache.end()) {
        return found->second;
    }
    if (!autoPrecache) {
        return std::make_shared<EffectData>(id);
    }
    // PrecacheEffect stores a row for the id, so the lookup after it finds a filled slot.
    PrecacheEffect(id);
    return mEffectDataCache[id];
}

// --- buff rows ---

void BattlePrepareManager::PrecacheBuffs(const std::vector<std::int32_t>* ids, std::int32_t gender,
                                         std::int32_t jobType, std::int32_t jobStage, std::int32_t jobBranch) {
    // A null list is accepted as nothing to do.
    if (ids == nullptr) {
        return;
    }
    for (const std::int32_t id : *ids) {
        if (mBuffDataCache.find(id) == mBuffDataCache.end()) {
            (void)PrecacheBuff(id, gender, jobType, jobStage, jobBranch);
        }
    }
}

// Works depth first: the row is cached, its assets are queued, then each linked buff goes through
// the same steps. If buff 10 casts 11 and 11 casts 10, the call for 10 caches it and goes to 11,
// whose call for 10 returns the cached row and ends the chain.
std::shared_ptr<BuffData> BattlePrepareManager::PrecacheBuff(std::int32_t id, std::int32_t gender, std::int32_t jobType,
                                                             std::int32_t jobStage, std::int32_t jobBranch) {
    if (const auto found = mBuffDataCache.find(id); found != mBuffDataCache.end()) {
        return found->second;
    }
    const auto data = std::make_shared<BuffData>(id, gender, jobType, jobStage, jobBranch);
    // Cached before the links are followed, so a buff that casts itself (or a cycle) ends here.
    mBuffDataCache.emplace(id, data);
    // The timeline's buffs come back as a separate list, so the recursion can add rows to the
    // cache while this loop runs.
    for (const std::int32_t linked : PrecacheBuffAssets(id)) {
        (void)PrecacheBuff(linked, kLinkedBuffGender, jobType, jobStage, jobBranch);
    }
    // The extend list names its buff in id, the mark-extend list below in val. The local pointer
    // keeps the row and both lists alive during the recursion.
    for (const ValType& extend : data->extendBuffs) {
        (void)PrecacheBuff(extend.id, kLinkedBuffGender, jobType, jobStage, jobBranch);
    }
    for (const ValType& mark : data->markExtendList) {
        (void)PrecacheBuff(mark.val, kLinkedBuffGender, jobType, jobStage, jobBranch);
    }
    return data;
}

// Unlike the effect and bullet lookups this one never builds a row, so the caller has to be ready
// for null.
std::shared_ptr<BuffData> BattlePrepareManager::PopBuffData(std::int32_t id, bool) const {
    const auto found = mBuffDataCache.find(id);
    return found != mBuffDataCache.end() ? found->second : nullptr;
}

std::vector<std::int32_t> BattlePrepareManager::PrecacheBuffAssets(std::int32_t id) {
    const auto found = mBuffDataCache.find(id);
    if (found == mBuffDataCache.end() || found->second == nullptr) {
        return {};
    }
    // Held: the effect rows read below may log, and a log hook may run anything.
    const std::shared_ptr<BuffData> data = found->second;
    // Collecting comes first and touches no cache; the queues are filled from the finished lists.
    // For a clone event it also writes to the cached row.
    BuffAssets assets = CollectBuffAssets(*data);
    PrecacheEffects(assets.effects);
    // Passing true also queues the effect names of the bullets, not just their rows.
    PrecacheBullets(assets.bullets, true);
    // Sounds go straight to the music manager instead of a queue, so they are not part of the task
    // count or the progress of StartLoad.
    if (!assets.sounds.empty()) {
        (void)MusicMgr::Instance()->PreloadFightSound(assets.sounds);
    }
    // A member of a local object is not moved on return by itself; without the move the list would
    // be copied.
    return std::move(assets.buffIds);
}

// --- bullet rows ---

void BattlePrepareManager::PrecacheBullets(const std::vector<std::int32_t>& ids, bool cacheAssets) {
    for (const std::int32_t id : ids) {
        // The first pass makes sure there is a row for every id, which the unchecked use of at()
        // in the second pass relies on.
        if (mBulletDataCache.find(id) == mBulletDataCache.end()) {
            mBulletDataCache.emplace(id, std::make_shared<BulletData>(id));
        }
    }
    // With cacheAssets false just the rows are read. A later call with true still queues their
    // effects, because the second pass goes over the ids passed and not just the new ones.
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

// Follows the same three ways as PopEffectData: cached row, fresh uncached row, or precache and
// return.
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

// Sorts the references of a buff into four lists. The row is not const because a clone event
// stores its NPC id in it.
BattlePrepareManager::BuffAssets BattlePrepareManager::CollectBuffAssets(BuffData& data) {
    using Kind = SkillActionFrameEventType;
    BuffAssets assets;
    if (data.ActionFrameEvents().empty()) {
        return assets;
    }
    for (const BuffData::Event& event : data.ActionFrameEvents()) {
        if (event == nullptr) {
            continue;
        }
        // The raw number is compared with the enumerators, so an event type without a branch below
        // adds nothing.
        const std::int32_t type = event->eventType;
        if (type == static_cast<std::int32_t>(Kind::FE_PlaySound)) {
            AddName(assets.sounds, event->GetStr(Constants::s_skillaction_frame_key_sound));
        } else if (type == static_cast<std::int32_t>(Kind::FE_PlayEffect) ||
                   type == static_cast<std::int32_t>(Kind::FE_PlayUnscaleTimeEffect) ||
                   type == static_cast<std::int32_t>(Kind::FE_PlayEffectEx)) {
            AddId(assets.effects, event->GetN(Constants::s_skillaction_frame_key_effect));
        } else if (type == static_cast<std::int32_t>(Kind::FE_Buff)) {
            // These ids are what PrecacheBuff follows; leaving one out would keep the linked buff
            // out of the cache, and PopBuffData would return null for it.
            AddId(assets.buffIds, event->GetN(Constants::s_skillaction_frame_key_buffid));
        } else if (Between(type, Kind::FE_Skill_Sing, Kind::FE_Delay_Hurt)) {
            // The attack info may be null, in which case the event adds nothing. Otherwise one
            // event can give a bullet, two effects and a sound.
            if (const std::shared_ptr<SkillActionAttackInfo> attack = event->CreateAttackInfo()) {
                AddId(assets.bullets, attack->bulletID);
                AddId(assets.effects, attack->hitEffect);
                AddId(assets.effects, attack->effect);
                AddName(assets.sounds, attack->sound);
            }
        } else if (type == static_cast<std::int32_t>(Kind::FE_Clone)) {
            AddId(assets.effects, event->GetN(Constants::s_skillaction_frame_key_effect));
            // With several clone events the last one decides the value.
            data.cloneBossId = event->GetN(Constants::s_skillaction_frame_key_npcId);
        }
    }
    for (const std::shared_ptr<BuffFunctionData>& function : data.BuffFunList()) {
        if (function != nullptr) {
            // Both effects go through AddId, so one that the timeline already named is not listed
            // twice.
            AddId(assets.effects, function->effectId);
            AddId(assets.effects, function->endeffectId);
        }
    }
    // The mark row is read only when both its id and its value are positive. It is a local used
    // for its effect id and is not cached.
    if (data.markData && data.markData->markId > 0 && data.markData->markVal > 0) {
        const MarkData mark(data.markData->markId);
        // Kept: added even when already listed; a listed row is cached once, so the second
        // entry loads nothing more.
        if (mark.Valid() && mark.effectId > 0) {
            assets.effects.push_back(mark.effectId);
        }
    }
    return assets;
}

// --- asset queues ---

void BattlePrepareManager::QueueOnce(std::vector<std::string>& list, const std::string& path, const std::string& name) {
    // HasInstance is asked first, so names can be queued while there is no resource cache yet;
    // they are then queued without the cache test.
    if (name.empty() || (ResourceMgr::HasInstance() && ResourceMgr::Instance().HasAsset(path, name))) {
        return;
    }
    AddOnce(list, name);
}

// Duplicates are looked for within one list only: a name queued as Hero and again as Monster
// stands in both lists and is requested by two tasks.
void BattlePrepareManager::PrecacheModel(const std::string& name, std::int32_t actorType) {
    switch (static_cast<ActorType>(actorType)) {
    case ActorType::Hero: QueueOnce(mPrecacheHeroModels, kModelPath, name); break;
    case ActorType::Fellow: QueueOnce(mPrecacheParterModels, kModelPath, name); break;
    case ActorType::Monster: QueueOnce(mPrecacheMonsterModels, kModelPath, name); break;
    case ActorType::Pet: QueueOnce(mPrecachePetModels, kModelPath, name); break;
    default: break;
    }
}

void BattlePrepareManager::PrecacheAnimatorCtrl(const std::string& ctrlName) {
    // The folder tested here must stay the one StartLoad loads this list from, or the cache test
    // would ask about a different asset.
    QueueOnce(mPrecacheCtrls, kAnimatorPath, ctrlName);
}

void BattlePrepareManager::PrecacheUIPrefabs(const std::vector<std::string>& names) {
    for (const std::string& name : names) {
        PrecacheUIPrefab(name);
    }
}

void BattlePrepareManager::PrecacheUIPrefab(const std::string& name) {
    QueueOnce(mPrecacheUIPrefabs, kUIPath, name);
}

void BattlePrepareManager::PrecacheAssets(const std::string& packageName, const std::vector<std::string>& assetNames) {
    // The folders are a plain list searched in order, because StartLoad issues its tasks in the
    // order of first use.
    auto folder = std::find_if(mPrecacheAssets.begin(), mPrecacheAssets.end(),
                               [&packageName](const auto& entry) { return entry.first == packageName; });
    for (const std::string& name : assetNames) {
        if (ResourceMgr::HasInstance() && ResourceMgr::Instance().HasAsset(packageName, name)) {
            continue;
        }
        // The folder entry is made only once a name needs loading, so a call whose names are all
        // cached leaves no empty folder behind.
        if (folder == mPrecacheAssets.end()) {
            mPrecacheAssets.emplace_back(packageName, std::vector<std::string>{});
            // Adding an entry can move the whole vector and invalidate the iterator, so it is set
            // again to the new last entry.
            folder = std::prev(mPrecacheAssets.end());
        }
        AddOnce(folder->second, name);
    }
}

// --- loading ---

void BattlePrepareManager::StartLoad() {
    using Objects = std::vector<engine::Ref<engine::GameObject>>;
    using Controllers = std::vector<engine::Ref<engine::RuntimeAnimatorController>>;

    // The tasks are counted before any is issued: an answer from the cache arrives inside its
    // request and must find the count and the step already set.
    std::vector<std::function<void()>> tasks;
    // The weak pointer expires when Clear replaces the token or the manager is destroyed. Each
    // callback tests it before it touches the manager's members.
    const std::weak_ptr<int> batch = mLoadBatch;
    // Builds one task for one folder and its names. The names are moved into the task, which keeps
    // them until it is issued.
    const auto objects = [this, &tasks, batch](const std::string& path, std::vector<std::string> names) {
        tasks.emplace_back([this, batch, path, names = std::move(names)] {
            (void)ResourceMgr::Instance().LoadAsset<Objects>(
                [this, batch](const Objects&, const std::string& loadedPath, const std::vector<std::string>& loaded) {
                    // Runs even for an expired batch. The function is static and works on the
                    // resource cache, so it does not need the manager to exist.
                    PoolOneInstance(loadedPath, loaded);
                    if (!batch.expired()) {
                        CheckLoadStatus();
                    }
                },
                path, names);
        });
    };
    const auto takeList = [&objects](const std::string& path, std::vector<std::string>& list) {
        if (!list.empty()) {
            objects(path, std::move(list));
            // A moved-from vector has no guaranteed content, so it is cleared explicitly;
            // otherwise old names could be loaded again by the next StartLoad.
            list.clear();
        }
    };

    for (auto& [path, names] : mPrecacheAssets) {
        if (!names.empty()) {
            objects(path, std::move(names));
        }
    }
    mPrecacheAssets.clear();
    // Controllers have their own task type: they are not game objects, so nothing is put in the
    // pool when they arrive.
    if (!mPrecacheCtrls.empty()) {
        tasks.emplace_back([this, batch, names = std::move(mPrecacheCtrls)] {
            (void)ResourceMgr::Instance().LoadAsset<Controllers>(
                [this, batch](const Controllers&, const std::string&, const std::vector<std::string>&) {
                    if (!batch.expired()) {
                        CheckLoadStatus();
                    }
                },
                kAnimatorPath, names);
        });
        mPrecacheCtrls.clear();
    }
    // A list is one task however many names it holds, so ten hero models move the progress by a
    // single step.
    takeList(kUIPath, mPrecacheUIPrefabs);
    takeList(kModelPath, mPrecacheHeroModels);
    takeList(kModelPath, mPrecacheMonsterModels);
    takeList(kModelPath, mPrecacheParterModels);
    takeList(kModelPath, mPrecachePetModels);

    // Added, not assigned, because tasks of an earlier call may still be in flight. With 2 of
    // those and 3 new ones the count is 5, the progress restarts at 0.4 and each completion adds
    // 0.1, ending near 0.9.
    loadtaskCnt += static_cast<int>(tasks.size());
    loadingProgress = 0.4f;
    mIsLoading = loadtaskCnt > 0;
    // Without a task there is no completion to send the event later, so it goes out here. The test
    // also keeps the division below from dividing by zero.
    if (loadtaskCnt == 0) {
        EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_PREPARE_LOAD_OK, true));
        return;
    }
    loadingDelta = 0.5f / static_cast<float>(loadtaskCnt);
    // The task list is local, so a callback that calls Clear does not disturb this loop. The
    // remaining tasks are still issued, but they carry the expired token and no longer count.
    for (const std::function<void()>& issue : tasks) {
        issue();
    }
}

void BattlePrepareManager::PoolOneInstance(const std::string& path, const std::vector<std::string>& names) {
    ResourceMgr& cache = ResourceMgr::Instance();
    for (const std::string& name : names) {
        // A name that did not arrive in the cache is skipped, so no instance is requested for it.
        if (!cache.HasAsset(path, name)) {
            continue;
        }
        // The reference holds the object until it has been handed back.
        if (const engine::Ref<engine::GameObject> go = cache.GetGoFromPool(path, name)) {
            cache.RecycleGO(path, name, go.get());
        }
    }
}

void BattlePrepareManager::CheckLoadStatus() {
    // Keeps the count from going below zero when there is nothing left to wait for.
    if (loadtaskCnt <= 0) {
        return;
    }
    loadtaskCnt -= 1;
    // Updated before the events go out, so a listener of the last progress event already sees
    // IsLoading as false.
    mIsLoading = loadtaskCnt >= 1;
    loadingProgress += loadingDelta;
    // Remembered before the dispatch, since a listener may change the count or destroy this
    // object. After the dispatch only locals are read.
    const bool last = loadtaskCnt == 0;
    // A listener of the progress may clear the preparation (its battle gone) or destroy it.
    const std::weak_ptr<int> batch = mLoadBatch;
    EventMgr::DispatchEvent(CoreEvent<float>(ECoreEventType::EID_LOAD_PROGRESS, loadingProgress));
    if (last && !batch.expired()) {
        EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_PREPARE_LOAD_OK, true));
    }
}

// --- pooled objects ---

engine::Ref<engine::GameObject> BattlePrepareManager::PopAssetGo(const std::string& path,
                                                                 const std::string& assetName) {
    return ResourceMgr::Instance().GetGoFromPool(path, assetName);
}

engine::Ref<engine::GameObject> BattlePrepareManager::GetMonsterPrefabGo(const std::string& assetName) {
    return ResourceMgr::Instance().GetGoFromPool(kModelPath, assetName);
}

engine::Ref<engine::GameObject> BattlePrepareManager::GetAnimPrefabGo(const std::string& assetName) {
    return ResourceMgr::Instance().GetGoFromPool(kAnimPath, assetName);
}

// Bypasses the queues and the task count: the request goes out at once and the result reaches only
// the caller's callback.
std::int64_t BattlePrepareManager::LoadMonsterPrefabGo(const std::string& path, const std::string& assetName,
                                                       GoCallback callback) {
    return ResourceMgr::Instance().LoadAsset<engine::Ref<engine::GameObject>>(std::move(callback), path, {assetName});
}

std::int64_t BattlePrepareManager::PrecacheAnimPrefabGo(const std::string& assetName, GoCallback callback) {
    return LoadMonsterPrefabGo(kAnimPath, assetName, std::move(callback));
}

// Rows already handed out stay alive with their holders, as the caches share ownership. The
// progress value keeps its last state until StartLoad resets it.
void BattlePrepareManager::Clear() {
    mEffectDataCache.clear();
    mBulletDataCache.clear();
    mBuffDataCache.clear();
    mPrecacheAssets.clear();
    mPrecacheHeroModels.clear();
    mPrecacheMonsterModels.clear();
    mPrecacheParterModels.clear();
    mPrecachePetModels.clear();
    mIsLoading = false;
    loadtaskCnt = 0;
    // The loads still in flight belonged to the battle being disposed.
    mLoadBatch = std::make_shared<int>(0);
}

} // namespace rpg
