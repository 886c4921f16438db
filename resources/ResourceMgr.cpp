#include "resources/ResourceMgr.h"

#include <algorithm>
#include <iterator>

namespace rpg {

namespace {

// The text before the last "/", backslashes counting as "/"; empty when there is none.
std::string ParentOf(std::string path)
{
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

void AppendUnique(std::vector<std::string>& list, const std::string& item)
{
    if (std::find(list.begin(), list.end(), item) == list.end()) {
        list.push_back(item);
    }
}

} // namespace

void ResourceMgr::LoadLuaAsset(ResourceLoadCallback<std::vector<engine::Ref<engine::TextAsset>>> cb,
                               const std::string& pathName)
{
    RequestDirectory<std::vector<engine::Ref<engine::TextAsset>>>(std::move(cb), pathName, ELoadType::OTHER);
}

std::vector<engine::Ref<engine::Object>> ResourceMgr::LoadABSync(const std::string& pathName,
                                                                 const std::vector<std::string>& assetNames)
{
    return AssetsMgr::Instance()->LoadABSync(pathName, assetNames);
}

engine::Ref<engine::Object> ResourceMgr::FindAssetByPathAndName(const std::string& pathName,
                                                                const std::string& assetName) const
{
    const auto entry = loadedResourceDict.find(AssetKey{pathName, assetName});
    return entry == loadedResourceDict.end() ? engine::Ref<engine::Object>() : loadedResources[entry->second].asset;
}

engine::Ref<engine::Sprite> ResourceMgr::FindSpriteByPathAndName(const std::string& pathName,
                                                                 const std::string& assetName) const
{
    return FindAssetByPathAndName<engine::Sprite>(pathName, assetName);
}

engine::Ref<engine::Object> ResourceMgr::GetAsset(const std::string& assetPath, const std::string& assetName) const
{
    if (assetName.empty()) {
        return {};
    }
    return FindAssetByPathAndName(assetPath, assetName);
}

bool ResourceMgr::HasAsset(const std::string& path, const std::string& assetName) const
{
    return !assetName.empty() && FindAssetByPathAndName(path, assetName) != nullptr;
}

bool ResourceMgr::ExistAssets(const std::string& path, const std::vector<std::string>& assetNames) const
{
    if (assetNames.empty()) {
        return false;
    }
    return std::all_of(assetNames.begin(), assetNames.end(), [&](const std::string& name) {
        return FindAssetByPathAndName(path, name) != nullptr;
    });
}

bool ResourceMgr::ExistAssetPath(const std::string& path) const
{
    return !path.empty() && loadedPathCountDict.contains(path);
}

void ResourceMgr::AddLoadedResource(const std::string& path, const std::string& name,
                                    engine::Ref<engine::Object> asset)
{
    if (asset == nullptr) {
        DebugHelper::LogWarning("AddLoadedResource: asset is null for path=" + path + ", name=" + name);
        return;
    }
    const auto [entry, added] = loadedResourceDict.try_emplace(AssetKey{path, name}, loadedResources.size());
    if (!added) {
        // A stale entry would otherwise hide every later arrival of its key.
        ResourceInfo& held = loadedResources[entry->second];
        if (held.asset == nullptr) {
            held.Dispose();
            held.asset = std::move(asset);
        }
        return;
    }
    if (!path.empty()) {
        ++loadedPathCountDict[path];
    }
    loadedResources.push_back(ResourceInfo{path, name, std::move(asset)});
}

void ResourceMgr::RemoveLoadedResource(const std::string& path, const std::string& assetName)
{
    const auto entry = loadedResourceDict.find(AssetKey{path, assetName});
    if (entry != loadedResourceDict.end()) {
        EraseEntry(entry->second);
    }
}

void ResourceMgr::EraseEntry(std::size_t index)
{
    ResourceInfo& info = loadedResources[index];
    info.Dispose();
    loadedResourceDict.erase(AssetKey{info.path, info.name});
    if (!info.path.empty()) {
        const auto count = loadedPathCountDict.find(info.path);
        if (count != loadedPathCountDict.end() && --count->second <= 0) {
            loadedPathCountDict.erase(count);
        }
    }
    if (index + 1 != loadedResources.size()) {
        info = std::move(loadedResources.back());
        loadedResourceDict[AssetKey{info.path, info.name}] = index;
    }
    loadedResources.pop_back();
}

void ResourceMgr::ClearNullResource()
{
    // From the back, so that the entry moved into an emptied place has been looked at.
    for (std::size_t i = loadedResources.size(); i-- > 0;) {
        if (loadedResources[i].asset == nullptr) {
            EraseEntry(i);
        }
    }
}

void ResourceMgr::ClearAllResource()
{
    for (std::size_t i = loadedResources.size(); i-- > 0;) {
        if (!IsResidentRes(loadedResources[i].path, loadedResources[i].name)) {
            EraseEntry(i);
        }
    }
}

void ResourceMgr::RemoveLoadingCb(std::int64_t seqId)
{
    const auto record = FindLoadingPlace(seqId);
    if (record == loadingResources.end()) {
        return;
    }
    const std::shared_ptr<LoadingResourceInfo> info = *record;
    loadingResources.erase(record);
    if (AssetsMgr::HasInstance()) {
        AssetsMgr::Instance()->CancelLoadAsset(seqId);
    }
    info->Dispose();
}

const LoadingResourceInfo* ResourceMgr::FindLoadingResourceInfoBySeqId(std::int64_t seqId) const
{
    return FindLoading(seqId).get();
}

std::shared_ptr<LoadingResourceInfo> ResourceMgr::FindLoading(std::int64_t seqId) const
{
    const auto record = FindLoadingPlace(seqId);
    return record == loadingResources.end() ? nullptr : *record;
}

std::vector<std::shared_ptr<LoadingResourceInfo>>::const_iterator ResourceMgr::FindLoadingPlace(
    std::int64_t seqId) const
{
    const auto record = std::lower_bound(loadingResources.begin(), loadingResources.end(), seqId,
                                         [](const auto& info, std::int64_t id) { return info->mSeqId < id; });
    return record != loadingResources.end() && (*record)->mSeqId == seqId ? record : loadingResources.end();
}

std::int64_t ResourceMgr::AddLoading(LoadingResourceInfo info)
{
    info.mSeqId = ++loadingSeqId;
    loadingResources.push_back(std::make_shared<LoadingResourceInfo>(std::move(info)));
    return loadingResources.back()->mSeqId;
}

void ResourceMgr::LogCancelledReport(std::int64_t seqId, int loadingCnt)
{
    DebugHelper::Log("Load " + std::to_string(seqId) + " Failed LoadingCnt:" + std::to_string(loadingCnt));
}

void ResourceMgr::LogCallbackFailure(const std::exception* failure)
{
    if (failure != nullptr) {
        DebugHelper::LogException(*failure);
    } else {
        DebugHelper::LogError("ResourceMgr: a load callback failed");
    }
}

std::vector<const ResourceInfo*> ResourceMgr::EntriesOfPath(const std::string& path) const
{
    std::vector<const ResourceInfo*> entries;
    for (const ResourceInfo& info : loadedResources) {
        if (info.path == path) {
            entries.push_back(&info);
        }
    }
    std::sort(entries.begin(), entries.end(),
              [](const ResourceInfo* a, const ResourceInfo* b) { return a->name < b->name; });
    return entries;
}

bool ResourceMgr::IsResidentRes(const std::string& assetPath, const std::string& assetName) const
{
    return IsResidentRes(assetPath + "/" + assetName);
}

bool ResourceMgr::IsResidentRes(const std::string& assetFullPath) const
{
    if (std::find(mResidentResList.begin(), mResidentResList.end(), assetFullPath) != mResidentResList.end()) {
        return true;
    }
    const std::string parent = ParentOf(assetFullPath);
    return !parent.empty() &&
           std::find(mResidentDirList.begin(), mResidentDirList.end(), parent) != mResidentDirList.end();
}

void ResourceMgr::SetResidentResList(const std::vector<std::string>& dirs, const std::vector<std::string>& assets)
{
    mResidentDirList.clear();
    mResidentResList.clear();
    for (const std::string& dir : dirs) {
        AppendUnique(mResidentDirList, dir);
    }
    for (const std::string& asset : assets) {
        AppendUnique(mResidentResList, asset);
    }
}

engine::Ref<engine::Shader> ResourceMgr::FindShader(const std::string& shaderName, const std::string& shaderPath)
{
    return AssetsMgr::Instance()->FindShader(shaderName, shaderPath);
}

} // namespace rpg
