/*
 * Translates asset kinds to and from names and file extensions, and turns an asset's stored bytes
 * into an engine object. MakeAsset is the junction: it parses prefabs and builds them as
 * templates, sends manifests to their own parser, creates text assets directly and passes the
 * other object kinds to MakeAssetRecord. The code keeps no state between calls, so caching the
 * objects is left to callers such as AssetBundle.
 */
#include "platform/engine/Asset.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetRecords.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectFile.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace engine {
namespace {

// Indexed by the numeric value of AssetKind, so the order must follow the enumeration: VideoClip
// is 11 and finds "videoclip". A new kind needs its name at the matching position.
constexpr std::array<std::string_view, kAssetKindCount> kKindNames = {
    "text",   "prefab",   "scene",     "audioclip", "texture",   "sprite",     "material",
    "shader", "animator", "animation", "timeline",  "videoclip", "dataobject", "manifest"};

std::string Lower(std::string_view text) {
    std::string out(text);
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // plain char can hold for bytes above 127.
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

} // namespace

std::string_view AssetKindName(AssetKind kind) noexcept {
    const auto index = static_cast<std::size_t>(kind);
    // A kind may be cast from a raw number, so values of 14 and up give "unknown" instead of
    // reading past the table.
    return index < kKindNames.size() ? kKindNames[index] : std::string_view("unknown");
}

std::optional<AssetKind> AssetKindFromName(std::string_view name) noexcept {
    // The comparison is exact and case-sensitive; the position found is the kind's number.
    for (std::size_t i = 0; i < kKindNames.size(); ++i)
        if (kKindNames[i] == name) return static_cast<AssetKind>(i);
    return std::nullopt;
}

AssetKind AssetKindForPath(std::string_view path) noexcept {
    const std::size_t dot = path.rfind('.');
    const std::size_t slash = path.find_last_of("/\\");
    // A dot before the last slash belongs to a folder name. In "v1.2/readme" the dot is at 2 and
    // the slash at 4, so the file has no extension and counts as text.
    if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return AssetKind::Text;
    // Keeps the dot and ignores case: "Icon.PNG" is looked up as ".png".
    const std::string ext = Lower(path.substr(dot));
    struct Entry {
        std::string_view ext;
        AssetKind kind;
    };
    // No extension leads to Sprite; image files map to Texture. Entries must be lower case, since
    // the extension is lowered before the comparison.
    static constexpr Entry kTable[] = {
        {".prefab", AssetKind::Prefab},      {".scene", AssetKind::Scene},
        {".unity", AssetKind::Scene},        {".ogg", AssetKind::AudioClip},
        {".wav", AssetKind::AudioClip},      {".mp3", AssetKind::AudioClip},
        {".png", AssetKind::Texture},        {".jpg", AssetKind::Texture},
        {".tga", AssetKind::Texture},        {".mat", AssetKind::Material},
        {".shader", AssetKind::Shader},      {".controller", AssetKind::AnimatorController},
        {".anim", AssetKind::AnimationClip}, {".playable", AssetKind::Timeline},
        {".mp4", AssetKind::VideoClip},      {".asset", AssetKind::DataObject},
        {".manifest", AssetKind::Manifest},
    };
    for (const Entry& e : kTable)
        if (e.ext == ext) return e.kind;
    return AssetKind::Text;
}

Asset::Asset(internal::AssetKey, AssetKind kind, std::string name, std::string path, std::string data)
    : Object(std::move(name)), m_kind(kind), m_path(std::move(path)), m_data(std::move(data)) {}

namespace internal {

std::string AssetNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    // Only the last extension goes, so "ui/hero.v2.prefab" becomes "hero.v2". A leading dot is
    // kept, so ".config" does not end up with an empty name.
    if (dot != std::string_view::npos && dot > 0) name = name.substr(0, dot);
    return std::string(name);
}

Object* MakeAsset(AssetKind kind, const std::string& path, std::string data) {
    switch (kind) {
    case AssetKind::Prefab: {
        std::string error;
        auto desc = ParsePrefabText(data, path, &error);
        if (!desc) {
            Debug::LogError(error);
            return nullptr;
        }
        // One description goes in, and the first object of the result is the template handed back.
        return BuildObjects({*desc}, 0, true, path).front();
    }
    case AssetKind::Manifest: return AssetBundleManifest::Parse(path, data);
    // Null without a log entry, because this is not an error: a bundled scene is read as text
    // through AssetBundle::SceneText.
    case AssetKind::Scene: return nullptr;
    case AssetKind::Text: return CreateObject<TextAsset>(AssetKey{}, kind, AssetNameOf(path), path, std::move(data));
    case AssetKind::AudioClip:
    case AssetKind::Texture:
    case AssetKind::Sprite:
    case AssetKind::Material:
    case AssetKind::Shader:
    case AssetKind::AnimatorController:
    case AssetKind::AnimationClip:
    case AssetKind::Timeline:
    case AssetKind::VideoClip:
    case AssetKind::DataObject: return MakeAssetRecord(kind, path, std::move(data));
    // The named kinds are handled above, so this is reached only by a number outside the
    // enumeration. The bytes are kept in a plain Asset.
    default: return CreateObject<Asset>(AssetKey{}, kind, AssetNameOf(path), path, std::move(data));
    }
}

} // namespace internal
} // namespace engine
