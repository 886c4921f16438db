// The loader's scene routines: a scene from its own bundle (opened with its dependencies) or a
// built-in scene, loaded by the engine once everything it needs is open.
#include "resources/AssetsMgr.h"

#include "app/StepDownloadHelper.h"
#include "foundation/DebugHelper.h"
#include "resources/AssetsObscureUtil.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/SceneManager.h"

#include <algorithm>

namespace rpg {
namespace {

engine::LoadSceneMode ModeOf(bool single) {
    return single ? engine::LoadSceneMode::Single : engine::LoadSceneMode::Additive;
}

void Fail(const AssetsMgr::SceneLoadFailed& onFailed, const std::string& levelName, const std::string& why) {
    DebugHelper::LogError(why);
    if (onFailed) {
        onFailed(levelName);
    }
}

// A scene's bundle is kept under the scene name, which matches in any letter case as the
// engine's lookup of the scene does.
bool HasSceneBundle(const std::unordered_map<std::string, Bundle>& loaded, const std::string& levelName) {
    if (loaded.contains(levelName)) {
        return true;
    }
    const std::string lower = internal::ToLowerAscii(levelName);
    return std::any_of(loaded.begin(), loaded.end(),
                       [&](const auto& entry) { return internal::ToLowerAscii(entry.first) == lower; });
}

// One dependency opened by a scene routine, with the task that tells the loader it is opening.
struct DependencyOpening {
    std::string fileName;
    std::shared_ptr<LoadTask> task;
    std::shared_ptr<engine::AssetBundleCreateRequest> request;
};

} // namespace

engine::Routine AssetsMgr::LoadSceneAssetbundle(std::string levelName, SceneLoadFailed onFailed) {
    return LoadSceneFromBundle(std::move(levelName), true, true, std::move(onFailed));
}

engine::Routine AssetsMgr::LoadSubSceneFromAssetBundle(std::string levelName, SceneLoadFailed onFailed) {
    return LoadSceneFromBundle(std::move(levelName), false, false, std::move(onFailed));
}

engine::Routine AssetsMgr::LoadSubSceneLocalAssetData(std::string levelName, SceneLoadFailed onFailed) {
    return LoadLocalScene(std::move(levelName), false, std::move(onFailed));
}

engine::Routine AssetsMgr::LoadSceneLocalAssetData(std::string levelName, SceneLoadFailed onFailed) {
    return LoadLocalScene(std::move(levelName), true, std::move(onFailed));
}

// What one scene load from a bundle carries from step to step.
struct AssetsMgr::SceneBundleLoad {
    std::string levelName;
    bool waitDownloads = false;
    bool bundleOpen = false; // open from an earlier visit
    std::string sceneFile;
    std::vector<std::string> dependencies;
    std::string failure; // set by the step that ends the load
};

engine::Routine AssetsMgr::LoadSceneFromBundle(std::string levelName, bool single, bool waitDownloads,
                                               SceneLoadFailed onFailed) {
    // The routine runs on the root object; the loader may be disposed while it waits.
    const engine::Ref<AssetsMgr> self(this);
    SceneBundleLoad load{levelName, waitDownloads, HasSceneBundle(mBundlesLoaded, levelName), {}, {}, {}};
    if (load.bundleOpen) {
        DebugHelper::Log("[LoadSceneAssetbundle].mBundlesLoaded.ContainsKey {0}", levelName);
    } else {
        load.sceneFile = AssetsObscureUtil::GetABFileName(AssetsObscureUtil::GetSceneABName(levelName));
        load.dependencies = GetDependenciesAssetBundle(load.sceneFile);
    }

    // The steps' waits are this routine's own, so each step ends with the loader.
    using Step = engine::Routine (AssetsMgr::*)(SceneBundleLoad&);
    for (const Step step :
         {&AssetsMgr::WaitForSceneDownloads, &AssetsMgr::OpenSceneDependencies, &AssetsMgr::OpenSceneBundle}) {
        for (const auto waits = (this->*step)(load).ToEnumerator(); waits->MoveNext();) {
            co_yield waits->Current();
            if (!self || mDisposed) {
                Fail(onFailed, levelName, "[LoadSceneAssetbundle] the loader went away while loading " + levelName);
                co_return;
            }
        }
        if (!load.failure.empty()) {
            Fail(onFailed, levelName, load.failure);
            co_return;
        }
    }

    const auto sceneLoad = engine::SceneManager::LoadSceneAsync(levelName, ModeOf(single));
    if (!sceneLoad) {
        Fail(onFailed, levelName, "Load Scene " + levelName + " Failed");
        co_return;
    }
    co_yield sceneLoad;
}

// The download queue puts the scene's files first, and the scene's own file is waited for.
engine::Routine AssetsMgr::WaitForSceneDownloads(SceneBundleLoad& load) {
    if (load.bundleOpen || !load.waitDownloads) {
        co_return;
    }
    std::vector<std::string> priority{load.sceneFile};
    priority.insert(priority.end(), load.dependencies.begin(), load.dependencies.end());
    if (std::any_of(priority.begin(), priority.end(),
                    [&](const std::string& file) { return IsStillDownloading(file); })) {
        StepDownloadHelper::ResortDownloadList(priority);
    }
    while (IsStillDownloading(load.sceneFile)) {
        co_yield engine::WaitForEndOfFrame{};
    }
}

// Dependencies this routine opens, all at once; those another opening already has under way
// are waited for, so the scene never loads before all of them are open.
engine::Routine AssetsMgr::OpenSceneDependencies(SceneBundleLoad& load) {
    if (load.bundleOpen) {
        co_return;
    }
    std::vector<DependencyOpening> openings;
    std::vector<std::string> awaited;
    for (const std::string& dependency : load.dependencies) {
        if (mBundlesLoaded.contains(dependency)) {
            continue;
        }
        if (!mCurLoadingBundleDic.contains(dependency)) {
            while (load.waitDownloads && IsStillDownloading(dependency)) {
                co_yield engine::WaitForEndOfFrame{};
            }
        }
        if (mBundlesLoaded.contains(dependency)) {
            continue;
        }
        if (mCurLoadingBundleDic.contains(dependency)) {
            awaited.push_back(dependency);
            continue;
        }
        DependencyOpening opening{dependency, std::make_shared<LoadTask>(dependency), CreatePackageLoader(dependency)};
        mCurLoadingBundleDic.emplace(dependency, opening.task);
        if (opening.request) {
            syncReqDict.insert_or_assign(dependency, opening.request); // where a synchronous load finds it
        }
        openings.push_back(std::move(opening));
    }
    for (const DependencyOpening& opening : openings) {
        if (opening.request) {
            co_yield opening.request;
        }
        EnterDependencyOpened(opening.fileName, opening.request);
    }
    for (const std::string& dependency : awaited) {
        while (!mBundlesLoaded.contains(dependency) && mCurLoadingBundleDic.contains(dependency)) {
            co_yield nullptr;
        }
    }
}

// The scene's own bundle, kept under the scene name; the scene loads one frame after.
engine::Routine AssetsMgr::OpenSceneBundle(SceneBundleLoad& load) {
    if (!load.bundleOpen) {
        const std::shared_ptr<engine::AssetBundleCreateRequest> request = CreatePackageLoader(load.sceneFile);
        if (request) {
            co_yield request;
        }
        engine::AssetBundle* bundle = request ? request->assetBundle() : nullptr;
        if (bundle == nullptr) {
            // Not entered, so that a later load opens the file again.
            load.failure = "[LoadSceneAssetbundle] scene bundle " + load.sceneFile + " of " + load.levelName +
                           " could not be opened";
            co_return;
        }
        mBundlesLoaded.insert_or_assign(load.levelName, Bundle(load.levelName, bundle));
    }
    co_yield nullptr;
}

void AssetsMgr::EnterDependencyOpened(const std::string& fileName,
                                      const std::shared_ptr<engine::AssetBundleCreateRequest>& request) {
    if (const auto recorded = syncReqDict.find(fileName);
        request && (recorded == syncReqDict.end() || recorded->second != request)) {
        return; // a synchronous load completed it and entered the bundle
    }
    engine::AssetBundle* bundle = request ? request->assetBundle() : nullptr;
    if (bundle == nullptr) {
        DebugHelper::LogError("Load AB: dependency " + fileName + " could not be opened");
    }
    EnterOpened(fileName, bundle);
}

engine::Routine AssetsMgr::LoadLocalScene(std::string levelName, bool single, SceneLoadFailed onFailed) {
    const auto load = engine::SceneManager::LoadSceneAsync(levelName, ModeOf(single));
    if (!load) {
        Fail(onFailed, levelName, "Load Scene " + levelName + " Failed");
        co_return;
    }
    co_yield load;
    if (!load->isDone()) {
        Fail(onFailed, levelName, "Load Scene " + levelName + " Failed");
    }
}

} // namespace rpg
