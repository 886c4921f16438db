/*
 * Opens bundle files, keeps their bytes in memory and makes objects from their entries on request.
 * Open checks a file and adds the new bundle to a shared list, which serves the check for double
 * opening and the searches across bundles. Inside a bundle a load goes from FindEntry to
 * LoadEntry, which returns the object remembered in m_loaded or builds it from the entry's bytes
 * with MakeAsset. The asynchronous requests do this same work in a single Advance step. The
 * manifest part validates a JSON list of bundles and answers questions about their dependencies.
 */
#include "platform/engine/AssetBundle.h"

#include "platform/engine/EngineInternal.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <set>

namespace engine {
namespace {

// Each call first drops references whose bundle is gone, so callers meet only live bundles. That
// erasing can move elements, so code looping over the list must not unload bundles and call this
// again inside the loop.
std::vector<Ref<AssetBundle>>& OpenBundles() {
    static std::vector<Ref<AssetBundle>> bundles;
    std::erase_if(bundles, [](const Ref<AssetBundle>& b) { return !b; });
    return bundles;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

// Splits at '/' only, whereas AssetNameOf also accepts a backslash.
std::string_view FileNameOf(std::string_view path) {
    const std::size_t slash = path.find_last_of('/');
    return slash == std::string_view::npos ? path : path.substr(slash + 1);
}

// The caller must pass the name already in lower case; only the entry's path is lowered here.
// "Assets/UI/Hero.prefab" answers to its full path, to "hero.prefab", to "hero" and to
// "assets/ui/hero".
bool NameMatches(const BundleEntry& entry, std::string_view lowerName) {
    const std::string path = Lower(entry.path);
    if (path == lowerName) return true;
    const std::string_view file = FileNameOf(path);
    if (file == lowerName) return true;
    const std::size_t dot = file.rfind('.');
    if (dot == std::string_view::npos) return false;
    // The loader asks for text assets by their path without extension.
    const std::size_t fileStart = path.size() - file.size();
    // The dot is counted from the start of the file name, so the folder length is added for the
    // full path. For "assets/ui/hero.prefab" the file starts at 10 and its dot is at 4, so the
    // first 14 characters, "assets/ui/hero", are compared.
    return file.substr(0, dot) == lowerName || std::string_view(path).substr(0, fileStart + dot) == lowerName;
}

AssetBundle* Open(const std::string& path, std::uint32_t crc, std::uint64_t offset) {
    // A bundle is identified by path and offset together, so one file may hold several bundles
    // that are open at the same time.
    for (const auto& open : OpenBundles())
        if (open->path() == path && open->offset() == offset) {
            Debug::LogError("The bundle '" + path + "' is already open; unload it before opening it again");
            return nullptr;
        }
    std::string error;
    auto bytes = Files::ReadAllBytes(path, &error);
    if (!bytes) {
        Debug::LogError("Cannot open the bundle '" + path + "': " + error);
        return nullptr;
    }
    auto entries = ReadBundleIndex(*bytes, offset, &error);
    if (!entries) {
        Debug::LogError("Cannot open the bundle '" + path + "': " + error);
        return nullptr;
    }
    // A checksum of 0 means that the caller wants no check. Otherwise the sum covers the bytes
    // from the offset to the end of the file, leaving out whatever precedes the bundle. The offset
    // must not lie beyond the file, as subspan requires.
    if (crc != 0) {
        const auto bundleBytes = std::span<const std::uint8_t>(*bytes).subspan(static_cast<std::size_t>(offset));
        if (BundleCrc32(bundleBytes) != crc) {
            Debug::LogError("Cannot open the bundle '" + path + "': its checksum does not match");
            return nullptr;
        }
    }
    auto* bundle = internal::CreateObject<AssetBundle>(internal::AssetBundleKey{}, path, offset, std::move(*bytes),
                                                       std::move(*entries));
    // Registered last, so a failed open leaves nothing in the list and the same path can be tried
    // again.
    OpenBundles().emplace_back(bundle);
    return bundle;
}

} // namespace

// Manifest.

namespace {

// Carries a message from ReadManifest to AssetBundleManifest::Parse, which catches it and adds the
// path; it does not leave this code.
struct ManifestError {
    std::string what;
};

// {"bundles": [{"name": "a.qbx3d", "dependencies": ["b.qbx3d"]}, ...]}: every part checked,
// since a wrong type here would make every later lookup quietly wrong.
std::vector<std::pair<std::string, std::vector<std::string>>> ReadManifest(const nlohmann::json& json) {
    if (!json.is_object()) throw ManifestError{"expected an object with \"bundles\""};
    const auto list = json.find("bundles");
    if (list == json.end()) throw ManifestError{"missing \"bundles\""};
    if (!list->is_array()) throw ManifestError{"\"bundles\" must be a list"};
    std::vector<std::pair<std::string, std::vector<std::string>>> bundles;
    std::set<std::string, std::less<>> names;
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        // Names the place for error messages, for example "bundles[2]" for the third entry.
        const std::string where = "bundles[" + std::to_string(i) + "]";
        if (!entry.is_object()) throw ManifestError{where + ": expected an object"};
        const auto name = entry.find("name");
        // The order matters: the type is tested before get_ref, which throws when the value is not
        // a string.
        if (name == entry.end() || !name->is_string() || name->get_ref<const std::string&>().empty())
            throw ManifestError{where + ": \"name\" must be a non-empty text"};
        const std::string& bundleName = name->get_ref<const std::string&>();
        // A repeated name is refused because lookups stop at the first match, so the second
        // entry's dependencies would never be found.
        if (!names.insert(bundleName).second)
            throw ManifestError{where + ": bundle '" + bundleName + "' is listed twice"};
        std::vector<std::string> dependencies;
        // A missing list means no dependencies. A value that is present must be a list, so null is
        // refused.
        if (const auto deps = entry.find("dependencies"); deps != entry.end()) {
            if (!deps->is_array())
                throw ManifestError{where + " ('" + bundleName + "'): \"dependencies\" must be a list"};
            for (std::size_t d = 0; d < deps->size(); ++d) {
                const nlohmann::json& dependency = (*deps)[d];
                if (!dependency.is_string() || dependency.get_ref<const std::string&>().empty())
                    throw ManifestError{where + " ('" + bundleName + "'): dependencies[" + std::to_string(d) +
                                        "] must be a non-empty text"};
                dependencies.push_back(dependency.get<std::string>());
            }
        }
        bundles.emplace_back(bundleName, std::move(dependencies));
    }
    return bundles;
}

} // namespace

// Returns null and logs when the text is not valid JSON or does not have the expected shape.
// Exceptions of the JSON library are caught as well as ManifestError, so neither kind reaches the
// loader.
AssetBundleManifest* AssetBundleManifest::Parse(const std::string& path, std::string text) {
    std::string error;
    const std::optional<nlohmann::json> json = ParseJsonText(text, path, &error);
    if (!json) {
        Debug::LogError("Not a bundle manifest: " + error);
        return nullptr;
    }
    std::vector<std::pair<std::string, std::vector<std::string>>> bundles;
    try {
        bundles = ReadManifest(*json);
    } catch (const ManifestError& e) {
        Debug::LogError(path + ": not a bundle manifest: " + e.what);
        return nullptr;
    } catch (const nlohmann::json::exception& e) {
        Debug::LogError(path + ": not a bundle manifest: " + JsonExceptionText(e));
        return nullptr;
    }
    // Created only after the content has passed, so a bad manifest leaves no object to clean up.
    // The text is moved here, after its last use, and stays available through data().
    auto* manifest = internal::CreateObject<AssetBundleManifest>(internal::AssetKey{}, AssetKind::Manifest,
                                                                 internal::AssetNameOf(path), path, std::move(text));
    manifest->m_bundles = std::move(bundles);
    return manifest;
}

std::vector<std::string> AssetBundleManifest::GetAllAssetBundles() const {
    std::vector<std::string> names;
    for (const auto& [name, deps] : m_bundles) names.push_back(name);
    return names;
}

// Compares the name exactly, including case, unlike asset lookups. An unknown bundle gives the
// same empty list as one without dependencies.
std::vector<std::string> AssetBundleManifest::GetDirectDependencies(std::string_view bundleName) const {
    for (const auto& [name, deps] : m_bundles)
        if (name == bundleName) return deps;
    return {};
}

// Walks the dependencies breadth first and lists each bundle once, nearest first. If a needs b and
// c, and b needs c and a, the queue for a grows to b, c, c, a and the result is b, c. The order is
// therefore not one in which dependencies precede the bundles that need them.
std::vector<std::string> AssetBundleManifest::GetAllDependencies(std::string_view bundleName) const {
    std::vector<std::string> out;
    // Starting with the bundle's own name keeps it out of its own result and, together with the
    // test below, ends the walk when dependencies form a circle.
    std::set<std::string, std::less<>> seen{std::string(bundleName)};
    std::vector<std::string> queue = GetDirectDependencies(bundleName);
    // Uses an index because the loop appends to the queue, which may reallocate and would
    // invalidate iterators.
    for (std::size_t i = 0; i < queue.size(); ++i) {
        if (!seen.insert(queue[i]).second) continue;
        out.push_back(queue[i]);
        for (std::string& next : GetDirectDependencies(queue[i])) queue.push_back(std::move(next));
    }
    return out;
}

// Requests.

AssetBundleRequest::AssetBundleRequest(Ref<AssetBundle> bundle, std::string name, bool all, internal::KindFilter filter)
    : m_bundle(std::move(bundle)), m_name(std::move(name)), m_all(all), m_filter(filter) {}

// Skips assets that have been destroyed since the request finished, so the list can be shorter
// than what was loaded.
std::vector<Object*> AssetBundleRequest::allAssets() const {
    std::vector<Object*> out;
    for (const auto& asset : m_assets)
        if (asset) out.push_back(asset.get());
    return out;
}

// Does the whole load in one step and reports completion. If the bundle has been unloaded in the
// meantime, the request still finishes, with no assets.
bool AssetBundleRequest::Advance() {
    if (AssetBundle* bundle = m_bundle.get()) {
        if (m_all) {
            for (Object* object : bundle->LoadAllAssets(m_filter)) m_assets.emplace_back(object);
        } else if (Object* object = bundle->LoadAsset(m_name, m_filter)) {
            m_assets.emplace_back(object);
        }
    }
    return true;
}

AssetBundleCreateRequest::AssetBundleCreateRequest(std::string path, std::uint32_t crc, std::uint64_t offset)
    : m_path(std::move(path)), m_crc(crc), m_offset(offset) {}

// Finishes even when opening fails; the bundle is then null and Open has logged the reason.
bool AssetBundleCreateRequest::Advance() {
    m_bundle = Open(m_path, m_crc, m_offset);
    return true;
}

// Opens the bundle on the spot if the request has not run yet. FinishNow must follow, because a
// later Advance would call Open again, be refused since the bundle is already open, and overwrite
// m_bundle with null.
AssetBundle* AssetBundleCreateRequest::WaitForCompletion() {
    if (!isDone()) {
        m_bundle = Open(m_path, m_crc, m_offset);
        FinishNow();
    }
    return m_bundle.get();
}

// Bundles.

AssetBundle::AssetBundle(internal::AssetBundleKey, std::string path, std::uint64_t offset,
                         std::vector<std::uint8_t> file, std::vector<BundleEntry> entries)
    : Object(internal::AssetNameOf(path)),
      m_path(std::move(path)),
      m_offset(offset),
      m_file(std::move(file)),
      m_entries(std::move(entries)),
      m_loaded(m_entries.size()) {}

AssetBundle* AssetBundle::LoadFromFile(std::string_view path, std::uint32_t crc, std::uint64_t offset) {
    return Open(std::string(path), crc, offset);
}

std::shared_ptr<AssetBundleCreateRequest> AssetBundle::LoadFromFileAsync(std::string_view path, std::uint32_t crc,
                                                                         std::uint64_t offset) {
    // The file is not read here: a missing or damaged one shows only once the request advances.
    // Caller and operation runner share the request.
    auto request = std::make_shared<AssetBundleCreateRequest>(std::string(path), crc, offset);
    internal::StartAsyncOperation(request);
    return request;
}

std::vector<AssetBundle*> AssetBundle::GetAllLoadedAssetBundles() {
    std::vector<AssetBundle*> out;
    for (const auto& bundle : OpenBundles()) out.push_back(bundle.get());
    return out;
}

void AssetBundle::UnloadAllAssetBundles(bool unloadAllObjects) {
    // Loops over a copied list of pointers, because unloading changes what OpenBundles holds.
    for (AssetBundle* bundle : GetAllLoadedAssetBundles()) bundle->Unload(unloadAllObjects);
}

// Scenes are searched for separately, so a name counts as contained even when it belongs to a
// scene, which LoadAsset does not hand out as an object.
bool AssetBundle::Contains(std::string_view name) const {
    return FindEntry(name, &internal::KindFits<Object>) >= 0 ||
           FindEntry(name, [](AssetKind k) { return k == AssetKind::Scene; }) >= 0;
}

std::vector<std::string> AssetBundle::GetAllAssetNames() const {
    std::vector<std::string> names;
    for (const BundleEntry& entry : m_entries)
        if (entry.kind != AssetKind::Scene) names.push_back(entry.path);
    return names;
}

std::vector<std::string> AssetBundle::GetAllScenePaths() const {
    std::vector<std::string> paths;
    for (const BundleEntry& entry : m_entries)
        if (entry.kind == AssetKind::Scene) paths.push_back(entry.path);
    return paths;
}

bool AssetBundle::isStreamedSceneAssetBundle() const {
    // The test for emptiness is needed because all_of is true for an empty range, which would make
    // a bundle without entries a scene bundle.
    return !m_entries.empty() && std::all_of(m_entries.begin(), m_entries.end(),
                                             [](const BundleEntry& e) { return e.kind == AssetKind::Scene; });
}

// Returns the index of the first entry that fits both kind and name, or -1. The filter separates
// entries sharing a short name: with "ui/hero.png" before "ui/hero.prefab", asking for "hero" with
// a prefab filter gives 1.
int AssetBundle::FindEntry(std::string_view name, internal::KindFilter filter) const {
    // An entry such as "ui/.cfg" has nothing before its dot and would otherwise match an empty
    // name.
    if (name.empty()) return -1;
    const std::string lower = Lower(name);
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (filter(m_entries[i].kind) && NameMatches(m_entries[i], lower)) return static_cast<int>(i);
    return -1;
}

std::string AssetBundle::Payload(const BundleEntry& entry) const {
    // Entry offsets count from the start of the bundle, not of the file. With a bundle at 128, an
    // entry at offset 40 and length 10 is copied from file bytes 168 to 177.
    const auto begin = m_file.begin() + static_cast<std::ptrdiff_t>(m_offset + entry.offset);
    return std::string(begin, begin + static_cast<std::ptrdiff_t>(entry.length));
}

// Repeated loads return the same object while it lives. After it is destroyed, or when making it
// failed, the slot holds null and the next call builds it again from the bytes. m_loaded runs
// parallel to m_entries, so one index serves both.
Object* AssetBundle::LoadEntry(std::size_t index) {
    if (Object* loaded = m_loaded[index].get()) return loaded;
    const BundleEntry& entry = m_entries[index];
    Object* object = internal::MakeAsset(entry.kind, entry.path, Payload(entry));
    m_loaded[index] = Ref<Object>(object);
    return object;
}

Object* AssetBundle::LoadAsset(std::string_view name, internal::KindFilter filter) {
    // DestroyNow frees the file bytes but leaves the entries, so a lookup could still succeed and
    // Payload would then read from an empty buffer.
    if (IsBeingDestroyed()) return nullptr;
    const int index = FindEntry(name, filter);
    return index >= 0 ? LoadEntry(static_cast<std::size_t>(index)) : nullptr;
}

// Goes in entry order and leaves out entries for which no object could be made.
std::vector<Object*> AssetBundle::LoadAllAssets(internal::KindFilter filter) {
    std::vector<Object*> out;
    if (IsBeingDestroyed()) return out;
    for (std::size_t i = 0; i < m_entries.size(); ++i)
        if (filter(m_entries[i].kind))
            if (Object* object = LoadEntry(i)) out.push_back(object);
    return out;
}

std::shared_ptr<AssetBundleRequest> AssetBundle::StartRequest(std::string_view name, bool all,
                                                              internal::KindFilter filter) {
    // The request holds a Ref instead of a plain pointer, so it can notice that the bundle was
    // unloaded before it ran.
    auto request = std::make_shared<AssetBundleRequest>(Ref<AssetBundle>(this), std::string(name), all, filter);
    internal::StartAsyncOperation(request);
    return request;
}

// Scenes are handed out as a fresh copy of their text and are not remembered in m_loaded.
// scenePath is optional and is written only when a scene is found.
std::optional<std::string> AssetBundle::SceneText(std::string_view sceneName, std::string* scenePath) const {
    const int index = FindEntry(sceneName, [](AssetKind k) { return k == AssetKind::Scene; });
    if (index < 0) return std::nullopt;
    const BundleEntry& entry = m_entries[static_cast<std::size_t>(index)];
    if (scenePath != nullptr) *scenePath = entry.path;
    return Payload(entry);
}

// The loaded objects go first, because the list naming them is part of the bundle. With false they
// are left alone; opening the file again starts with empty slots, so loading then makes second
// copies.
void AssetBundle::Unload(bool unloadAllLoadedObjects) {
    if (unloadAllLoadedObjects)
        for (auto& loaded : m_loaded) Object::DestroyImmediate(loaded.get());
    Object::DestroyImmediate(this);
}

// Slots that were never loaded are passed on as null, so the visitor must accept that.
void AssetBundle::VisitReferences(const std::function<void(Object*)>& visit) const {
    for (const auto& loaded : m_loaded) visit(loaded.get());
}

void AssetBundle::DestroyNow() {
    // Marked before the bytes are freed, so that load calls from here on are turned away. Release
    // comes last, with no member used after it.
    MarkDestroying();
    m_file.clear();
    // clear alone keeps the capacity; this asks for the memory of the whole file to be given back.
    m_file.shrink_to_fit();
    Release();
}

namespace internal {

// Bundles are asked in the order they were opened, and the first with a matching scene wins.
std::optional<std::string> FindBundledScene(std::string_view sceneName, std::string* scenePath) {
    for (const auto& bundle : OpenBundles())
        if (auto text = bundle->SceneText(sceneName, scenePath)) return text;
    return std::nullopt;
}

// Matches the full path only, ignoring case; short names and paths without extension do not count
// here. The first match ends the search, even if its asset cannot be made.
Object* LoadBundledAssetAtPath(std::string_view assetPath) {
    const std::string lower = Lower(assetPath);
    for (const auto& bundle : OpenBundles())
        for (const BundleEntry& entry : bundle->entries())
            if (entry.kind != AssetKind::Scene && Lower(entry.path) == lower) return bundle->LoadAsset(entry.path);
    return nullptr;
}

// Only empties the list and does not call Unload. Afterwards the same path and offset can be
// opened again.
void ResetBundles() {
    OpenBundles().clear();
}

} // namespace internal
} // namespace engine
