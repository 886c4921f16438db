// Loaded assets. A prefab loads as a template game object (GameObject::isPrefabAsset);
// every other kind is an Asset.
#pragma once

#include "platform/engine/Object.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

namespace engine {

// Numbered as they are stored in bundle files: never renumber.
enum class AssetKind : std::uint8_t {
    Text = 0, // text or bytes
    Prefab = 1,
    Scene = 2,
    AudioClip = 3,
    Texture = 4,
    Sprite = 5,
    Material = 6,
    Shader = 7,
    AnimatorController = 8,
    AnimationClip = 9,
    Timeline = 10,
    VideoClip = 11,
    DataObject = 12,
    Manifest = 13, // the dependencies between bundles
};
inline constexpr int kAssetKindCount = 14;

[[nodiscard]] std::string_view AssetKindName(AssetKind kind) noexcept;
[[nodiscard]] std::optional<AssetKind> AssetKindFromName(std::string_view name) noexcept;
// The kind a source file of that extension packs as (".prefab", ".scene", ".png", ...);
// text for anything not listed.
[[nodiscard]] AssetKind AssetKindForPath(std::string_view path) noexcept;

namespace internal {
struct AssetKey {
    explicit AssetKey() = default;
};
} // namespace internal

class Asset : public Object {
public:
    Asset(internal::AssetKey, AssetKind kind, std::string name, std::string path, std::string data);

    [[nodiscard]] AssetKind kind() const noexcept { return m_kind; }
    // The asset path it was loaded from, as written in its bundle or content folder.
    [[nodiscard]] const std::string& assetPath() const noexcept { return m_path; }
    // The stored bytes; kinds that have no class of their own keep only these.
    [[nodiscard]] const std::string& data() const noexcept { return m_data; }

private:
    AssetKind m_kind;
    std::string m_path;
    std::string m_data;
};

class TextAsset final : public Asset {
public:
    using Asset::Asset;
    [[nodiscard]] const std::string& text() const noexcept { return data(); }
    [[nodiscard]] std::span<const std::uint8_t> bytes() const noexcept {
        return {reinterpret_cast<const std::uint8_t*>(data().data()), data().size()};
    }
};

namespace internal {
// Makes the object an asset's bytes stand for: a prefab template, a manifest, a text asset or
// a plain asset. Scenes are not objects (SceneManager loads them). Null, logged, on bad bytes.
Object* MakeAsset(AssetKind kind, const std::string& path, std::string data);
// The file name without folders and extension.
std::string AssetNameOf(std::string_view path);
} // namespace internal

} // namespace engine
