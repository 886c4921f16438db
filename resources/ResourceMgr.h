// The resource cache: the one entry through which the system and Lua obtain assets.
#pragma once

#include "foundation/DebugHelper.h"
#include "foundation/Singleton.h"
#include "resources/AssetKey.h"
#include "resources/AssetsMgr.h"
#include "resources/InstancePool.h"
#include "resources/ResourceKinds.h"
#include "resources/ResourceLoad.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <any>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <utility>
#include <vector>

namespace rpg {

// One cache entry.
struct ResourceInfo {
    std::string path;
    std::string name;
    engine::Ref<engine::Object> asset;

    // Runs whenever the entry leaves the cache.
    void Dispose() noexcept { asset.reset(); }
};

// One pending request.
struct LoadingResourceInfo {
    std::type_index delegateType = typeid(void); // the request's result type T
    std::any callback;                           // the caller's callback for result type T, in either form
    std::string assetPath;
    std::vector<std::string> assetNames; // empty for directory requests
    std::int64_t mSeqId = 0;
    bool mReturnSeqId = false;
    std::int32_t mLoadNum = 0; // reports still expected from the loader
    UserDatas userDatas;

    void Dispose() noexcept {
        callback.reset();
        assetNames.clear();
    }
};

// Requests name an asset path and asset names inside it. The cache answers at once when
// every named asset is held; otherwise the request gets a sequence id, the loader fetches
// the assets, each arrival is stored under its (path, name) key and the callback runs once
// every bundle's report is in. Main thread only. Callbacks run either inside the requesting
// call or inside the loader's frame step, and a failing callback is logged without
// disturbing the cache's bookkeeping.
//
// It also pools instances of template objects by asset path and name: users hand them back
// instead of destroying them, and later takes reuse them before anything is instantiated.
// Pooled instances wait under the inactive pool root (UI instances under the UI root,
// deactivated). Assets and directories named resident by the table "ResidentResCfg" survive
// ClearAllResource; the pools do not.
class ResourceMgr : public Singleton<ResourceMgr>, public std::enable_shared_from_this<ResourceMgr> {
public:
    // --- asynchronous requests; each returns 0 when answered or refused inside the call ---

    template <CacheRequest T>
    std::int64_t LoadAsset(ResourceLoadCallback<T> cb, const std::string& pathName,
                           const std::vector<std::string>& assetNames) {
        return LoadAsset<T>(std::move(cb), pathName, ELoadType::OTHER, assetNames);
    }

    template <CacheRequest T>
    std::int64_t LoadAsset(ResourceLoadCallback<T> cb, const std::string& pathName, ELoadType type,
                           const std::vector<std::string>& assetNames) {
        return Request<T>(Callback<T>{std::move(cb), {}}, pathName, type, {}, assetNames);
    }

    template <CacheRequest T>
    std::int64_t LoadAsset(ResourceLoadCallbackWithSeqId<T> cb, const std::string& pathName, ELoadType type,
                           UserDatas userDatas, const std::vector<std::string>& assetNames) {
        return Request<T>(Callback<T>{{}, std::move(cb), true}, pathName, type, std::move(userDatas), assetNames);
    }

    // Every asset of a content directory (T a list). Answered from the cache when any asset
    // of the path is cached; loaded results are handed on without being cached.
    template <CacheListRequest T>
    void LoadDirAsset(ResourceLoadCallback<T> cb, const std::string& pathName, ELoadType type) {
        if (pathName.empty()) {
            return;
        }
        if (ExistAssetPath(pathName)) {
            Complete<T>(Callback<T>{std::move(cb), {}}, pathName, {}, 0, {});
            return;
        }
        RequestDirectory<T>(std::move(cb), pathName, type);
    }

    // Every text asset of a script directory, always through the loader.
    void LoadLuaAsset(ResourceLoadCallback<std::vector<engine::Ref<engine::TextAsset>>> cb,
                      const std::string& pathName);

    // --- synchronous ---

    // The cached asset as K, else loaded on the spot and cached; null when neither works.
    template <class K> engine::Ref<K> LoadAssetSync(const std::string& assetPath, const std::string& assetName) {
        if (engine::Object* cached = FindAssetByPathAndName(assetPath, assetName).get()) {
            return engine::Ref<K>(dynamic_cast<K*>(cached));
        }
        engine::Ref<K> loaded = AssetsMgr::Instance()->LoadAssetSync<K>(assetPath, assetName);
        AddLoadedResource(assetPath, assetName, loaded);
        return loaded;
    }

    // Assets of a directory bundle opened on the spot; nothing is cached.
    std::vector<engine::Ref<engine::Object>> LoadABSync(const std::string& pathName,
                                                        const std::vector<std::string>& assetNames);

    // --- lookups; they never load ---

    template <class K>
    [[nodiscard]] engine::Ref<K> FindAssetByPathAndName(const std::string& pathName,
                                                        const std::string& assetName) const {
        return engine::Ref<K>(dynamic_cast<K*>(FindAssetByPathAndName(pathName, assetName).get()));
    }
    [[nodiscard]] engine::Ref<engine::Object> FindAssetByPathAndName(const std::string& pathName,
                                                                     const std::string& assetName) const;
    [[nodiscard]] engine::Ref<engine::Sprite> FindSpriteByPathAndName(const std::string& pathName,
                                                                      const std::string& assetName) const;
    [[nodiscard]] engine::Ref<engine::Object> GetAsset(const std::string& assetPath,
                                                       const std::string& assetName) const;
    [[nodiscard]] bool HasAsset(const std::string& path, const std::string& assetName) const;
    [[nodiscard]] bool ExistAssets(const std::string& path, const std::vector<std::string>& assetNames) const;
    [[nodiscard]] bool ExistAssetPath(const std::string& path) const;
    [[nodiscard]] int LoadingResourceCnt() const noexcept { return static_cast<int>(loadingResources.size()); }

    // --- cache maintenance ---

    // A live entry keeps its key; an entry whose asset was destroyed is replaced.
    void AddLoadedResource(const std::string& path, const std::string& name, engine::Ref<engine::Object> asset);
    void RemoveLoadedResource(const std::string& path, const std::string& assetName);
    // Removes every entry whose asset is gone.
    void ClearNullResource();
    // Removes every entry that is not resident, then empties every pool.
    void ClearAllResource();

    // --- pending requests ---

    void UnloadAssetBySeqId(std::int64_t seqId) { RemoveLoadingCb(seqId); }
    // Drops the pending request and withdraws it from the loader; it never calls back.
    void RemoveLoadingCb(std::int64_t seqId);
    // The oldest pending request with that id, or null.
    [[nodiscard]] const LoadingResourceInfo* FindLoadingResourceInfoBySeqId(std::int64_t seqId) const;

    // --- object pools ---

    using GameObjectPool = InstancePool<engine::GameObject>;
    using Instances = std::vector<engine::Ref<engine::GameObject>>;
    // Gets the instance, or null when no template could be loaded.
    using PoolAction = std::function<void(const engine::Ref<engine::GameObject>& instance)>;

    // The pool root's transform; the root is made again (under the root object when there is
    // one, inactive) when it is missing or was destroyed.
    engine::Transform* PoolNode();
    // A pooled instance is handed to the action inside the call (returns 0); else the template
    // is requested and a new instance (local position zero, scale one, named assetsName) goes
    // to the action when it is answered. Returns the request's sequence id.
    std::int64_t GetGOFromPool(const std::string& assetsPath, const std::string& assetsName, PoolAction action);
    // One instance per name, in name order: all from the pools inside the call (returns 0), or,
    // when any pool is empty, the taken ones go back and all are instantiated from templates.
    std::int64_t GetGoesFromPool(const std::string& assetsPath, const std::vector<std::string>& assetsNames,
                                 ResourceLoadCallback<Instances> cb);
    // A pooled instance, else a copy of the template loaded on the spot (engine copy name, the
    // template's own pose); null without a template.
    engine::Ref<engine::GameObject> GetGoFromPool(const std::string& assetPath, const std::string& assetName);
    // A pooled instance or null; never loads.
    engine::Ref<engine::GameObject> GetUIGoFromPool(const std::string& assetPath, const std::string& assetName);
    // The recycle limit of a name's pool: it keeps at most num + 1 instances.
    void SetGoPoolMaxCacheNum(const std::string& assetPath, const std::string& assetName, std::int32_t num);
    // Hands an instance back: under the pool root, keeping its world pose and its own active
    // state. Without a path or name, or into a full pool, it is destroyed. An instance already
    // in any pool is left as it is.
    void RecycleGO(const std::string& assetPath, const std::string& assetName, engine::GameObject* go);
    // As RecycleGO, but under the UI root and deactivated.
    void RecycleUIGO(const std::string& assetPath, const std::string& assetName, engine::GameObject* go);
    // Destroys every pooled instance and drops every pool; the pool root stays.
    void CleanGOPool();

    // --- resident assets ---

    // Reads both resident lists from the table "ResidentResCfg": column "name", column "type"
    // (1 directory, 2 single asset by full path); rows whose id is no integer are skipped.
    // Without the table (or the configuration manager) nothing is resident.
    void ReadResidentResCfg();

    // Whether path "/" name is a resident asset, or path a resident directory.
    [[nodiscard]] bool IsResidentRes(const std::string& assetPath, const std::string& assetName) const;
    // A resident asset by full path, or an asset whose immediate parent is a resident directory.
    [[nodiscard]] bool IsResidentRes(const std::string& assetFullPath) const;
    // Replaces both resident lists (directories; assets by full path), dropping repeats.
    void SetResidentResList(const std::vector<std::string>& dirs, const std::vector<std::string>& assets);
    [[nodiscard]] const std::vector<std::string>& ResidentDirList() const noexcept { return mResidentDirList; }
    [[nodiscard]] const std::vector<std::string>& ResidentResList() const noexcept { return mResidentResList; }

    // --- other ---

    // A shader of the resident shader bundle; shaderName is not used.
    engine::Ref<engine::Shader> FindShader(const std::string& shaderName, const std::string& shaderPath);

    void UnInit() override { ClearAllResource(); }

private:
    template <class T> struct Callback {
        ResourceLoadCallback<T> plain;
        ResourceLoadCallbackWithSeqId<T> withSeqId;
        bool returnSeqId = false; // the with-sequence form, even when its callable is empty
    };

    template <class T>
    std::int64_t Request(Callback<T> cb, const std::string& pathName, ELoadType type, UserDatas userDatas,
                         const std::vector<std::string>& assetNames);
    template <class T> void RequestDirectory(ResourceLoadCallback<T> cb, const std::string& pathName, ELoadType type);

    template <class T>
    void OnArrival(const T& result, std::int64_t seqId, const std::string& assetPath,
                   const std::vector<std::string>& assetNames);
    template <class T>
    void OnDirectoryArrival(const T& result, std::int64_t seqId, const std::string& assetPath,
                            const std::vector<std::string>& assetNames);
    template <class T>
    void StoreArrival(const T& result, const std::string& assetPath, const std::vector<std::string>& assetNames);

    template <class T>
    [[nodiscard]] T BuildAnswer(const std::string& path, const std::vector<std::string>& names) const;
    template <class T>
    void Complete(const Callback<T>& cb, const std::string& path, const std::vector<std::string>& names,
                  std::int64_t seqId, const UserDatas& userDatas);
    template <class T>
    static void Answer(const Callback<T>& cb, const T& result, const std::string& path,
                       const std::vector<std::string>& names, std::int64_t seqId, const UserDatas& userDatas);
    template <class T> [[nodiscard]] static Callback<T> CallbackOf(const LoadingResourceInfo& info);

    std::int64_t AddLoading(LoadingResourceInfo info);
    [[nodiscard]] std::shared_ptr<LoadingResourceInfo> FindLoading(std::int64_t seqId) const;
    [[nodiscard]] std::vector<std::shared_ptr<LoadingResourceInfo>>::const_iterator
    FindLoadingPlace(std::int64_t seqId) const;
    static void LogCancelledReport(std::int64_t seqId, int loadingCnt);
    static void LogCallbackFailure(const std::exception* failure);
    // Spawns from the name's pool when the path has a pool group (creating the name's pool).
    [[nodiscard]] engine::Ref<engine::GameObject> TakeFromPool(const std::string& path, const std::string& name);
    // The name's pool, creating its path group and itself when missing.
    GameObjectPool& PoolOf(const std::string& path, const std::string& name);
    // Whether go waits in any pool, under whatever path and name.
    [[nodiscard]] bool IsPooled(const engine::GameObject* go) const;
    void RecycleUnder(const std::string& assetPath, const std::string& assetName, engine::GameObject* go,
                      engine::Transform* parent, bool deactivate);
    // Every cached asset of the path, by name.
    [[nodiscard]] std::vector<const ResourceInfo*> EntriesOfPath(const std::string& path) const;
    // Removes the entry at that place; the last entry takes its place.
    void EraseEntry(std::size_t index);

    std::int64_t loadingSeqId = 0;
    // path -> name -> pool
    std::unordered_map<std::string, std::unordered_map<std::string, GameObjectPool>> assetsPool;
    // The cache: each key's place in loadedResources, whose dense layout keeps the sweep that
    // ends every answer cheap.
    std::unordered_map<AssetKey, std::size_t> loadedResourceDict;
    std::vector<ResourceInfo> loadedResources;
    // Oldest first, so by rising sequence id. Shared so that a record stays valid while its own
    // callback runs, even when that callback cancels or files requests.
    std::vector<std::shared_ptr<LoadingResourceInfo>> loadingResources;
    engine::Ref<engine::GameObject> mPoolGo;
    std::unordered_map<std::string, int> loadedPathCountDict;
    std::vector<std::string> mResidentDirList;
    std::vector<std::string> mResidentResList;
};

// --- template definitions ---

template <class T>
std::int64_t ResourceMgr::Request(Callback<T> cb, const std::string& pathName, ELoadType type, UserDatas userDatas,
                                  const std::vector<std::string>& assetNames) {
    if (pathName.empty() && assetNames.empty()) {
        return 0;
    }
    for (const std::string& name : assetNames) {
        if (name.empty() || name == "Null") {
            DebugHelper::LogError("加载的资源存在Null，请检查配置");
            return 0;
        }
    }
    if (assetNames.empty()) {
        Answer<T>(cb, T{}, pathName, assetNames, 0, userDatas);
        return 0;
    }
    if (ExistAssets(pathName, assetNames)) {
        Complete<T>(cb, pathName, assetNames, 0, userDatas);
        return 0;
    }

    LoadingResourceInfo info;
    info.delegateType = typeid(T);
    info.mReturnSeqId = cb.returnSeqId;
    info.callback = std::move(cb);
    info.assetPath = pathName;
    info.assetNames = assetNames;
    info.userDatas = std::move(userDatas);
    const std::int64_t seqId = AddLoading(std::move(info));

    AssetCallbackWithParams<T> arrival = [weak = weak_from_this()](const T& result, std::int64_t id,
                                                                   const std::string& path,
                                                                   const std::vector<std::string>& names) {
        if (const auto self = weak.lock()) {
            self->OnArrival<T>(result, id, path, names);
        }
    };
    const int reports = AssetsMgr::Instance()->GetAsset<T>(std::move(arrival), type, seqId, pathName, assetNames);
    if (const auto record = FindLoading(seqId)) {
        record->mLoadNum = reports;
        if (reports == 0) {
            Answer<T>(CallbackOf<T>(*record), T{}, pathName, assetNames, seqId, record->userDatas);
            RemoveLoadingCb(seqId);
        }
    }
    return seqId;
}

template <class T>
void ResourceMgr::RequestDirectory(ResourceLoadCallback<T> cb, const std::string& pathName, ELoadType type) {
    LoadingResourceInfo info;
    info.delegateType = typeid(T);
    info.callback = Callback<T>{std::move(cb), {}};
    info.assetPath = pathName;
    const std::int64_t seqId = AddLoading(std::move(info));

    AssetCallbackWithParams<T> arrival = [weak = weak_from_this()](const T& result, std::int64_t id,
                                                                   const std::string& path,
                                                                   const std::vector<std::string>& names) {
        if (const auto self = weak.lock()) {
            self->OnDirectoryArrival<T>(result, id, path, names);
        }
    };
    const int reports = AssetsMgr::Instance()->GetAsset<T>(std::move(arrival), type, seqId, pathName, {});
    if (const auto record = FindLoading(seqId)) {
        record->mLoadNum = reports;
        if (reports == 0) {
            Answer<T>(CallbackOf<T>(*record), T{}, pathName, {}, 0, {});
            RemoveLoadingCb(seqId);
        }
    }
}

template <class T>
void ResourceMgr::OnArrival(const T& result, std::int64_t seqId, const std::string& assetPath,
                            const std::vector<std::string>& assetNames) {
    StoreArrival<T>(result, assetPath, assetNames);
    const std::shared_ptr<LoadingResourceInfo> record = FindLoading(seqId);
    if (!record) {
        LogCancelledReport(seqId, LoadingResourceCnt());
        return;
    }
    if (--record->mLoadNum > 0) {
        return;
    }
    Complete<T>(CallbackOf<T>(*record), record->assetPath, record->assetNames, record->mSeqId, record->userDatas);
    RemoveLoadingCb(seqId);
}

template <class T>
void ResourceMgr::OnDirectoryArrival(const T& result, std::int64_t seqId, const std::string& /*assetPath*/,
                                     const std::vector<std::string>& /*assetNames*/) {
    const std::shared_ptr<LoadingResourceInfo> record = FindLoading(seqId);
    if (!record) {
        LogCancelledReport(seqId, LoadingResourceCnt());
        return;
    }
    Answer<T>(CallbackOf<T>(*record), result, record->assetPath, record->assetNames, 0, {});
    RemoveLoadingCb(seqId);
}

template <class T>
void ResourceMgr::StoreArrival(const T& result, const std::string& assetPath,
                               const std::vector<std::string>& assetNames) {
    if constexpr (ResultKind<T>::kList) {
        // The loader trims names, completes their extension and loads a repeated name once, so
        // its list can be shorter than the names: pair each name with its own place in it.
        const std::vector<int> slots = AssetsMgr::ListResultSlots(assetNames, AssetType::Of<T>());
        for (std::size_t i = 0; i < assetNames.size(); ++i) {
            if (slots[i] >= 0 && static_cast<std::size_t>(slots[i]) < result.size()) {
                AddLoadedResource(assetPath, assetNames[i], result[static_cast<std::size_t>(slots[i])]);
            }
        }
    } else if (!assetNames.empty()) {
        AddLoadedResource(assetPath, assetNames.front(), result);
    }
}

template <class T> T ResourceMgr::BuildAnswer(const std::string& path, const std::vector<std::string>& names) const {
    using K = typename ResultKind<T>::Element;
    if constexpr (ResultKind<T>::kList) {
        T list;
        if (names.empty()) {
            for (const ResourceInfo* entry : EntriesOfPath(path)) {
                list.emplace_back(dynamic_cast<K*>(entry->asset.get()));
            }
        } else {
            list.reserve(names.size());
            for (const std::string& name : names) {
                list.push_back(FindAssetByPathAndName<K>(path, name));
            }
        }
        return list;
    } else {
        return names.empty() ? T{} : FindAssetByPathAndName<K>(path, names.front());
    }
}

template <class T>
void ResourceMgr::Complete(const Callback<T>& cb, const std::string& path, const std::vector<std::string>& names,
                           std::int64_t seqId, const UserDatas& userDatas) {
    Answer<T>(cb, BuildAnswer<T>(path, names), path, names, seqId, userDatas);
    ClearNullResource();
}

template <class T>
void ResourceMgr::Answer(const Callback<T>& cb, const T& result, const std::string& path,
                         const std::vector<std::string>& names, std::int64_t seqId, const UserDatas& userDatas) {
    try {
        if (cb.returnSeqId) {
            if (cb.withSeqId) {
                cb.withSeqId(result, seqId, path, userDatas, names);
            }
        } else if (cb.plain) {
            cb.plain(result, path, names);
        }
    } catch (const std::exception& e) {
        LogCallbackFailure(&e);
    } catch (...) {
        LogCallbackFailure(nullptr);
    }
}

template <class T> ResourceMgr::Callback<T> ResourceMgr::CallbackOf(const LoadingResourceInfo& info) {
    // A copy: the callback may cancel its own request, which disposes the record.
    if (const auto* cb = std::any_cast<Callback<T>>(&info.callback)) {
        return *cb;
    }
    return {};
}

} // namespace rpg
