// The asset-bundle loader's units of work: an open bundle, one request on one bundle, the work
// on one bundle, and one opening of one bundle file.
#pragma once

#include "resources/AssetType.h"
#include "resources/ResourceLoad.h"

#include "platform/engine/Ref.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
class Object;
} // namespace engine

namespace rpg {

class AssetsMgr;

// What a loading routine produced, before it is cast to the request's own result type.
struct AssetLoadResult {
    bool isList = false;
    engine::Ref<engine::Object> asset;
    std::vector<engine::Ref<engine::Object>> assets;
};

// A request's callback with its result type erased.
using AssetReport = std::function<void(const AssetLoadResult& result, std::int64_t seqId, const std::string& assetPath,
                                       const std::vector<std::string>& assetNames)>;

// Wraps a typed callback: each asset is handed over as the callback's asset class (null when it
// is of another class); a result of the other shape (one asset for a list, or the reverse)
// arrives as nothing. A null callback gives a null report.
template <class T> AssetReport MakeAssetReport(AssetCallbackWithParams<T> callback) {
    if (!callback) {
        return {};
    }
    using K = typename AssetRequestTraits<T>::Element;
    return [cb = std::move(callback)](const AssetLoadResult& result, std::int64_t seqId, const std::string& assetPath,
                                      const std::vector<std::string>& assetNames) {
        T typed{};
        if constexpr (AssetRequestTraits<T>::isList) {
            if (result.isList) {
                typed.reserve(result.assets.size());
                for (const auto& asset : result.assets) typed.push_back(asset.template As<K>());
            }
        } else {
            if (!result.isList) typed = result.asset.template As<K>();
        }
        cb(typed, seqId, assetPath, assetNames);
    };
}

// One open bundle. A bundle whose file failed to open has no handle and stays "open".
class Bundle {
public:
    Bundle(std::string bundleName, engine::Ref<engine::AssetBundle> asset);

    engine::Ref<engine::AssetBundle> mAsset;
    std::string mBundleName;

    // Unloads the bundle, keeping the assets already loaded from it, and forgets the handle.
    void Unload();
};

// One request on one bundle.
class LoadAssetsTask {
public:
    std::int64_t mLoadingSeqId = 0;
    std::string mAssetPath;
    std::vector<std::string> mAssetName; // empty: every asset of the bundle
    AssetReport mCallback;
    bool hasReturnParam = true;

    void Invoke(const AssetLoadResult& result) const;
};

// The work on one bundle: the requests waiting for it, and what its opening needs.
class LoadTask {
public:
    // A dependency-only task: opens the bundle for others, carries no requests.
    explicit LoadTask(std::string bundleName);
    LoadTask(std::int64_t seqId, std::string bundleName, std::string assetPath, std::vector<std::string> assetName,
             AssetReport callback, bool callbackWithParam, AssetType type, ELoadType loadType);

    std::string mBundleName;
    std::vector<LoadAssetsTask> mAssetsTask;
    AssetType mDelegateType;
    ELoadType mLoadType = ELoadType::OTHER;
    engine::Ref<engine::AssetBundle> mBundle;
    bool isDependencyDone = true;
    bool isDependency = false;
    bool mStarted = false; // started and counted under the cap, not yet finished

    [[nodiscard]] bool IsDependencyOnly() const noexcept { return mLoadType == ELoadType::AssetBundle; }
    [[nodiscard]] int AssetsTaskCnt() const noexcept { return static_cast<int>(mAssetsTask.size()); }

    // Appends a request and takes its type and load type; does nothing on a dependency-only task.
    void ChangeTask(std::int64_t seqId, std::string bundleName, std::string assetPath,
                    std::vector<std::string> assetName, AssetReport callback, bool callbackWithParam, AssetType type,
                    ELoadType loadType);
    [[nodiscard]] const LoadAssetsTask* FindTask(std::int64_t seqId) const;
    void RemoveTask(std::int64_t seqId);
    [[nodiscard]] bool IsExist(std::int64_t seqId) const { return FindTask(seqId) != nullptr; }
};

// One opening of one bundle file, polled once per frame by the loader.
class LoadAssetbundleTask {
public:
    explicit LoadAssetbundleTask(std::shared_ptr<LoadTask> loader);

    std::shared_ptr<LoadTask> mLoader;
    std::shared_ptr<engine::AssetBundleCreateRequest> mAsync;
    bool mbIsDone = false;
    bool mbNotified = false;
    bool mRequested = false; // the open request has been made (or failed to be made)

    void Update(AssetsMgr& mgr);
    // Reports the outcome (a bundle, or none) once.
    void Ending(AssetsMgr& mgr, engine::Ref<engine::AssetBundle> bundle);
    void Dispose() { mLoader.reset(); }
};

} // namespace rpg
