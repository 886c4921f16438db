// The asset-bundle loader: bundle file names from asset paths through the mapping file, bundles
// opened once with their dependencies and kept open, asynchronous requests grouped per bundle
// under a cap of started tasks, synchronous loads, and the resident shader bundle.
#pragma once

#include "foundation/SingletonComponent.h"
#include "resources/AssetType.h"
#include "resources/LoadTask.h"
#include "resources/ResourceLoad.h"

#include "platform/engine/Coroutine.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace engine {
class AssetBundle;
class AssetBundleCreateRequest;
class AssetBundleManifest;
class Object;
class Shader;
} // namespace engine

namespace rpg {

class AssetsMgr : public SingletonComponent<AssetsMgr> {
public:
    static constexpr int MaxLoadingCoroutineCount = 10;

    // --- set-up (launch sequence) ---

    // Reads the mapping file and then the manifest bundle, as a routine over frames. The
    // callback gets true once the manifest is loaded, false when the manifest bundle or its
    // manifest asset cannot be loaded; it is not called when the manifest was already loaded.
    // A call while the reading runs joins it: every callback is told the one result.
    void InitDependenciesAsync(std::function<void(bool)> completeCB);
    // Opens the resident shader bundle over frames; the callback gets true, also when it failed.
    void InitResidentAssetBundleList(std::function<void(bool)> completeCB);
    void AddResidentAsset(std::string assetName);

    // --- asynchronous loading (the resource cache) ---

    // T is the callback's result type: engine::Ref<K> for one asset, std::vector<engine::Ref<K>>
    // for several. Returns the number of reports that will follow, one per bundle the names lie
    // in (0: none is in a bundle, no report will come). Reports come on later frames, never
    // inside the call. With no names the request is for the whole directory bundle (result 1).
    template <class T>
    int GetAsset(AssetCallbackWithParams<T> callback, ELoadType type, std::int64_t seqId, const std::string& pathName,
                 const std::vector<std::string>& assetName) {
        return LoadFromAssetbundle<T>(std::move(callback), type, seqId, pathName, assetName);
    }
    template <class T>
    int LoadFromAssetbundle(AssetCallbackWithParams<T> callback, ELoadType loadType, std::int64_t seqId,
                            const std::string& pathName, const std::vector<std::string>& assetName) {
        return LoadFromAssetbundle(AssetType::Of<T>(), MakeAssetReport<T>(std::move(callback)), loadType, seqId,
                                   pathName, assetName);
    }
    int LoadFromAssetbundle(AssetType type, AssetReport callback, ELoadType loadType, std::int64_t seqId,
                            const std::string& pathName, const std::vector<std::string>& assetName);
    // Files one request on one bundle (by file name).
    void AddLoadTask(AssetType type, std::int64_t seqId, const std::string& abName, const std::string& pathName,
                     AssetReport callback, ELoadType loadType, const std::vector<std::string>& assetName);
    // Withdraws one part (the first task holding the id) of a request not yet dispatched.
    void CancelLoadAsset(std::int64_t seqId);
    // Kept for callers of the local-data route; the routine ends at once and answers nothing.
    template <class T>
    engine::Routine LoadFromLocalAssetData(AssetCallbackWithParams<T> /*callback*/, std::int64_t /*seqId*/,
                                           std::string /*pathName*/, std::vector<std::string> /*assetName*/) {
        co_return;
    }

    // For list requests: the place in the reported list of each requested name; a repeated
    // name shares the place of its first occurrence, a blank name has none (-1). The loader
    // trims names, skips blank ones, appends the extension of the element type to names
    // without one and loads each name once, so its list can be shorter than the names.
    [[nodiscard]] static std::vector<int> ListResultSlots(const std::vector<std::string>& assetName, AssetType type);

    // --- synchronous loading ---

    // One named asset of a directory, opening its bundle and dependencies on the spot.
    template <class K> engine::Ref<K> LoadAssetSync(const std::string& pathName, const std::string& assetName) {
        return engine::Ref<engine::Object>(LoadAssetSync(AssetType::Single<K>(), pathName, assetName)).template As<K>();
    }
    engine::Object* LoadAssetSync(AssetType type, const std::string& pathName, const std::string& assetName);
    // Named assets (or every asset, with no names) of a directory bundle, opened on the spot.
    std::vector<engine::Ref<engine::Object>> LoadABSync(const std::string& pathName,
                                                        const std::vector<std::string>& assetName);
    // A shader of the resident shader bundle, by shaderPath + ".shader"; shaderName is not used.
    engine::Ref<engine::Shader> FindShader(const std::string& shaderName, const std::string& shaderPath);

    // From the engine's built-in resources, by name.
    template <class K> engine::Ref<K> GetAssetFromResources(const std::string& assetName) {
        return engine::Ref<engine::Object>(GetAssetFromResource(assetName)).template As<K>();
    }
    engine::Object* GetAssetFromResource(const std::string& assetName);

    // --- scene bundles (scene loading) ---

    // Told the scene name when a scene routine ends without loading its scene.
    using SceneLoadFailed = std::function<void(const std::string& levelName)>;
    // Each returns a routine for the caller to start (on the root object). A scene bundle is
    // kept in mBundlesLoaded under the scene name; its dependencies under their file names.
    // The main scene from its bundle, waiting for downloads of its files.
    engine::Routine LoadSceneAssetbundle(std::string levelName, SceneLoadFailed onFailed = {});
    // An additive scene from its bundle, without download waits.
    engine::Routine LoadSubSceneFromAssetBundle(std::string levelName, SceneLoadFailed onFailed = {});
    // A built-in scene, additive or single.
    engine::Routine LoadSubSceneLocalAssetData(std::string levelName, SceneLoadFailed onFailed = {});
    engine::Routine LoadSceneLocalAssetData(std::string levelName, SceneLoadFailed onFailed = {});

    // --- queries ---

    // The bundle file name of one asset path (the type's extension appended when the path has
    // none); empty when the mapping has none.
    [[nodiscard]] std::string GetABName(const std::string& assetName, AssetType type) const;
    [[nodiscard]] static std::string GetFileTypeExtention(AssetType type);
    [[nodiscard]] std::vector<std::string> GetDependenciesAssetBundle(const std::string& abName) const;
    [[nodiscard]] bool IsBundleLoaded(const std::string& abName) const { return mBundlesLoaded.contains(abName); }
    // Before the manifest is loaded: opens that bundle file on the spot (downloaded copy first, no
    // offset) and outputs its manifest without keeping either; otherwise does nothing.
    void GetAssetBundleManifest(const std::string& fileName, engine::Ref<engine::AssetBundleManifest>& maniFest);
    void AddCachAssetBundle(const std::string&) {}

    // Unloads every open bundle (keeping loaded assets), empties the tables and queues and stops
    // the routines. The loader cannot be used afterwards.
    void Dispose() override;

    // --- state (read by scene loading and the UI pages) ---

    std::vector<std::string> mResidentAssetBundleList;
    std::unordered_map<std::string, std::string> mAssetsMappingDict;
    std::unordered_map<std::string, Bundle> mBundlesLoaded;
    // Asset tasks queued or started and not finished, one per bundle, in the order filed.
    std::vector<std::pair<std::string, std::shared_ptr<LoadTask>>> mBundlesLoading;
    std::unordered_map<std::string, std::shared_ptr<LoadTask>> mCurLoadingBundleDic;
    std::deque<std::shared_ptr<LoadTask>> mLoadTasks;
    std::deque<std::shared_ptr<LoadTask>> mLoadFinshedTask;
    std::vector<std::shared_ptr<LoadAssetbundleTask>> mAssetbundleLoadTasks;
    int mLoadingCoroutineCount = 0;
    engine::Ref<engine::AssetBundleManifest> assetBundleManifest;
    // Open requests made outside the loader's own openings (a scene load's dependencies, the
    // shader bundle), by file name, so that a synchronous load completes them instead.
    std::unordered_map<std::string, std::shared_ptr<engine::AssetBundleCreateRequest>> syncReqDict;

protected:
    void Update() override;
    // Destroying the component does not dispose the loader.
    void OnDestroy() override {}

private:
    friend class LoadAssetbundleTask;

    std::shared_ptr<LoadTask> FindLoading(const std::string& bundleName) const;
    // A request joining a task of another type: warns, naming both, which of them gets nothing.
    static void WarnTypeMix(const LoadTask& task, std::int64_t seqId, AssetType type, bool joiningLoses);
    void EraseLoading(const std::string& bundleName);
    void LoadAssetTask(const std::shared_ptr<LoadTask>& task);
    bool CheckDependencyPackageInfo(const std::shared_ptr<LoadTask>& task);
    void NotifyLoadAssetbundle(const std::string& bundleName, std::shared_ptr<LoadTask> task);
    void CheckDependencyOnAssetbundleLoaded(LoadTask& task);
    void NotifyAssetbundleLoaded(const std::shared_ptr<LoadTask>& task, LoadAssetbundleTask* abTask,
                                 engine::Ref<engine::AssetBundle> bundle);
    void LoadAssetTaskFinish(const std::shared_ptr<LoadTask>& task);
    // Started tasks with dependencies check them again; those now finished leave mBundlesLoading.
    void RecheckWaitingTasks();
    void AsyncLoad(const std::shared_ptr<LoadTask>& task);
    bool AllDependenciesOpen(const std::string& bundleName) const;
    bool IsStillDownloading(const std::string& bundleName) const;
    // The downloaded copy when it exists, else the shipped one; nothing for an unsafe name.
    std::optional<std::string> BundlePath(const std::string& bundleName) const;
    std::shared_ptr<engine::AssetBundleCreateRequest> CreatePackageLoader(const std::string& bundleName);
    // Opens a bundle and its dependencies synchronously when it is not open yet.
    void OpenBundleSync(const std::string& bundleName);
    void OpenOneSync(const std::string& bundleName);
    // The loader's own opening of that bundle not yet ended, if any.
    [[nodiscard]] std::shared_ptr<LoadAssetbundleTask> FindOpening(const std::string& bundleName) const;
    // The open request under way for that bundle, by any path, if one has been made.
    [[nodiscard]] std::shared_ptr<engine::AssetBundleCreateRequest> OpenRequestOf(const std::string& bundleName) const;
    // Enters a bundle opened by any path (the loader's, a scene routine's, the shader routine's,
    // a synchronous load) through the loader's completion, so every request waiting for it goes
    // on. A bundle entered already with a handle keeps it.
    void EnterOpened(const std::string& bundleName, engine::AssetBundle* bundle);

    engine::Ref<engine::AssetBundle> mManifestBundle;
    bool mDisposed = false;

    engine::Routine ReadDependencies(std::function<void(bool)> completeCB);
    void ReportDependencies(bool ok);
    bool mReadingDependencies = false;
    std::vector<std::function<void(bool)>> mDependencyCallbacks;
    engine::Routine ReadResidentBundles(std::function<void(bool)> completeCB);
    struct SceneBundleLoad;
    engine::Routine LoadSceneFromBundle(std::string levelName, bool single, bool waitDownloads,
                                        SceneLoadFailed onFailed);
    engine::Routine WaitForSceneDownloads(SceneBundleLoad& load);
    engine::Routine OpenSceneDependencies(SceneBundleLoad& load);
    engine::Routine OpenSceneBundle(SceneBundleLoad& load);
    engine::Routine LoadLocalScene(std::string levelName, bool single, SceneLoadFailed onFailed);
    // Enters a dependency a scene routine opened, unless a synchronous load took it meanwhile.
    void EnterDependencyOpened(const std::string& fileName,
                               const std::shared_ptr<engine::AssetBundleCreateRequest>& request);
    engine::Routine AsyncMultiAssetFromAB(AssetType element, engine::Ref<engine::AssetBundle> bundle,
                                          LoadAssetsTask request);
    engine::Routine AsyncSingleAssetFromAB(AssetType element, engine::Ref<engine::AssetBundle> bundle,
                                           LoadAssetsTask request);
};

} // namespace rpg
