/*
 * Loads assets out of bundle files over several frames, with a synchronous path that works on the
 * same tables. A request is filed as a LoadTask, started by Update under a cap, held until the
 * bundle's dependencies and then the bundle itself have been opened, and queued as finished; the
 * Update after that starts a coroutine for it, which loads the assets and reports them.
 * mBundlesLoaded holds the opened bundles, mCurLoadingBundleDic the openings under way and
 * mBundlesLoading the tasks still waiting for one. The mapping file and the manifest have to be
 * read before requests are filed, because bundle names come from the first and dependencies from
 * the second.
 */
#include "resources/AssetsMgr.h"

#include "app/StepDownloadHelper.h"
#include "foundation/DebugHelper.h"
#include "foundation/FileSystem.h"
#include "resources/AssetsMappingFile.h"
#include "resources/AssetsObscureUtil.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/AssetRecords.h"
#include "platform/engine/Files.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <filesystem>
#include <unordered_set>

namespace rpg {
namespace {

// Calls fn.template operator()<K>() with the asset class K the type names; false when it names
// none of the classes the loader knows.
template <class F> bool VisitElement(const AssetType& type, F&& fn) {
    if (type.element == nullptr) return false;
    const std::type_info& t = *type.element;
    // The comparison is for the exact class: a type derived from one of those listed matches
    // nothing, so the order of the tests has no effect.
    if (t == typeid(engine::GameObject)) {
        fn.template operator()<engine::GameObject>();
        return true;
    }
    if (t == typeid(engine::TextAsset)) {
        fn.template operator()<engine::TextAsset>();
        return true;
    }
    if (t == typeid(engine::AudioClip)) {
        fn.template operator()<engine::AudioClip>();
        return true;
    }
    if (t == typeid(engine::VideoClip)) {
        fn.template operator()<engine::VideoClip>();
        return true;
    }
    if (t == typeid(engine::Texture2D)) {
        fn.template operator()<engine::Texture2D>();
        return true;
    }
    if (t == typeid(engine::PlayableAsset)) {
        fn.template operator()<engine::PlayableAsset>();
        return true;
    }
    if (t == typeid(engine::Material)) {
        fn.template operator()<engine::Material>();
        return true;
    }
    if (t == typeid(engine::Sprite)) {
        fn.template operator()<engine::Sprite>();
        return true;
    }
    if (t == typeid(engine::RuntimeAnimatorController)) {
        fn.template operator()<engine::RuntimeAnimatorController>();
        return true;
    }
    if (t == typeid(engine::Shader)) {
        fn.template operator()<engine::Shader>();
        return true;
    }
    if (t == typeid(engine::AnimationClip)) {
        fn.template operator()<engine::AnimationClip>();
        return true;
    }
    if (t == typeid(engine::ScriptableObject)) {
        fn.template operator()<engine::ScriptableObject>();
        return true;
    }
    if (t == typeid(engine::AssetBundleManifest)) {
        fn.template operator()<engine::AssetBundleManifest>();
        return true;
    }
    // Not a catch-all: it matches only a request for the base class itself.
    if (t == typeid(engine::Object)) {
        fn.template operator()<engine::Object>();
        return true;
    }
    return false;
}

// Multi and Single name the coroutine that AsyncLoad starts for each request; with None it answers
// the requests with an empty result instead.
enum class Routine { None, Multi, Single };

// The dispatch table: which routine loads the requests of a task of that requested type.
Routine RoutineFor(const AssetType& type) {
    // The two sets differ: TextAsset is served only as a list and Material only as a single asset.
    // A class added to either set must also be known to VisitElement, or LoadAsync hands back a
    // null request that the coroutines dereference.
    if (type.isList) {
        if (type.Is<engine::GameObject>() || type.Is<engine::TextAsset>() || type.Is<engine::AudioClip>() ||
            type.Is<engine::Texture2D>() || type.Is<engine::Sprite>() || type.Is<engine::PlayableAsset>() ||
            type.Is<engine::RuntimeAnimatorController>()) {
            return Routine::Multi;
        }
        return Routine::None;
    }
    if (type.Is<engine::Texture2D>() || type.Is<engine::GameObject>() || type.Is<engine::AudioClip>() ||
        type.Is<engine::PlayableAsset>() || type.Is<engine::Material>() || type.Is<engine::Sprite>() ||
        type.Is<engine::RuntimeAnimatorController>()) {
        return Routine::Single;
    }
    return Routine::None;
}

// An unknown class falls back to the filter for any object, but TakeAs then turns whatever was
// found into null, so the caller still gets nothing.
engine::internal::KindFilter FilterFor(const AssetType& type) {
    engine::internal::KindFilter filter = &engine::internal::KindFits<engine::Object>;
    VisitElement(type, [&]<class K>() { filter = &engine::internal::KindFits<K>; });
    return filter;
}

// A null name asks for all the assets of the class. The result is null only when VisitElement does
// not know the class, which RoutineFor has already excluded for both coroutines.
std::shared_ptr<engine::AssetBundleRequest> LoadAsync(engine::AssetBundle& bundle, const AssetType& element,
                                                      const std::string* name) {
    std::shared_ptr<engine::AssetBundleRequest> request;
    VisitElement(element, [&]<class K>() {
        request = name != nullptr ? bundle.LoadAssetAsync<K>(*name) : bundle.LoadAllAssetsAsync<K>();
    });
    return request;
}

// Gives null for a null object, for an object of another class and for a class VisitElement does
// not know, so callers need just one test.
engine::Object* TakeAs(const AssetType& element, engine::Object* object) {
    engine::Object* out = nullptr;
    VisitElement(element, [&]<class K>() { out = dynamic_cast<K*>(object); });
    return out;
}

// A dot anywhere counts, also in a directory part: "a.b/icon" is taken to have an extension and
// gets none appended.
bool HasExtension(std::string_view path) {
    return path.find('.') != std::string_view::npos;
}

// An empty path adds no leading slash: "" and "icon" give "icon", "ui" and "icon" give "ui/icon".
std::string JoinPath(const std::string& pathName, const std::string& name) {
    return pathName.empty() ? name : pathName + "/" + name;
}

// The view is narrowed from both ends and copied once at the end; a text of blanks alone gives an
// empty string, which EffectiveNames relies on to skip it.
std::string TrimBlanks(std::string_view text) {
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; };
    while (!text.empty() && blank(text.front())) text.remove_prefix(1);
    while (!text.empty() && blank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The names a multi-asset routine loads, in order: trimmed, blank ones skipped, the element
// type's extension appended where there is none, each once.
std::vector<std::string> EffectiveNames(const std::vector<std::string>& names, const AssetType& element,
                                        std::vector<int>* slots) {
    // Asked for the single form of the type, so a text asset name gets no extension here, although
    // the list form would give ".bytes".
    const std::string extension = AssetsMgr::GetFileTypeExtention(AssetType{element.element, false});
    std::vector<std::string> out;
    for (const std::string& raw : names) {
        std::string name = TrimBlanks(raw);
        if (name.empty()) {
            // Minus one marks a name that has no place in the result, which keeps slots as long as
            // names.
            if (slots) slots->push_back(-1);
            continue;
        }
        if (!HasExtension(name)) name += extension;
        const auto seen = std::find(out.begin(), out.end(), name);
        // For a new name the search ends at out.end(), whose index is just where the push below
        // puts it, so this has to come before the push. With ".png", the names " a", "", "b.png",
        // "a" give out = a.png, b.png and slots = 0, -1, 1, 0.
        if (slots) slots->push_back(static_cast<int>(seen - out.begin()));
        if (seen == out.end()) out.push_back(std::move(name));
    }
    return out;
}

// The empty answer keeps the shape the caller asked for: a list type gets listLength empty places,
// a single type gets no list at all.
AssetLoadResult Nothing(const AssetType& type, std::size_t listLength) {
    AssetLoadResult result;
    result.isList = type.isList;
    result.assets.resize(type.isList ? listLength : 0);
    return result;
}

} // namespace

// --- set-up ---

void AssetsMgr::InitDependenciesAsync(std::function<void(bool)> completeCB) {
    if (mReadingDependencies) {
        // Joins the reading under way: one read, and its result told to every caller.
        mDependencyCallbacks.push_back(std::move(completeCB));
        return;
    }
    StartCoroutine(ReadDependencies(std::move(completeCB)));
}

void AssetsMgr::ReportDependencies(bool ok) {
    // The flag is cleared and the list taken out before anything is called, so a callback that
    // asks for the dependencies again starts a new read and does not change the list being walked.
    mReadingDependencies = false;
    for (const std::function<void(bool)>& callback : std::exchange(mDependencyCallbacks, {})) {
        if (callback) callback(ok);
    }
}

engine::Routine AssetsMgr::ReadDependencies(std::function<void(bool)> completeCB) {
    if (assetBundleManifest) {
        co_return;
    }
    mReadingDependencies = true;
    // The caller that starts the read goes into the same list as those that join it, so
    // ReportDependencies tells them all in one pass.
    mDependencyCallbacks.push_back(std::move(completeCB));
    std::string path = FileSystem::LocalDocumentPath() + std::string(AssetsMappingFile::c_FileName);
    DebugHelper::LogError("==assetsmapping 111==" + path);
    // The copy in the document directory is preferred; the one in the package is used only when
    // there is none.
    if (!engine::Files::Exists(path)) {
        path = FileSystem::LocalPackagePath() + std::string(AssetsMappingFile::c_FileName);
        DebugHelper::LogError("==assetsmapping 222==" + path);
    }
    const std::string url = path.find("file://") != std::string::npos ? path : "file://" + path;
    co_yield nullptr; // the fetch is answered on a later frame
    std::string error;
    // What was wrong with the mapping file, for the message when the manifest then fails.
    std::string mappingProblem;
    // A mapping file that cannot be read does not end the routine: the manifest is still tried,
    // and its outcome alone decides what the callbacks are told.
    if (auto bytes = engine::Files::ReadAllBytes(url, &error)) {
        std::string text(bytes->begin(), bytes->end());
        // The bytes are exchanged in place, and this must precede Parse, which needs the line ends
        // and commas back where they belong.
        AssetsMappingFile::Reorder(text);
        const std::size_t skipped = AssetsMappingFile::Parse(text, mAssetsMappingDict);
        // The settings come from the mapping lines, so they are set before the first GetABFileName
        // and GetABOffset calls below, which depend on them.
        AssetsObscureUtil::InitAssetsObscureConfig(mAssetsMappingDict);
        // Tested first because an empty file also leaves the dictionary empty and would otherwise
        // be reported as one without mapping lines.
        if (bytes->empty()) {
            mappingProblem = "is empty";
        } else if (mAssetsMappingDict.empty()) {
            mappingProblem = "holds no mapping line (" + std::to_string(skipped) + " malformed)";
        } else if (skipped > 0) {
            mappingProblem = "has " + std::to_string(skipped) + " malformed lines";
        }
        if (!mappingProblem.empty()) {
            DebugHelper::LogError("The mapping file " + path + " " + mappingProblem);
        }
    } else {
        DebugHelper::LogError("Load AssetsMapping Fail:" + error + "  filePath:" + path);
        mappingProblem = "could not be read (" + error + ")";
    }

    const std::string manifestName = AssetsObscureUtil::GetABFileName(AssetsObscureUtil::c_ManifestBundleName);
    const std::optional<std::string> bundlePath = BundlePath(manifestName);
    engine::AssetBundle* bundle = nullptr;
    if (bundlePath) {
        const auto open =
            engine::AssetBundle::LoadFromFileAsync(*bundlePath, 0, AssetsObscureUtil::GetABOffset(manifestName));
        co_yield open;
        bundle = open->assetBundle();
    }
    engine::AssetBundleManifest* manifest = nullptr;
    if (bundle != nullptr) {
        // Kept apart from mBundlesLoaded, so Dispose has to unload it separately.
        mManifestBundle = bundle;
        const auto load = bundle->LoadAssetAsync<engine::AssetBundleManifest>("AssetBundleManifest");
        co_yield load;
        manifest = dynamic_cast<engine::AssetBundleManifest*>(load->asset());
    }
    if (manifest == nullptr) {
        // The manifest's file name depends on the mapping file's settings: a bad mapping file
        // is most likely why it was not found.
        DebugHelper::LogError(
            "Load AssetBundleManifest Fail: " + manifestName +
            (mappingProblem.empty() ? std::string() : " (the mapping file " + path + " " + mappingProblem + ")"));
        ReportDependencies(false);
        co_return;
    }
    // Set before the report, so a callback that files requests at once already gets the right
    // dependencies.
    assetBundleManifest = manifest;
    ReportDependencies(true);
}

void AssetsMgr::InitResidentAssetBundleList(std::function<void(bool)> completeCB) {
    StartCoroutine(ReadResidentBundles(std::move(completeCB)));
}

engine::Routine AssetsMgr::ReadResidentBundles(std::function<void(bool)> completeCB) {
    const std::string fileName = AssetsObscureUtil::GetABFileName(AssetsObscureUtil::c_ShaderBundleName);
    // The list starts again with the shader bundle alone, so names given to AddResidentAsset
    // before this point do not stay in it.
    mResidentAssetBundleList.clear();
    mResidentAssetBundleList.push_back(fileName);
    // An asynchronous opening already under way (as a dependency) is waited for, not repeated.
    while (mCurLoadingBundleDic.contains(fileName)) {
        co_yield nullptr;
    }
    if (!mBundlesLoaded.contains(fileName)) {
        if (const std::optional<std::string> path = BundlePath(fileName)) {
            // Entered as an opening, so that a request needing the bundle meanwhile waits for
            // this one, and a synchronous load takes this one, instead of opening the file twice.
            const auto task = std::make_shared<LoadTask>(fileName);
            mCurLoadingBundleDic.emplace(fileName, task);
            const auto open =
                engine::AssetBundle::LoadFromFileAsync(*path, 0, AssetsObscureUtil::GetABOffset(fileName));
            // This opening has no LoadAssetbundleTask, so the record here is the only way
            // OpenRequestOf can find it for a synchronous load.
            syncReqDict.insert_or_assign(fileName, open);
            co_yield open;
            // While this routine was suspended a synchronous load may have completed the request,
            // and EnterOpened then removed the record. Only if the record still holds this same
            // request is the result still to be entered here.
            if (const auto recorded = syncReqDict.find(fileName);
                recorded != syncReqDict.end() && recorded->second == open) {
                if (engine::AssetBundle* bundle = open->assetBundle()) {
                    EnterOpened(fileName, bundle);
                } else {
                    // Not entered: tasks that waited for it ask for the file themselves.
                    syncReqDict.erase(recorded);
                    // The entry is compared with the own task, so that an opening of the same name
                    // started by someone else is not removed.
                    if (const auto entry = mCurLoadingBundleDic.find(fileName);
                        entry != mCurLoadingBundleDic.end() && entry->second == task) {
                        mCurLoadingBundleDic.erase(entry);
                    }
                    RecheckWaitingTasks();
                }
            }
        }
    }
    // The argument says that the step has ended, not that the bundle is open: it is also true
    // after a refused path or a failed opening.
    if (completeCB) completeCB(true);
}

void AssetsMgr::AddResidentAsset(std::string assetName) {
    mResidentAssetBundleList.push_back(std::move(assetName));
}

// --- filing requests ---

int AssetsMgr::LoadFromAssetbundle(AssetType type, AssetReport callback, ELoadType loadType, std::int64_t seqId,
                                   const std::string& pathName, const std::vector<std::string>& assetName) {
    // Without names the whole bundle of the directory is asked for. Its name is derived from the
    // path, not looked up in the mapping, and exactly one report is to be expected.
    if (assetName.empty()) {
        const std::string fileName = AssetsObscureUtil::GetABFileName(AssetsObscureUtil::GetDirectoryABName(pathName));
        AddLoadTask(type, seqId, fileName, pathName, std::move(callback), loadType, assetName);
        return 1;
    }
    // Names are grouped by the bundle that holds them, in order of first appearance. If a and c
    // lie in bundle X and b in Y, the names a, b, c become X with a, c and Y with b; the callback
    // is then called once for each group and the return value is 2.
    std::vector<std::pair<std::string, std::vector<std::string>>> byBundle;
    for (const std::string& name : assetName) {
        const std::string fullPath = JoinPath(pathName, name);
        const std::string bundle = GetABName(fullPath, type);
        if (bundle.empty()) {
            DebugHelper::LogError("{0} 没有打入ab包中", fullPath);
            continue;
        }
        auto it =
            std::find_if(byBundle.begin(), byBundle.end(), [&](const auto& entry) { return entry.first == bundle; });
        if (it == byBundle.end()) {
            it = byBundle.insert(byBundle.end(), {bundle, {}});
        }
        it->second.push_back(name);
    }
    for (const auto& [bundle, names] : byBundle) {
        AddLoadTask(type, seqId, bundle, pathName, callback, loadType, names);
    }
    // The number of reports the caller has to wait for. Names found in no bundle are not counted,
    // so 0 means that the callback will not be called.
    return static_cast<int>(byBundle.size());
}

void AssetsMgr::AddLoadTask(AssetType type, std::int64_t seqId, const std::string& abName, const std::string& pathName,
                            AssetReport callback, ELoadType loadType, const std::vector<std::string>& assetName) {
    // After Dispose a request is dropped without a report.
    if (mDisposed) {
        return;
    }
    // The callback is copied, not moved, because the branch that joins an opening still has to
    // hand it on.
    auto task = std::make_shared<LoadTask>(seqId, abName, pathName, assetName, callback, true, type, loadType);
    // A bundle already entered needs neither a place under the cap nor a dependency check. That
    // includes one that failed to open: its handle is empty and the request is answered with
    // nothing.
    if (const auto loaded = mBundlesLoaded.find(abName); loaded != mBundlesLoaded.end()) {
        task->mBundle = loaded->second.mAsset;
        mLoadFinshedTask.push_back(std::move(task));
        return;
    }
    if (const auto opening = mCurLoadingBundleDic.find(abName);
        opening != mCurLoadingBundleDic.end() && !opening->second->IsDependencyOnly()) {
        // The opening task takes the later type: the requests it holds are answered in it.
        WarnTypeMix(*opening->second, seqId, type, false);
        opening->second->ChangeTask(seqId, abName, pathName, assetName, std::move(callback), true, type, loadType);
        return;
    }
    // A bundle opened only as another's dependency: the request waits in a task of its own,
    // which the end of that opening finishes.
    if (const std::shared_ptr<LoadTask> waiting = FindLoading(abName)) {
        // A waiting task keeps the first type: the joining request is answered in it.
        WarnTypeMix(*waiting, seqId, type, true);
        // Only the request inside the new task moves over; the task itself is discarded, so a
        // bundle has at most one waiting task.
        waiting->mAssetsTask.push_back(task->mAssetsTask.front());
        return;
    }
    // The task goes into two lists: mLoadTasks is the queue for starting and gives it up once
    // started, while mBundlesLoading keeps it for joining and cancelling until its bundle is open.
    mBundlesLoading.emplace_back(abName, task);
    mLoadTasks.push_back(std::move(task));
}

// Has to be called before the new request is merged, while the task holds only the earlier ones.
// Say request 7 wants Texture2D and request 8 then wants Sprite: joining an opening task changes
// its type and 7 loses, joining a waiting task keeps the type and 8 loses.
void AssetsMgr::WarnTypeMix(const LoadTask& task, std::int64_t seqId, AssetType type, bool joiningLoses) {
    if (task.mDelegateType == type) {
        return;
    }
    for (const LoadAssetsTask& earlier : task.mAssetsTask) {
        // Parts filed under the same id belong to one request and are not reported as conflicting
        // with themselves.
        if (earlier.mLoadingSeqId == seqId) {
            continue;
        }
        const std::int64_t loser = joiningLoses ? seqId : earlier.mLoadingSeqId;
        DebugHelper::LogWarning(
            "[AssetsMgr] requests {0} and {1} on bundle {2} ask for {3} and {4}: they share one load of one type, "
            "so request {5} gets nothing",
            earlier.mLoadingSeqId, seqId, task.mBundleName, task.mDelegateType.Name(), type.Name(), loser);
    }
}

void AssetsMgr::CancelLoadAsset(std::int64_t seqId) {
    // Only waiting tasks are searched: a request whose task is already queued as finished, or
    // whose coroutine is running, is still answered.
    for (auto it = mBundlesLoading.begin(); it != mBundlesLoading.end(); ++it) {
        // A copy of the pointer, because the task is still used after its entry has been erased.
        const std::shared_ptr<LoadTask> task = it->second;
        if (!task->IsExist(seqId)) {
            continue;
        }
        task->RemoveTask(seqId);
        if (task->AssetsTaskCnt() == 0) {
            mBundlesLoading.erase(it);
            std::erase(mLoadTasks, task);
            // Clearing the flag along with the count matters: an opening under way may still end
            // in LoadAssetTaskFinish with this task, and the flag keeps the place from being given
            // back twice.
            if (task->mStarted) {
                // A started task gives its place under the cap back.
                task->mStarted = false;
                --mLoadingCoroutineCount;
            }
        }
        return;
    }
}

// Tells for each given name its index in the list AsyncMultiAssetFromAB reports, or -1 for a blank
// name. Both go through EffectiveNames and must keep doing so, or the indexes drift apart. They
// fit when all the names lie in one bundle, since each bundle reports its own list.
std::vector<int> AssetsMgr::ListResultSlots(const std::vector<std::string>& assetName, AssetType type) {
    std::vector<int> slots;
    EffectiveNames(assetName, type, &slots);
    return slots;
}

// --- the per-frame work ---

void AssetsMgr::Update() {
    if (mDisposed) {
        return;
    }
    // Only the tasks finished before this frame: one filed from an answer given during the
    // dispatch (a bundle without a handle answers at once) waits for the next frame.
    for (std::size_t due = mLoadFinshedTask.size(); due > 0 && !mLoadFinshedTask.empty(); --due) {
        const std::shared_ptr<LoadTask> task = std::move(mLoadFinshedTask.front());
        mLoadFinshedTask.pop_front();
        // A task whose bundle is no longer entered by now is dropped without being dispatched.
        if (mBundlesLoaded.contains(task->mBundleName)) {
            AsyncLoad(task);
        }
    }
    // LoadAssetTask takes a place for each task, but gives it back at once when the bundle is
    // already open, so such tasks do not use up the cap and the loop goes on to the next.
    while (mLoadingCoroutineCount < MaxLoadingCoroutineCount && !mLoadTasks.empty()) {
        const std::shared_ptr<LoadTask> task = mLoadTasks.front();
        mLoadTasks.pop_front();
        LoadAssetTask(task);
    }
    // Openings may end (leaving the list) or ask for more (joining it) while they are polled.
    const std::vector<std::shared_ptr<LoadAssetbundleTask>> openings = mAssetbundleLoadTasks;
    for (const auto& opening : openings) {
        if (!opening->mbIsDone) {
            opening->Update(*this);
        }
    }
}

std::shared_ptr<LoadTask> AssetsMgr::FindLoading(const std::string& bundleName) const {
    const auto it = std::find_if(mBundlesLoading.begin(), mBundlesLoading.end(),
                                 [&](const auto& entry) { return entry.first == bundleName; });
    return it == mBundlesLoading.end() ? nullptr : it->second;
}

void AssetsMgr::EraseLoading(const std::string& bundleName) {
    std::erase_if(mBundlesLoading, [&](const auto& entry) { return entry.first == bundleName; });
}

// The place is taken before the check because the check itself gives it back when the task can
// finish at once. Otherwise the task keeps the place, and its entry in mBundlesLoading, until its
// bundle has been opened.
void AssetsMgr::LoadAssetTask(const std::shared_ptr<LoadTask>& task) {
    ++mLoadingCoroutineCount;
    task->mStarted = true;
    if (CheckDependencyPackageInfo(task)) {
        EraseLoading(task->mBundleName);
    }
}

// Moves a task one stage on and is called again as bundles arrive. Say C depends on A and B, and A
// is open: the first call asks for B, the call after B is entered asks for C, and the end of C's
// opening finishes the task. True means that the task has been queued as finished, and the caller
// must then remove its entry from mBundlesLoading.
bool AssetsMgr::CheckDependencyPackageInfo(const std::shared_ptr<LoadTask>& task) {
    const std::vector<std::string> dependencies = GetDependenciesAssetBundle(task->mBundleName);
    if (!dependencies.empty()) {
        task->isDependencyDone = true;
        task->isDependency = true;
        for (const std::string& dependency : dependencies) {
            // A dependency that failed to open is entered too, with an empty handle, and so does
            // not hold the task up.
            if (!mBundlesLoaded.contains(dependency)) {
                task->isDependencyDone = false;
                // The null task makes this a dependency-only opening, with no request attached to
                // it.
                NotifyLoadAssetbundle(dependency, nullptr);
            }
        }
        if (!task->isDependencyDone) {
            return false;
        }
    } else {
        task->isDependencyDone = true;
        task->isDependency = false;
    }
    const auto own = mBundlesLoaded.find(task->mBundleName);
    if (own == mBundlesLoaded.end()) {
        // The own bundle is asked for only after all its dependencies are entered. If it is
        // already being opened as a dependency of another, this call does nothing, and
        // NotifyAssetbundleLoaded finishes the waiting task.
        NotifyLoadAssetbundle(task->mBundleName, task);
        return false;
    }
    task->mBundle = own->second.mAsset;
    if (task->mStarted) {
        task->mStarted = false;
        --mLoadingCoroutineCount;
    }
    mLoadFinshedTask.push_back(task);
    return true;
}

// Repeated calls for the same bundle are harmless, which the rechecks rely on. The file is not
// asked for here: the new opening goes forward when Update polls it.
void AssetsMgr::NotifyLoadAssetbundle(const std::string& bundleName, std::shared_ptr<LoadTask> task) {
    if (mBundlesLoaded.contains(bundleName) || mCurLoadingBundleDic.contains(bundleName)) {
        return;
    }
    std::shared_ptr<LoadTask> loader = task ? std::move(task) : std::make_shared<LoadTask>(bundleName);
    mCurLoadingBundleDic.emplace(bundleName, loader);
    mAssetbundleLoadTasks.push_back(std::make_shared<LoadAssetbundleTask>(std::move(loader)));
}

// Works out the flag afresh for a bundle whose opening is listed, and asks for dependencies that
// are neither open nor being opened.
void AssetsMgr::CheckDependencyOnAssetbundleLoaded(LoadTask& task) {
    task.isDependencyDone = true;
    for (const std::string& dependency : GetDependenciesAssetBundle(task.mBundleName)) {
        if (mBundlesLoaded.contains(dependency)) {
            continue;
        }
        task.isDependencyDone = false;
        if (!mCurLoadingBundleDic.contains(dependency)) {
            NotifyLoadAssetbundle(dependency, nullptr);
        }
    }
}

void AssetsMgr::NotifyAssetbundleLoaded(const std::shared_ptr<LoadTask>& task, LoadAssetbundleTask* abTask,
                                        engine::Ref<engine::AssetBundle> bundle) {
    const std::string bundleName = task->mBundleName;
    // A null abTask, for an opening that was never polled, matches no entry and leaves the list as
    // it is.
    std::erase_if(mAssetbundleLoadTasks, [&](const auto& opening) { return opening.get() == abTask; });
    mCurLoadingBundleDic.erase(bundleName);
    // Both tables are brought up to date before the checks below read them; otherwise this bundle
    // would still count as missing. A null bundle is entered as well, so that tasks depending on
    // it go on and its requests are answered with nothing.
    mBundlesLoaded.insert_or_assign(bundleName, Bundle(bundleName, bundle));

    // A copy is walked because the check may add new openings to the member list.
    const std::vector<std::shared_ptr<LoadAssetbundleTask>> openings = mAssetbundleLoadTasks;
    for (const auto& opening : openings) {
        if (opening->mLoader && !opening->mLoader->isDependencyDone) {
            CheckDependencyOnAssetbundleLoaded(*opening->mLoader);
        }
    }

    // A request for a bundle opened as a dependency waits in a task of its own, which nobody else
    // would finish. If some of its own dependencies are still missing, it stays in mBundlesLoading
    // for a later recheck.
    if (task->IsDependencyOnly()) {
        if (const std::shared_ptr<LoadTask> waiting = FindLoading(bundleName);
            waiting && AllDependenciesOpen(bundleName)) {
            waiting->mBundle = bundle;
            std::erase(mLoadTasks, waiting); // it may not have been started yet
            LoadAssetTaskFinish(waiting);
        }
    } else if (task->isDependencyDone) {
        LoadAssetTaskFinish(task);
    }

    RecheckWaitingTasks();
}

void AssetsMgr::RecheckWaitingTasks() {
    std::vector<std::string> temp;
    // The entries are walked in a copy, and the names of the finished ones are collected and
    // erased afterwards.
    const auto loading = mBundlesLoading;
    for (const auto& [name, waiting] : loading) {
        // A task not yet started is left to Update, since moving it on here would pass by the cap.
        // One without dependencies waits only for its own bundle, and the end of that opening
        // finishes it.
        if (waiting->isDependency && waiting->mStarted && CheckDependencyPackageInfo(waiting)) {
            temp.push_back(name);
        }
    }
    for (const std::string& name : temp) {
        EraseLoading(name);
    }
}

void AssetsMgr::LoadAssetTaskFinish(const std::shared_ptr<LoadTask>& task) {
    // The flag guards the count: a task cancelled or finished before it was started holds no place
    // to give back.
    if (task->mStarted) {
        task->mStarted = false;
        --mLoadingCoroutineCount;
    }
    mLoadFinshedTask.push_back(task);
    // Once the entry is gone, later requests find the bundle in mBundlesLoaded and no longer join
    // this task.
    EraseLoading(task->mBundleName);
}

// True for a bundle without dependencies, as all_of is for an empty range. Opened here means
// entered, even with an empty handle.
bool AssetsMgr::AllDependenciesOpen(const std::string& bundleName) const {
    const std::vector<std::string> dependencies = GetDependenciesAssetBundle(bundleName);
    return std::all_of(dependencies.begin(), dependencies.end(),
                       [&](const std::string& dependency) { return mBundlesLoaded.contains(dependency); });
}

void AssetsMgr::AsyncLoad(const std::shared_ptr<LoadTask>& task) {
    const auto found = mBundlesLoaded.find(task->mBundleName);
    // An empty handle is passed on rather than stopped here, because the coroutines answer it with
    // nothing and the callers still get their report.
    const engine::Ref<engine::AssetBundle> handle = found != mBundlesLoaded.end() ? found->second.mAsset : nullptr;
    const AssetType type = task->mDelegateType;
    const Routine routine = RoutineFor(type);
    if (routine == Routine::None) {
        DebugHelper::LogError("[DoCallBack].cant support  type {0}", type.Name());
        // Answered with nothing, so that the caller does not wait for ever.
        for (const LoadAssetsTask& request : task->mAssetsTask) {
            request.Invoke(Nothing(type, request.mAssetName.size()));
        }
        return;
    }
    // The list flag is taken off: the routine already expresses it, and the coroutines work with
    // the class of a single element.
    const AssetType element{type.element, false};
    try {
        for (const LoadAssetsTask& request : task->mAssetsTask) {
            if (routine == Routine::Multi) {
                StartCoroutine(AsyncMultiAssetFromAB(element, handle, request));
            } else {
                StartCoroutine(AsyncSingleAssetFromAB(element, handle, request));
            }
        }
    } catch (const std::exception& ex) {
        DebugHelper::LogException(ex);
    }
}

// The parameters are taken by value because the coroutine outlives both the task and the loop that
// started it; references would dangle after the first suspension.
engine::Routine AssetsMgr::AsyncMultiAssetFromAB(AssetType element, engine::Ref<engine::AssetBundle> bundle,
                                                 LoadAssetsTask request) {
    const std::vector<std::string> names = EffectiveNames(request.mAssetName, element, nullptr);
    if (!bundle) {
        // The bundle failed to open: a list of nothing, one place per name.
        request.Invoke(Nothing(AssetType{element.element, true}, request.mAssetName.empty() ? 0 : names.size()));
        co_return;
    }
    AssetLoadResult result;
    result.isList = true;
    if (request.mAssetName.empty()) {
        const auto load = LoadAsync(*bundle, element, nullptr);
        co_yield load;
        for (engine::Object* asset : load->allAssets()) {
            result.assets.emplace_back(TakeAs(element, asset));
        }
    } else {
        for (const std::string& name : names) {
            const std::string loadName = JoinPath(request.mAssetPath, name);
            // Tested again for each name, since the routine is suspended between loads and the
            // bundle may have gone meanwhile. The empty entry keeps the later names at their
            // index.
            if (!bundle) {
                result.assets.emplace_back(nullptr);
                continue;
            }
            const auto load = LoadAsync(*bundle, element, &loadName);
            co_yield load;
            engine::Object* asset = TakeAs(element, load->asset());
            if (asset == nullptr) {
                // A missing asset is logged but keeps its place as null, so the list stays as long
                // as names.
                DebugHelper::LogError("AsyncMultiAssetFromAB has null object: " + name);
            }
            result.assets.emplace_back(asset);
        }
    }
    request.Invoke(result);
}

engine::Routine AssetsMgr::AsyncSingleAssetFromAB(AssetType element, engine::Ref<engine::AssetBundle> bundle,
                                                  LoadAssetsTask request) {
    // Only the first name is used; further names in the request are ignored.
    if (!bundle || request.mAssetName.empty() || request.mAssetName.front().empty()) {
        // A bundle that failed to open, or no name: answered with nothing.
        request.Invoke(Nothing(element, 0));
        co_return;
    }
    // The extension is appended without looking for one, so the name has to come bare: "ui" and
    // "icon" for a Sprite give "ui/icon.png".
    const std::string loadName =
        JoinPath(request.mAssetPath, request.mAssetName.front() + GetFileTypeExtention(element));
    const auto load = LoadAsync(*bundle, element, &loadName);
    co_yield load;
    AssetLoadResult result;
    result.asset = TakeAs(element, load->asset());
    if (!result.asset) {
        DebugHelper::LogError("AsyncMultiAssetFromAB has null object: " + loadName);
    }
    request.Invoke(result);
}

// --- opening files ---

bool AssetsMgr::IsStillDownloading(const std::string& bundleName) const {
    return StepDownloadHelper::IsDownloading(bundleName);
}

// A downloaded file takes precedence over the one in the package. The package path is returned
// without checking that the file exists, so a missing bundle shows up only when it is opened. A
// name that SafeJoin refuses gives no path.
std::optional<std::string> AssetsMgr::BundlePath(const std::string& bundleName) const {
    const std::optional<std::string> downloaded = FileSystem::SafeJoin(FileSystem::LocalDocumentPath(), bundleName);
    if (!downloaded) {
        DebugHelper::LogError("Load AB: refused bundle file name " + bundleName);
        return std::nullopt;
    }
    // The overload with an error code does not throw; a file that cannot be examined counts as not
    // downloaded.
    if (std::error_code ec; std::filesystem::is_regular_file(*downloaded, ec)) {
        return downloaded;
    }
    return FileSystem::SafeJoin(FileSystem::LocalPackagePathForAB(), bundleName);
}

// A refused name and an exception both come back as null, so that one bad bundle does not throw
// into the frame loop.
std::shared_ptr<engine::AssetBundleCreateRequest> AssetsMgr::CreatePackageLoader(const std::string& bundleName) {
    try {
        const std::optional<std::string> path = BundlePath(bundleName);
        if (!path) {
            return nullptr;
        }
        return engine::AssetBundle::LoadFromFileAsync(*path, 0, AssetsObscureUtil::GetABOffset(bundleName));
    } catch (const std::exception& ex) {
        DebugHelper::LogError(std::string("Load AB: ") + ex.what());
        return nullptr;
    }
}

void AssetsMgr::OpenBundleSync(const std::string& bundleName) {
    // Also true for a bundle that failed before: it is not tried again here.
    if (mBundlesLoaded.contains(bundleName)) {
        return;
    }
    // Dependencies are entered before the bundle itself, the same order the asynchronous path
    // keeps.
    for (const std::string& dependency : GetDependenciesAssetBundle(bundleName)) {
        if (!mBundlesLoaded.contains(dependency)) {
            OpenOneSync(dependency);
        }
    }
    OpenOneSync(bundleName);
}

void AssetsMgr::OpenOneSync(const std::string& bundleName) {
    engine::AssetBundle* bundle = nullptr;
    if (const auto request = OpenRequestOf(bundleName)) {
        // An opening under way, by whatever path, is completed here: the file is opened once.
        bundle = request->WaitForCompletion();
    } else if (const std::optional<std::string> path = BundlePath(bundleName)) {
        bundle = engine::AssetBundle::LoadFromFile(*path, 0, AssetsObscureUtil::GetABOffset(bundleName));
    }
    // A null bundle is entered too, which also releases the asynchronous tasks waiting for it.
    EnterOpened(bundleName, bundle);
}

std::shared_ptr<LoadAssetbundleTask> AssetsMgr::FindOpening(const std::string& bundleName) const {
    const auto opening = std::find_if(mAssetbundleLoadTasks.begin(), mAssetbundleLoadTasks.end(), [&](const auto& o) {
        return !o->mbIsDone && o->mLoader && o->mLoader->mBundleName == bundleName;
    });
    return opening != mAssetbundleLoadTasks.end() ? *opening : nullptr;
}

// A request can be recorded in two places: in the polled opening, or in syncReqDict for the
// resident bundle. Null can also mean that an opening is listed but has not asked for its file
// yet; OpenOneSync then loads the file itself and EnterOpened ends that opening with it.
std::shared_ptr<engine::AssetBundleCreateRequest> AssetsMgr::OpenRequestOf(const std::string& bundleName) const {
    if (const std::shared_ptr<LoadAssetbundleTask> opening = FindOpening(bundleName); opening && opening->mAsync) {
        return opening->mAsync;
    }
    const auto recorded = syncReqDict.find(bundleName);
    return recorded != syncReqDict.end() ? recorded->second : nullptr;
}

void AssetsMgr::EnterOpened(const std::string& bundleName, engine::AssetBundle* bundle) {
    // Removing the record tells a suspended ReadResidentBundles that its request has been dealt
    // with.
    syncReqDict.erase(bundleName);
    // Only an entry with a live handle stops here; one with an empty handle may still be replaced.
    if (const auto open = mBundlesLoaded.find(bundleName); open != mBundlesLoaded.end() && open->second.mAsset) {
        return; // entered already; that handle stays
    }
    if (const std::shared_ptr<LoadAssetbundleTask> opening = FindOpening(bundleName)) {
        // The opening may not have asked for the file yet, so it is marked as having done so
        // before it is ended with this bundle.
        opening->mRequested = true;
        opening->Ending(*this, bundle);
        return;
    }
    // Without a polled opening, the task of the resident opening is used if there is one, else a
    // task with no request, so the bundle is entered and waiting tasks are released in the same
    // way.
    const auto entry = mCurLoadingBundleDic.find(bundleName);
    const std::shared_ptr<LoadTask> task =
        entry != mCurLoadingBundleDic.end() ? entry->second : std::make_shared<LoadTask>(bundleName);
    NotifyAssetbundleLoaded(task, nullptr, bundle);
}

// --- synchronous loading ---

engine::Object* AssetsMgr::LoadAssetSync(AssetType type, const std::string& pathName, const std::string& assetName) {
    if (assetName.empty()) {
        return nullptr;
    }
    // Null is the answer for each failure: no name, no mapping, a bundle that did not open, or an
    // asset of another class.
    const std::string bundleName = GetABName(JoinPath(pathName, assetName), type);
    if (bundleName.empty()) {
        DebugHelper::LogError(assetName + " 资源没有放入ab包");
        return nullptr;
    }
    OpenBundleSync(bundleName);
    const auto found = mBundlesLoaded.find(bundleName);
    engine::AssetBundle* bundle = found != mBundlesLoaded.end() ? found->second.mAsset.get() : nullptr;
    if (bundle == nullptr) {
        return nullptr;
    }
    // Completed by the same rule GetABName uses, so the name looked up in the mapping and the name
    // loaded agree.
    const std::string name = HasExtension(assetName) ? assetName : assetName + GetFileTypeExtention(type);
    return TakeAs(type, bundle->LoadAsset(JoinPath(pathName, name), FilterFor(type)));
}

std::vector<engine::Ref<engine::Object>> AssetsMgr::LoadABSync(const std::string& pathName,
                                                               const std::vector<std::string>& assetName) {
    // The bundle is found from the directory, not from the mapping, so all the names must lie in
    // that one bundle.
    const std::string bundleName = AssetsObscureUtil::GetABFileName(AssetsObscureUtil::GetDirectoryABName(pathName));
    OpenBundleSync(bundleName);
    const auto found = mBundlesLoaded.find(bundleName);
    engine::AssetBundle* bundle = found != mBundlesLoaded.end() ? found->second.mAsset.get() : nullptr;
    std::vector<engine::Ref<engine::Object>> out;
    if (!assetName.empty()) {
        for (const std::string& name : assetName) {
            // Each name keeps its place, with null where the bundle or the asset is missing. The
            // name goes to the bundle as given, with neither path nor extension added.
            out.emplace_back(bundle != nullptr ? bundle->LoadAsset(name) : nullptr);
        }
    } else if (bundle != nullptr) {
        for (engine::Object* asset : bundle->LoadAllAssets()) {
            out.emplace_back(asset);
        }
    }
    return out;
}

engine::Ref<engine::Shader> AssetsMgr::FindShader(const std::string&, const std::string& shaderPath) {
    const std::string fileName = AssetsObscureUtil::GetABFileName(AssetsObscureUtil::c_ShaderBundleName);
    // Nothing is opened here: until the shader bundle has been entered, by ReadResidentBundles or
    // another load, the result is null. The first parameter is not used.
    const auto found = mBundlesLoaded.find(fileName);
    if (found == mBundlesLoaded.end() || !found->second.mAsset) {
        return nullptr;
    }
    return found->second.mAsset->LoadAsset<engine::Shader>(shaderPath + ".shader");
}

engine::Object* AssetsMgr::GetAssetFromResource(const std::string& assetName) {
    return engine::Resources::Load(assetName);
}

// --- queries ---

void AssetsMgr::GetAssetBundleManifest(const std::string& fileName,
                                       engine::Ref<engine::AssetBundleManifest>& maniFest) {
    // With the manifest already held the argument is left as it was, and likewise when the file
    // cannot be opened, so callers have to test it.
    if (assetBundleManifest) {
        return;
    }
    const std::optional<std::string> path = BundlePath(fileName);
    engine::AssetBundle* bundle = path ? engine::AssetBundle::LoadFromFile(*path) : nullptr;
    if (bundle == nullptr) {
        return;
    }
    // The manifest outlives its bundle: unloading keeps the assets loaded from it.
    maniFest = bundle->LoadAsset<engine::AssetBundleManifest>("AssetBundleManifest");
    bundle->Unload(false);
}

std::string AssetsMgr::GetABName(const std::string& assetName, AssetType type) const {
    const std::string path = HasExtension(assetName) ? assetName : assetName + GetFileTypeExtention(type);
    // Parse stores its keys in lower case, so the path is lowered the same way: "UI/Icon" for a
    // Texture2D is looked up as "ui/icon.png". An empty result means that no bundle is mapped.
    const auto found = mAssetsMappingDict.find(internal::ToLowerAscii(path));
    return found != mAssetsMappingDict.end() ? found->second : std::string();
}

std::string AssetsMgr::GetFileTypeExtention(AssetType type) {
    if (type.Is<engine::GameObject>()) return ".prefab";
    // The one line where the list flag counts: a single text asset falls through and gets no
    // extension.
    if (type.isList && type.Is<engine::TextAsset>()) return ".bytes";
    if (type.Is<engine::AudioClip>()) return ".ogg";
    if (type.Is<engine::VideoClip>()) return ".mp4";
    if (type.Is<engine::Texture2D>()) return ".png";
    if (type.Is<engine::PlayableAsset>()) return ".playable";
    if (type.Is<engine::Material>()) return ".mat";
    if (type.Is<engine::Sprite>()) return ".png";
    if (type.Is<engine::RuntimeAnimatorController>()) return ".controller";
    // Shaders, animation clips and the other classes not listed get no extension, so their names
    // must bring their own.
    return {};
}

std::vector<std::string> AssetsMgr::GetDependenciesAssetBundle(const std::string& abName) const {
    // Before the manifest is read each bundle seems to have no dependencies and would be opened
    // without them, which is why InitDependenciesAsync has to finish first.
    const engine::AssetBundleManifest* manifest = assetBundleManifest.get();
    return manifest != nullptr ? manifest->GetAllDependencies(abName) : std::vector<std::string>{};
}

void AssetsMgr::Dispose() {
    for (auto& [name, bundle] : mBundlesLoaded) {
        bundle.Unload();
    }
    mBundlesLoaded.clear();
    // This bundle is not in mBundlesLoaded, so the loop above did not reach it.
    if (engine::AssetBundle* manifestBundle = mManifestBundle.get()) {
        manifestBundle->Unload(false);
    }
    mBundlesLoading.clear();
    mCurLoadingBundleDic.clear();
    mLoadTasks.clear();
    mLoadFinshedTask.clear();
    // Openings are disposed of before the list lets go of them.
    for (const auto& opening : mAssetbundleLoadTasks) {
        opening->Dispose();
    }
    mAssetbundleLoadTasks.clear();
    mLoadingCoroutineCount = 0;
    syncReqDict.clear();
    // From here on Update and AddLoadTask return at once. The queues are already empty and the
    // coroutines are stopped next, so requests still waiting get no report.
    mDisposed = true;
    StopAllCoroutines();
    SingletonComponent<AssetsMgr>::Dispose();
}

} // namespace rpg
