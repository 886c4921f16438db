/*
 * Stores loaded assets by path and name, tracks pending requests and pools instances of template
 * objects. The request templates in the header call into these parts: a request is filed by
 * AddLoading, its arrivals are stored by AddLoadedResource, and RemoveLoadingCb retires it after
 * the callback. loadedResourceDict, loadedResources and loadedPathCountDict describe the same
 * entries and must change together, which AddLoadedResource and EraseEntry take care of. Recycled
 * instances wait in assetsPool, and the getters that may load turn to the asset cache and the
 * loader when a pool has nothing to give.
 */
#include "resources/ResourceMgr.h"

#include "foundation/ConfigMgr.h"
#include "foundation/FileUtils.h"
#include "foundation/SingletonComponent.h"
#include "ui/UIMgr.h"

#include "platform/engine/Vector3.h"

#include <algorithm>
#include <iterator>

namespace rpg {

namespace {

// A fresh instance of a template taken from a load: at the origin of its parent, unscaled,
// named after the asset.
engine::Ref<engine::GameObject> NewInstance(const engine::Ref<engine::GameObject>& templ, const std::string& name) {
    // A failed load arrives as a null template and leaves as a null instance, so the taker is
    // still told.
    if (templ == nullptr) {
        return {};
    }
    engine::GameObject* instance = engine::Object::Instantiate(templ.get());
    if (instance == nullptr) {
        return {};
    }
    instance->transform()->set_localPosition(engine::Vector3::zero());
    instance->transform()->set_localScale(engine::Vector3::one());
    instance->set_name(name);
    return instance;
}

void AppendUnique(std::vector<std::string>& list, const std::string& item) {
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

} // namespace

void ResourceMgr::LoadLuaAsset(ResourceLoadCallback<std::vector<engine::Ref<engine::TextAsset>>> cb,
                               const std::string& pathName) {
    // Skips the cache check LoadDirAsset makes, so a few text assets already cached under this
    // path cannot stand in for the whole directory.
    RequestDirectory<std::vector<engine::Ref<engine::TextAsset>>>(std::move(cb), pathName, ELoadType::OTHER);
}

std::vector<engine::Ref<engine::Object>> ResourceMgr::LoadABSync(const std::string& pathName,
                                                                 const std::vector<std::string>& assetNames) {
    return AssetsMgr::Instance()->LoadABSync(pathName, assetNames);
}

engine::Ref<engine::Object> ResourceMgr::FindAssetByPathAndName(const std::string& pathName,
                                                                const std::string& assetName) const {
    // A key can be present while its asset has been destroyed. The returned reference is then
    // null, so callers test the result and not the presence of the key.
    const auto entry = loadedResourceDict.find(AssetKey{pathName, assetName});
    return entry == loadedResourceDict.end() ? engine::Ref<engine::Object>() : loadedResources[entry->second].asset;
}

engine::Ref<engine::Sprite> ResourceMgr::FindSpriteByPathAndName(const std::string& pathName,
                                                                 const std::string& assetName) const {
    return FindAssetByPathAndName<engine::Sprite>(pathName, assetName);
}

engine::Ref<engine::Object> ResourceMgr::GetAsset(const std::string& assetPath, const std::string& assetName) const {
    if (assetName.empty()) {
        return {};
    }
    return FindAssetByPathAndName(assetPath, assetName);
}

bool ResourceMgr::HasAsset(const std::string& path, const std::string& assetName) const {
    return !assetName.empty() && FindAssetByPathAndName(path, assetName) != nullptr;
}

bool ResourceMgr::ExistAssets(const std::string& path, const std::vector<std::string>& assetNames) const {
    // all_of is true for an empty list, so without this check a request naming nothing would count
    // as cached.
    if (assetNames.empty()) {
        return false;
    }
    // One missing or destroyed asset makes the whole answer false, and Request then sends all the
    // names to the loader.
    return std::all_of(assetNames.begin(), assetNames.end(),
                       [&](const std::string& name) { return FindAssetByPathAndName(path, name) != nullptr; });
}

bool ResourceMgr::ExistAssetPath(const std::string& path) const {
    return !path.empty() && loadedPathCountDict.contains(path);
}

void ResourceMgr::AddLoadedResource(const std::string& path, const std::string& name,
                                    engine::Ref<engine::Object> asset) {
    if (asset == nullptr) {
        DebugHelper::LogWarning("AddLoadedResource: asset is null for path=" + path + ", name=" + name);
        return;
    }
    // The size before the insertion is the place the new entry gets from push_back below: with
    // three entries held, the key maps to 3 and the entry lands at index 3.
    const auto [entry, added] = loadedResourceDict.try_emplace(AssetKey{path, name}, loadedResources.size());
    if (!added) {
        // A stale entry would otherwise hide every later arrival of its key.
        ResourceInfo& held = loadedResources[entry->second];
        // A live asset stays and the newcomer is dropped. A replacement leaves the path count
        // alone, because the entry was counted when it was first added.
        if (held.asset == nullptr) {
            held.Dispose();
            held.asset = std::move(asset);
        }
        return;
    }
    // Entries without a path are not counted; EraseEntry makes the same exception, which keeps the
    // counts balanced.
    if (!path.empty()) {
        ++loadedPathCountDict[path];
    }
    loadedResources.push_back(ResourceInfo{path, name, std::move(asset)});
}

void ResourceMgr::RemoveLoadedResource(const std::string& path, const std::string& assetName) {
    const auto entry = loadedResourceDict.find(AssetKey{path, assetName});
    if (entry != loadedResourceDict.end()) {
        EraseEntry(entry->second);
    }
}

// Fills the gap with the last entry, so removal costs the same wherever it happens. Erasing index
// 1 of four moves entry 3 to place 1, points its key at 1 and drops the last place. Entry order is
// not kept, and pointers to the erased or moved entry no longer hold.
void ResourceMgr::EraseEntry(std::size_t index) {
    ResourceInfo& info = loadedResources[index];
    info.Dispose();
    // Must come before the move below, which overwrites the path and name this key is built from.
    loadedResourceDict.erase(AssetKey{info.path, info.name});
    if (!info.path.empty()) {
        const auto count = loadedPathCountDict.find(info.path);
        // A path whose count reaches zero loses its key, since ExistAssetPath tests only whether
        // the key is there.
        if (count != loadedPathCountDict.end() && --count->second <= 0) {
            loadedPathCountDict.erase(count);
        }
    }
    // When the entry is itself the last, the assignment inside would put back the key that was
    // just erased, pointing past the end.
    if (index + 1 != loadedResources.size()) {
        info = std::move(loadedResources.back());
        loadedResourceDict[AssetKey{info.path, info.name}] = index;
    }
    loadedResources.pop_back();
}

void ResourceMgr::ClearNullResource() {
    // From the back, so that the entry moved into an emptied place has been looked at.
    for (std::size_t i = loadedResources.size(); i-- > 0;) {
        if (loadedResources[i].asset == nullptr) {
            EraseEntry(i);
        }
    }
}

void ResourceMgr::ClearAllResource() {
    // Walks backwards because EraseEntry pulls in the last entry. With four entries, erasing index
    // 1 brings in entry 3, which was already found resident and needs no second look.
    for (std::size_t i = loadedResources.size(); i-- > 0;) {
        if (!IsResidentRes(loadedResources[i].path, loadedResources[i].name)) {
            EraseEntry(i);
        }
    }
    CleanGOPool();
}

void ResourceMgr::RemoveLoadingCb(std::int64_t seqId) {
    const auto record = FindLoadingPlace(seqId);
    // An unknown id does nothing. Request and the arrival handlers rely on this: they call here
    // after the callback, which may already have cancelled the same request.
    if (record == loadingResources.end()) {
        return;
    }
    // This copy keeps the record alive after it leaves the list, so it can still be disposed at
    // the end. Leaving the list first means that a lookup of the id from then on finds nothing.
    const std::shared_ptr<LoadingResourceInfo> info = *record;
    loadingResources.erase(record);
    if (AssetsMgr::HasInstance()) {
        AssetsMgr::Instance()->CancelLoadAsset(seqId);
    }
    info->Dispose();
}

// The pointer is borrowed from the pending list and holds only while the request is pending; do
// not keep it across a callback or a cancellation.
const LoadingResourceInfo* ResourceMgr::FindLoadingResourceInfoBySeqId(std::int64_t seqId) const {
    return FindLoading(seqId).get();
}

std::shared_ptr<LoadingResourceInfo> ResourceMgr::FindLoading(std::int64_t seqId) const {
    const auto record = FindLoadingPlace(seqId);
    return record == loadingResources.end() ? nullptr : *record;
}

std::vector<std::shared_ptr<LoadingResourceInfo>>::const_iterator
ResourceMgr::FindLoadingPlace(std::int64_t seqId) const {
    // The binary search needs ids in rising order, which AddLoading provides by appending and
    // erasing does not disturb. Among ids 3, 5 and 9, a search for 6 stops at 9, so the id is
    // compared again before the place is returned.
    const auto record = std::lower_bound(loadingResources.begin(), loadingResources.end(), seqId,
                                         [](const auto& info, std::int64_t id) { return info->mSeqId < id; });
    return record != loadingResources.end() && (*record)->mSeqId == seqId ? record : loadingResources.end();
}

std::int64_t ResourceMgr::AddLoading(LoadingResourceInfo info) {
    // Counting up before use makes the first id 1 and leaves 0 free to mean that a request was
    // answered or refused inside the call.
    info.mSeqId = ++loadingSeqId;
    loadingResources.push_back(std::make_shared<LoadingResourceInfo>(std::move(info)));
    return loadingResources.back()->mSeqId;
}

// Reached when a report comes in for a request that is no longer pending. OnArrival has stored the
// assets by then, so a cancelled request can still fill the cache; directory results are not
// stored.
void ResourceMgr::LogCancelledReport(std::int64_t seqId, int loadingCnt) {
    DebugHelper::Log("Load " + std::to_string(seqId) + " Failed LoadingCnt:" + std::to_string(loadingCnt));
}

// Null stands for a thrown value that is not a std::exception and so has no message to log.
void ResourceMgr::LogCallbackFailure(const std::exception* failure) {
    if (failure != nullptr) {
        DebugHelper::LogException(*failure);
    } else {
        DebugHelper::LogError("ResourceMgr: a load callback failed");
    }
}

// Scans the whole cache. The pointers lead into loadedResources and hold only until an entry is
// added or erased, so BuildAnswer uses them up before the callback runs.
std::vector<const ResourceInfo*> ResourceMgr::EntriesOfPath(const std::string& path) const {
    std::vector<const ResourceInfo*> entries;
    for (const ResourceInfo& info : loadedResources) {
        if (info.path == path) {
            entries.push_back(&info);
        }
    }
    // Storage order changes with every removal from the middle, so sorting by name gives directory
    // answers a stable order.
    std::sort(entries.begin(), entries.end(),
              [](const ResourceInfo* a, const ResourceInfo* b) { return a->name < b->name; });
    return entries;
}

bool ResourceMgr::IsResidentRes(const std::string& assetPath, const std::string& assetName) const {
    return IsResidentRes(assetPath + "/" + assetName);
}

bool ResourceMgr::IsResidentRes(const std::string& assetFullPath) const {
    if (std::find(mResidentResList.begin(), mResidentResList.end(), assetFullPath) != mResidentResList.end()) {
        return true;
    }
    std::string parent;
    // Only the immediate parent counts: with "a/b" listed, "a/b/c" is resident but "a/b/c/d" is
    // not.
    return FileUtils::ExtractParent(assetFullPath, parent) && !parent.empty() &&
           std::find(mResidentDirList.begin(), mResidentDirList.end(), parent) != mResidentDirList.end();
}

void ResourceMgr::SetResidentResList(const std::vector<std::string>& dirs, const std::vector<std::string>& assets) {
    mResidentDirList.clear();
    mResidentResList.clear();
    for (const std::string& dir : dirs) {
        AppendUnique(mResidentDirList, dir);
    }
    for (const std::string& asset : assets) {
        AppendUnique(mResidentResList, asset);
    }
}

void ResourceMgr::ReadResidentResCfg() {
    // Emptied before the early returns, so a failed read leaves no entries from an earlier one.
    mResidentDirList.clear();
    mResidentResList.clear();
    if (!ConfigMgr::HasInstance()) {
        return;
    }
    const ConfigMgr::Table table = ConfigMgr::Instance().getTable(Config::ResidentResCfg);
    if (table == nullptr) {
        return;
    }
    for (std::size_t i = 0; i < table->RowCount(); ++i) {
        const ConfigRow row = table->RowAt(i);
        if (!ParseConfigInt(row.Id())) {
            continue; // the key line, or a row without a numeric id
        }
        const std::string name(row.TryGetValue("name").value_or(std::string_view()));
        const std::optional<std::string_view> typeCell = row.TryGetValue("type");
        // A missing or non-numeric type becomes 0 and the row is skipped below. A type above 2
        // passes that check but matches neither branch, so it adds nothing either.
        const std::int32_t type = typeCell ? ParseConfigInt(*typeCell).value_or(0) : 0;
        if (type <= 0 || name.empty()) {
            continue;
        }
        if (type == 2) {
            AppendUnique(mResidentResList, name);
        } else if (type == 1) {
            AppendUnique(mResidentDirList, name);
        }
    }
}

engine::Transform* ResourceMgr::PoolNode() {
    // Also true once the root has been destroyed, so the next use builds a new one.
    if (mPoolGo == nullptr) {
        engine::GameObject* root = engine::GameObject::Create("PoolRoot");
        if (engine::GameObject* owner = internal::RootGameObject()) {
            root->transform()->SetParent(owner->transform(), true);
        }
        // An inactive parent hides the instances beneath it without touching their own active
        // flag, which is why RecycleGO need not deactivate them.
        root->SetActive(false);
        mPoolGo = root;
    }
    return mPoolGo->transform();
}

std::int64_t ResourceMgr::GetGOFromPool(const std::string& assetsPath, const std::string& assetsName,
                                        PoolAction action) {
    if (!action || assetsName.empty()) {
        return 0;
    }
    // RecycleUnder never pools an instance without a path, so there is nothing to look for when
    // the path is empty.
    if (!assetsPath.empty()) {
        if (const engine::Ref<engine::GameObject> pooled = TakeFromPool(assetsPath, assetsName)) {
            // Caught as on the load route, so a failing action is logged the same either way.
            try {
                action(pooled);
            } catch (const std::exception& e) {
                LogCallbackFailure(&e);
            } catch (...) {
                LogCallbackFailure(nullptr);
            }
            return 0;
        }
    }
    // The template may already be cached; the action then runs inside this call and the result is
    // 0, just as for a pooled instance. A missing template reaches the action as null.
    return LoadAsset<engine::Ref<engine::GameObject>>(
        [action = std::move(action), assetsName](const engine::Ref<engine::GameObject>& templ, const std::string&,
                                                 const std::vector<std::string>&) {
            action(NewInstance(templ, assetsName));
        },
        assetsPath, {assetsName});
}

std::int64_t ResourceMgr::GetGoesFromPool(const std::string& assetsPath, const std::vector<std::string>& assetsNames,
                                          ResourceLoadCallback<Instances> cb) {
    if (!cb || assetsPath.empty() || assetsNames.empty()) {
        return 0;
    }
    // Taking is all or nothing. For three names whose second pool is empty, one instance is taken,
    // the loop stops, that instance goes back, and all three are made from templates.
    if (assetsPool.contains(assetsPath)) {
        Instances taken;
        taken.reserve(assetsNames.size());
        for (const std::string& name : assetsNames) {
            engine::Ref<engine::GameObject> pooled = TakeFromPool(assetsPath, name);
            if (pooled == nullptr) {
                break;
            }
            taken.push_back(std::move(pooled));
        }
        if (taken.size() == assetsNames.size()) {
            // Goes through Answer instead of calling cb directly, so a throwing callback is logged
            // and does not reach the caller.
            Answer<Instances>(Callback<Instances>{std::move(cb), {}}, taken, assetsPath, assetsNames, 0, {});
            return 0;
        }
        for (std::size_t i = 0; i < taken.size(); ++i) {
            // Instances were taken in name order up to the first miss, so index i names the pool
            // each one came from.
            RecycleGO(assetsPath, assetsNames[i], taken[i].get());
        }
    }
    return LoadAsset<Instances>(
        [cb = std::move(cb)](const Instances& templates, const std::string& path,
                             const std::vector<std::string>& names) {
            Instances instances;
            instances.reserve(templates.size());
            // There is one place per name, null where a template is missing, but the list is empty
            // when the loader expects no reports; hence the loop follows its size and not that of
            // the names.
            for (std::size_t i = 0; i < templates.size(); ++i) {
                instances.push_back(NewInstance(templates[i], i < names.size() ? names[i] : std::string()));
            }
            cb(instances, path, names);
        },
        assetsPath, assetsNames);
}

engine::Ref<engine::GameObject> ResourceMgr::GetGoFromPool(const std::string& assetPath, const std::string& assetName) {
    if (assetName.empty()) {
        return {};
    }
    if (!assetPath.empty()) {
        if (engine::Ref<engine::GameObject> pooled = TakeFromPool(assetPath, assetName)) {
            return pooled;
        }
    }
    // Goes through the asset cache, so after the first successful load later calls only copy the
    // template while its entry lives.
    const engine::Ref<engine::GameObject> templ = LoadAssetSync<engine::GameObject>(assetPath, assetName);
    if (templ == nullptr) {
        return {};
    }
    return engine::Object::Instantiate(templ.get());
}

engine::Ref<engine::GameObject> ResourceMgr::GetUIGoFromPool(const std::string& assetPath,
                                                             const std::string& assetName) {
    if (assetPath.empty() || assetName.empty()) {
        return {};
    }
    return TakeFromPool(assetPath, assetName);
}

void ResourceMgr::SetGoPoolMaxCacheNum(const std::string& assetPath, const std::string& assetName, std::int32_t num) {
    if (assetPath.empty() || assetName.empty()) {
        return;
    }
    // Creates the pool when needed, so a limit can be set before anything has been recycled.
    PoolOf(assetPath, assetName).SetMaxCacheNum(num);
}

void ResourceMgr::RecycleGO(const std::string& assetPath, const std::string& assetName, engine::GameObject* go) {
    RecycleUnder(assetPath, assetName, go, nullptr, false);
}

void ResourceMgr::RecycleUIGO(const std::string& assetPath, const std::string& assetName, engine::GameObject* go) {
    engine::Transform* uiRoot = UIMgr::HasInstance() ? UIMgr::instance()->UIRootTrans() : nullptr;
    RecycleUnder(assetPath, assetName, go, uiRoot, true);
}

void ResourceMgr::RecycleUnder(const std::string& assetPath, const std::string& assetName, engine::GameObject* go,
                               engine::Transform* parent, bool deactivate) {
    if (go == nullptr) {
        return;
    }
    // No pool lookup could ever hand out such an instance again, so it is destroyed instead of
    // kept.
    if (assetPath.empty() || assetName.empty()) {
        engine::Object::Destroy(go);
        return;
    }
    // In two pools, or twice in one, it would go to two takers.
    if (IsPooled(go)) {
        return;
    }
    GameObjectPool& pool = PoolOf(assetPath, assetName);
    // Without a UI root a UI instance waits under the pool root, still hidden.
    go->transform()->SetParent(parent != nullptr ? parent : PoolNode(), true);
    // A UI instance is switched off itself, so hiding it does not depend on the UI root being
    // inactive.
    if (deactivate) {
        go->SetActive(false);
    }
    // Comes last because a full pool destroys the instance; go must not be touched afterwards.
    pool.Recycle(go);
}

void ResourceMgr::CleanGOPool() {
    for (auto& [path, group] : assetsPool) {
        for (auto& [name, pool] : group) {
            pool.Dispose();
        }
    }
    // Dropping the pools also forgets the limits set by SetGoPoolMaxCacheNum, so they have to be
    // set again.
    assetsPool.clear();
}

engine::Ref<engine::GameObject> ResourceMgr::TakeFromPool(const std::string& path, const std::string& name) {
    // Uses find and not PoolOf, so asking for a path that never pooled anything leaves no empty
    // group behind.
    const auto group = assetsPool.find(path);
    if (group == assetsPool.end()) {
        return {};
    }
    return group->second[name].Spawn();
}

// Looks through every pool until it finds the instance, because the path and name given on return
// may differ from those it already waits under.
bool ResourceMgr::IsPooled(const engine::GameObject* go) const {
    return std::any_of(assetsPool.begin(), assetsPool.end(), [go](const auto& group) {
        return std::any_of(group.second.begin(), group.second.end(),
                           [go](const auto& named) { return named.second.Contains(go); });
    });
}

ResourceMgr::GameObjectPool& ResourceMgr::PoolOf(const std::string& path, const std::string& name) {
    return assetsPool[path][name];
}

engine::Ref<engine::Shader> ResourceMgr::FindShader(const std::string& shaderName, const std::string& shaderPath) {
    // Goes straight to the loader and adds no cache entry, so ClearAllResource has nothing to drop
    // for a shader found this way.
    return AssetsMgr::Instance()->FindShader(shaderName, shaderPath);
}

} // namespace rpg
