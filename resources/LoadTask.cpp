/*
 * Carries bundle requests from queueing to their answers. A LoadTask gathers the requests waiting
 * for one bundle; LoadAssetbundleTask waits for dependencies and download, asks AssetsMgr for the
 * open operation and polls it until done. Ending stores the bundle in the LoadTask and notifies
 * the manager once, with a null bundle when no operation could be created. Invoke runs one
 * request's callback and logs its exceptions instead of passing them on.
 */
#include "resources/LoadTask.h"

#include "resources/AssetsMgr.h"

#include "foundation/DebugHelper.h"

#include "platform/engine/AssetBundle.h"

#include <algorithm>

namespace rpg {

Bundle::Bundle(std::string bundleName, engine::Ref<engine::AssetBundle> asset)
    : mAsset(asset), mBundleName(std::move(bundleName)) {}

void Bundle::Unload() {
    if (engine::AssetBundle* bundle = mAsset.get()) {
        bundle->Unload(false);
    }
    mAsset.reset();
}

void LoadAssetsTask::Invoke(const AssetLoadResult& result) const {
    if (!mCallback) {
        return;
    }
    // One failing callback must not stop the other answers of the frame.
    try {
        mCallback(result, mLoadingSeqId, mAssetPath, mAssetName);
    } catch (const std::exception& ex) {
        DebugHelper::LogException(ex);
    } catch (...) {
        DebugHelper::LogException("a load callback failed", {});
    }
}

LoadTask::LoadTask(std::string bundleName) : mBundleName(std::move(bundleName)), mLoadType(ELoadType::AssetBundle) {}

LoadTask::LoadTask(std::int64_t seqId, std::string bundleName, std::string assetPath,
                   std::vector<std::string> assetName, AssetReport callback, bool callbackWithParam, AssetType type,
                   ELoadType loadType)
    : mBundleName(std::move(bundleName)), mDelegateType(type), mLoadType(loadType) {
    mAssetsTask.push_back({seqId, std::move(assetPath), std::move(assetName), std::move(callback), callbackWithParam});
}

void LoadTask::ChangeTask(std::int64_t seqId, std::string, std::string assetPath, std::vector<std::string> assetName,
                          AssetReport callback, bool callbackWithParam, AssetType type, ELoadType loadType) {
    if (IsDependencyOnly()) {
        return;
    }
    mAssetsTask.push_back({seqId, std::move(assetPath), std::move(assetName), std::move(callback), callbackWithParam});
    // The newest request decides the type and load type for the whole task, earlier requests
    // included.
    mDelegateType = type;
    mLoadType = loadType;
}

const LoadAssetsTask* LoadTask::FindTask(std::int64_t seqId) const {
    const auto it = std::find_if(mAssetsTask.begin(), mAssetsTask.end(),
                                 [&](const LoadAssetsTask& t) { return t.mLoadingSeqId == seqId; });
    // The pointer leads into mAssetsTask, so adding or removing a request can invalidate it.
    return it == mAssetsTask.end() ? nullptr : &*it;
}

void LoadTask::RemoveTask(std::int64_t seqId) {
    const auto it = std::find_if(mAssetsTask.begin(), mAssetsTask.end(),
                                 [&](const LoadAssetsTask& t) { return t.mLoadingSeqId == seqId; });
    if (it != mAssetsTask.end()) {
        mAssetsTask.erase(it);
    }
}

LoadAssetbundleTask::LoadAssetbundleTask(std::shared_ptr<LoadTask> loader) : mLoader(std::move(loader)) {}

void LoadAssetbundleTask::Update(AssetsMgr& mgr) {
    if (mbIsDone || !mLoader) {
        return;
    }
    if (!mRequested) {
        // Nothing is marked yet, so the same test runs again on the next Update.
        if (!mLoader->isDependencyDone || mgr.IsStillDownloading(mLoader->mBundleName)) {
            return;
        }
        // Set before the call, so a failed creation ends the task and is not tried again.
        mRequested = true;
        mAsync = mgr.CreatePackageLoader(mLoader->mBundleName);
        if (!mAsync) {
            Ending(mgr, nullptr);
        }
        return;
    }
    if (mAsync && mAsync->isDone()) {
        Ending(mgr, mAsync->assetBundle());
    }
}

void LoadAssetbundleTask::Ending(AssetsMgr& mgr, engine::Ref<engine::AssetBundle> bundle) {
    if (mbNotified || !mLoader) {
        return;
    }
    // This flag and mbIsDone are set before the manager is told, so an Ending or Update call made
    // during the notification returns at once.
    mbNotified = true;
    mLoader->mBundle = bundle;
    mbIsDone = true;
    // Dispose resets mLoader; this copy keeps the LoadTask alive until the notification returns.
    const std::shared_ptr<LoadTask> loader = mLoader;
    mgr.NotifyAssetbundleLoaded(loader, this, bundle);
}

} // namespace rpg
