// Asset bundles: files of our bundle format (BundleFormat.h), opened whole, from which assets
// load by name, one or all, synchronously or at the end of the frame.
#pragma once

#include "platform/engine/Asset.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/BundleFormat.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class AssetBundle;

// The dependencies between bundles, as the packer wrote them:
//   {"bundles": [{"name": "ui.qbx3d", "dependencies": ["shader.qbx3d"]}, ...]}
class AssetBundleManifest final : public Asset {
public:
    using Asset::Asset;
    // Null, logged, when the text is not a manifest.
    static AssetBundleManifest* Parse(const std::string& path, std::string text);

    [[nodiscard]] std::vector<std::string> GetAllAssetBundles() const;
    [[nodiscard]] std::vector<std::string> GetDirectDependencies(std::string_view bundleName) const;
    // Every bundle that must be open first, dependencies of dependencies included, nearest
    // first, each once; a cycle does not loop.
    [[nodiscard]] std::vector<std::string> GetAllDependencies(std::string_view bundleName) const;

private:
    std::vector<std::pair<std::string, std::vector<std::string>>> m_bundles;
};

namespace internal {
struct AssetBundleKey {
    explicit AssetBundleKey() = default;
};

// Which asset kinds a typed load of T may return.
template <class T> bool KindFits(AssetKind kind) {
    if constexpr (std::is_same_v<T, GameObject>)
        return kind == AssetKind::Prefab;
    else if constexpr (std::is_same_v<T, TextAsset>)
        return kind == AssetKind::Text;
    else if constexpr (std::is_same_v<T, AssetBundleManifest>)
        return kind == AssetKind::Manifest;
    else if constexpr (requires { T::kKind; })
        return kind == T::kKind;
    else if constexpr (std::is_same_v<T, Object>)
        return kind != AssetKind::Scene;
    else
        return kind != AssetKind::Scene && kind != AssetKind::Prefab;
}
using KindFilter = bool (*)(AssetKind);
} // namespace internal

class AssetBundleRequest final : public AsyncOperation {
public:
    AssetBundleRequest(Ref<AssetBundle> bundle, std::string name, bool all, internal::KindFilter filter);
    // The loaded asset (the first one for a load of all); null until done, or when missing.
    [[nodiscard]] Object* asset() const noexcept { return m_assets.empty() ? nullptr : m_assets.front().get(); }
    [[nodiscard]] std::vector<Object*> allAssets() const;

protected:
    bool Advance() override;

private:
    Ref<AssetBundle> m_bundle;
    std::string m_name;
    bool m_all;
    internal::KindFilter m_filter;
    std::vector<Ref<Object>> m_assets;
};

class AssetBundleCreateRequest final : public AsyncOperation {
public:
    AssetBundleCreateRequest(std::string path, std::uint32_t crc, std::uint64_t offset);
    // Null until done, and when the file could not be opened.
    [[nodiscard]] AssetBundle* assetBundle() const noexcept { return m_bundle.get(); }
    // Opens the bundle now when the request has not completed yet, as a blocking read of the
    // result would, and completes the request; the bundle, or null when it could not be opened.
    AssetBundle* WaitForCompletion();

protected:
    bool Advance() override;

private:
    std::string m_path;
    std::uint32_t m_crc;
    std::uint64_t m_offset;
    Ref<AssetBundle> m_bundle;
};

class AssetBundle final : public Object {
public:
    AssetBundle(internal::AssetBundleKey, std::string path, std::uint64_t offset, std::vector<std::uint8_t> file,
                std::vector<BundleEntry> entries);

    // `path` may be a plain path, "file://..." or "jar:file://<data path>!/...". The bundle
    // starts `offset` bytes into the file. A non-zero crc must match the bundle's CRC-32.
    // Null, logged, when the file is missing or malformed, or already open at that offset.
    static AssetBundle* LoadFromFile(std::string_view path, std::uint32_t crc = 0, std::uint64_t offset = 0);
    // Opens at the end of the frame.
    static std::shared_ptr<AssetBundleCreateRequest> LoadFromFileAsync(std::string_view path, std::uint32_t crc = 0,
                                                                       std::uint64_t offset = 0);
    [[nodiscard]] static std::vector<AssetBundle*> GetAllLoadedAssetBundles();
    static void UnloadAllAssetBundles(bool unloadAllObjects);

    [[nodiscard]] const std::string& path() const noexcept { return m_path; }
    [[nodiscard]] std::uint64_t offset() const noexcept { return m_offset; }
    [[nodiscard]] const std::vector<BundleEntry>& entries() const noexcept { return m_entries; }

    // Names match the full asset path with or without its extension, the file name, or the
    // file name without extension, without regard to case.
    [[nodiscard]] bool Contains(std::string_view name) const;
    [[nodiscard]] std::vector<std::string> GetAllAssetNames() const; // scenes excepted
    [[nodiscard]] std::vector<std::string> GetAllScenePaths() const;
    [[nodiscard]] bool isStreamedSceneAssetBundle() const;

    // A name loads once; later loads return the same object until it is destroyed.
    Object* LoadAsset(std::string_view name) { return LoadAsset(name, &internal::KindFits<Object>); }
    template <class T> T* LoadAsset(std::string_view name) {
        return dynamic_cast<T*>(LoadAsset(name, &internal::KindFits<T>));
    }
    std::vector<Object*> LoadAllAssets() { return LoadAllAssets(&internal::KindFits<Object>); }
    template <class T> std::vector<T*> LoadAllAssets() {
        std::vector<T*> out;
        for (Object* object : LoadAllAssets(&internal::KindFits<T>))
            if (T* typed = dynamic_cast<T*>(object)) out.push_back(typed);
        return out;
    }
    std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name) {
        return StartRequest(name, false, &internal::KindFits<Object>);
    }
    template <class T> std::shared_ptr<AssetBundleRequest> LoadAssetAsync(std::string_view name) {
        return StartRequest(name, false, &internal::KindFits<T>);
    }
    std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync() {
        return StartRequest({}, true, &internal::KindFits<Object>);
    }
    template <class T> std::shared_ptr<AssetBundleRequest> LoadAllAssetsAsync() {
        return StartRequest({}, true, &internal::KindFits<T>);
    }

    // Closes the bundle; with true, the assets loaded from it are destroyed too.
    void Unload(bool unloadAllLoadedObjects);

    // The text of a scene entry, by scene name (file name without extension) or path.
    [[nodiscard]] std::optional<std::string> SceneText(std::string_view sceneName, std::string* scenePath) const;

    Object* LoadAsset(std::string_view name, internal::KindFilter filter);
    std::vector<Object*> LoadAllAssets(internal::KindFilter filter);

    // The assets loaded from it: an open bundle keeps them in use.
    void VisitReferences(const std::function<void(Object*)>& visit) const override;

protected:
    void DestroyNow() override;

private:
    std::shared_ptr<AssetBundleRequest> StartRequest(std::string_view name, bool all, internal::KindFilter filter);
    [[nodiscard]] int FindEntry(std::string_view name, internal::KindFilter filter) const;
    Object* LoadEntry(std::size_t index);
    [[nodiscard]] std::string Payload(const BundleEntry& entry) const;

    std::string m_path;
    std::uint64_t m_offset;
    std::vector<std::uint8_t> m_file;
    std::vector<BundleEntry> m_entries;
    std::vector<Ref<Object>> m_loaded; // by entry
};

namespace internal {
// Every open bundle's scene of that name; nothing when no open bundle has one.
std::optional<std::string> FindBundledScene(std::string_view sceneName, std::string* scenePath);
// An asset of an open bundle by its full path; null when no open bundle holds it.
Object* LoadBundledAssetAtPath(std::string_view assetPath);
void ResetBundles();
} // namespace internal

} // namespace engine
