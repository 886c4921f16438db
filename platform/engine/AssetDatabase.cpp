/*
 * Loads assets from files by relative path and remembers them, so that asking again for a live
 * asset does not read its file twice. Two separate states, one for content and one for built-in
 * resources, each pair a folder with a cache of weak handles. Both loaders check the path, look in
 * their cache, then read the whole file; the content loader asks the open bundles before its
 * cache. A failed load leaves no entry, so the next call tries again.
 */
#include "platform/engine/AssetDatabase.h"

#include "platform/engine/Asset.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Files.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <system_error>

namespace engine {
namespace {

namespace fs = std::filesystem;

struct Loaded {
    std::string folder;
    // The key is the path as asked for: "Lua/Main.lua" and "Lua/Main.lua.txt" are two entries even
    // when one file serves both.
    std::map<std::string, Ref<Object>, std::less<>> byPath;
};

Loaded& Content() {
    static Loaded state;
    return state;
}

Loaded& BuiltIn() {
    static Loaded state;
    return state;
}

Object* Cached(Loaded& state, std::string_view path) {
    auto it = state.byPath.find(path);
    return it != state.byPath.end() ? it->second.get() : nullptr;
}

Object* ReadAsset(const fs::path& file, const std::string& assetPath) {
    std::string error;
    auto bytes = Files::ReadAllBytes(file.string(), &error);
    if (!bytes) {
        Debug::LogError("Cannot read the asset '" + assetPath + "': " + error);
        return nullptr;
    }
    // The file found decides the kind, while the path asked for becomes the asset's path; they
    // differ when the extension was left out.
    return internal::MakeAsset(AssetKindForPath(file.filename().string()), assetPath,
                               std::string(bytes->begin(), bytes->end()));
}

// A regular file at the path, or the first file (by name) whose name is the path's last part
// followed by an extension.
std::optional<fs::path> FindResourceFile(const fs::path& folder, std::string_view path) {
    const fs::path exact = folder / fs::path(std::string(path));
    std::error_code ec;
    if (fs::is_regular_file(exact, ec)) return exact;
    const fs::path dir = exact.parent_path();
    // With the dot, "Main" becomes "Main." and finds "Main.txt" but not "Mainframe.txt".
    const std::string stem = exact.filename().string() + ".";
    std::vector<fs::path> candidates;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.size() > stem.size() && name.compare(0, stem.size(), stem) == 0 && it->is_regular_file(ec))
            candidates.push_back(it->path());
    }
    if (candidates.empty()) return std::nullopt;
    // Directory order is unspecified; sorting makes "Main.json" win over "Main.txt" every time.
    std::sort(candidates.begin(), candidates.end());
    return candidates.front();
}

} // namespace

void AssetDatabase::set_contentFolder(std::string folder) {
    Content().folder = std::move(folder);
}
const std::string& AssetDatabase::contentFolder() {
    return Content().folder;
}

bool AssetDatabase::IsSafeAssetPath(std::string_view path, std::string* why) {
    const auto refuse = [why](const char* reason) {
        if (why != nullptr) *why = reason;
        return false;
    };
    if (path.empty()) return refuse("empty asset path");
    // Joining a folder with an absolute path drops the folder, so such a path would leave it.
    if (path.front() == '/' || path.find('\\') != std::string_view::npos)
        return refuse("an asset path is relative and uses '/'");
    if (path.find(':') != std::string_view::npos) return refuse("an asset path has no scheme or drive");
    std::string_view rest = path;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        if (part == ".." || part == "." || part.empty()) return refuse("an asset path has no empty, '.' or '..' parts");
        rest = slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
    }
    return true;
}

Object* AssetDatabase::LoadAssetAtPath(std::string_view assetPath) {
    std::string why;
    if (!IsSafeAssetPath(assetPath, &why)) {
        Debug::LogError("LoadAssetAtPath('" + std::string(assetPath) + "'): " + why);
        return nullptr;
    }
    // An open bundle wins even over a content file that is already cached under the same path.
    if (Object* bundled = internal::LoadBundledAssetAtPath(assetPath)) return bundled;
    Loaded& state = Content();
    if (Object* cached = Cached(state, assetPath)) return cached;
    std::error_code ec;
    const fs::path file = fs::path(state.folder) / fs::path(std::string(assetPath));
    // An empty folder would make the path relative to the working directory, hence its own test.
    if (state.folder.empty() || !fs::is_regular_file(file, ec)) {
        Debug::LogError("No open bundle or content file has the asset '" + std::string(assetPath) + "'");
        return nullptr;
    }
    Object* object = ReadAsset(file, std::string(assetPath));
    // Assigning matters when a dead handle is still stored under the path; a plain insert would
    // keep it.
    if (object != nullptr) state.byPath.insert_or_assign(std::string(assetPath), Ref<Object>(object));
    return object;
}

// The folder is cleared with the cache, so loads find no content files until it is set again.
void AssetDatabase::Reset() {
    Content() = Loaded{};
}

void Resources::set_folder(std::string folder) {
    BuiltIn().folder = std::move(folder);
}
const std::string& Resources::folder() {
    return BuiltIn().folder;
}

Object* Resources::Load(std::string_view path) {
    std::string why;
    if (!AssetDatabase::IsSafeAssetPath(path, &why)) {
        Debug::LogError("Resources.Load('" + std::string(path) + "'): " + why);
        return nullptr;
    }
    Loaded& state = BuiltIn();
    if (Object* cached = Cached(state, path)) return cached;
    // Without a folder or a matching file the result is null with no message; a refused path or a
    // failed read is logged.
    if (state.folder.empty()) return nullptr;
    const auto file = FindResourceFile(state.folder, path);
    if (!file) return nullptr;
    Object* object = ReadAsset(*file, std::string(path));
    if (object != nullptr) state.byPath.insert_or_assign(std::string(path), Ref<Object>(object));
    return object;
}

void Resources::UnloadAsset(Object* asset) {
    if (asset == nullptr) return;
    // Entries go before the object does, while their handles can still be compared with it.
    std::erase_if(BuiltIn().byPath, [asset](const auto& entry) { return entry.second.get() == asset; });
    Object::DestroyImmediate(asset);
}

void Resources::Reset() {
    BuiltIn() = Loaded{};
}

} // namespace engine
