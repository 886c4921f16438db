// The vocabulary of a load request, shared by the resource cache and the bundle loader:
// its category and the three callback forms.
#pragma once

#include <any>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace rpg {

// Category of a load, passed through unchanged from the cache to the loader. A loader task
// of category AssetBundle only opens a bundle for others and carries no requests.
enum class ELoadType : int { OTHER = 0, UI = 1, ACTOR = 2, FX = 3, AssetBundle = 4 };

// Caller values handed back unchanged to a with-sequence callback.
using UserDatas = std::vector<std::any>;

// The result type T of a request is either one asset, `engine::Ref<K>`, or a list of one
// kind, `std::vector<engine::Ref<K>>`, where K is the engine's asset class (GameObject for
// template objects, TextAsset, Sprite, ...). A list holds null where an asset is missing.

// The caller's plain callback.
template <class T>
using ResourceLoadCallback =
    std::function<void(const T& result, const std::string& assetPath, const std::vector<std::string>& assetNames)>;

// The caller's callback with the request's sequence id and user data.
template <class T>
using ResourceLoadCallbackWithSeqId =
    std::function<void(const T& result, std::int64_t seqId, const std::string& assetPath, const UserDatas& userdatas,
                       const std::vector<std::string>& assetNames)>;

// The loader's report to the cache, once per bundle the request touched: the assets of that
// bundle and the names they were asked by.
template <class T>
using AssetCallbackWithParams = std::function<void(const T& result, std::int64_t seqId, const std::string& assetPath,
                                                   const std::vector<std::string>& assetNames)>;

} // namespace rpg
