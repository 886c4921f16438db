/*
 * Builds a package folder from a JSON plan and a source folder. The plan is read into bundles,
 * checked for assets or file names claimed twice, and its dependencies are resolved; then each
 * bundle's assets are loaded into a writer in memory, together with the mapping text and the
 * manifest. Writing starts only after that, so a mistake in the plan or an unreadable source is
 * found before the output folder is touched. Helpers report errors by throwing Failure, which Pack
 * turns into the error text of a PackResult.
 */
#include "tools/pack/ContentPacker.h"

#include "foundation/FileSystem.h"
#include "resources/AssetsMappingFile.h"

#include "platform/engine/BundleFormat.h"
#include "platform/engine/Files.h"
#include "platform/engine/JsonText.h"

#include <algorithm>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <sstream>

namespace fs = std::filesystem;

namespace rpg::tools {
namespace {

// Compared with case, and with its closing slash, so a sibling such as "Assets/Content2/a.json"
// doesn't match.
constexpr std::string_view kContentPrefix = "Assets/Content/";

// Bundles refer to each other by index, so their order must not change once dependencies is
// filled. That happens in a second pass; until then only dependencyNames is set.
struct PlanBundle {
    std::string logicalName;
    std::string fileName;
    std::vector<std::string> assets;          // asset paths, in plan order
    std::vector<std::string> dependencyNames; // logical names as written
    std::vector<std::size_t> dependencies;    // indices
};

// Not derived from std::exception, so Pack catches it separately. Code that calls Fail must run
// inside Pack's try.
struct Failure {
    std::string message;
};

[[noreturn]] void Fail(std::string message) {
    throw Failure{std::move(message)};
}

std::string Lower(std::string_view text) {
    return internal::ToLowerAscii(text);
}

std::string Label(const PlanBundle& bundle) {
    return "bundle \"" + bundle.logicalName + "\"";
}

// A missing or null section gives the default settings, and a missing field keeps its default; a
// field of the wrong type or range fails.
AssetsObscureConfig ReadObscure(const nlohmann::json& plan) {
    AssetsObscureConfig config;
    const auto it = plan.find("obscure");
    if (it == plan.end() || it->is_null()) return config;
    if (!it->is_object()) Fail("\"obscure\" must be an object");
    if (const auto key = it->find("key"); key != it->end()) {
        if (!key->is_string()) Fail("\"obscure.key\" must be a text");
        config.key = key->get<std::string>();
    }
    if (const auto min = it->find("offsetMin"); min != it->end()) {
        // The type test comes first because get throws on a text. A number beyond the signed
        // 64-bit range turns negative in get, as 2^64 - 1 becomes -1, and is refused by the same
        // test.
        if (!min->is_number_integer() || min->get<std::int64_t>() < 0 || min->get<std::int64_t>() > 0xFFFFFFFFll)
            Fail("\"obscure.offsetMin\" must be an unsigned 32-bit number");
        config.offsetMin = min->get<std::uint32_t>();
    }
    if (const auto values = it->find("offsetValues"); values != it->end()) {
        if (!values->is_array()) Fail("\"obscure.offsetValues\" must be a list of positions");
        for (const auto& v : *values) {
            if (!v.is_number_integer() || v.get<std::int64_t>() < 0 || v.get<std::int64_t>() > 31)
                Fail("\"obscure.offsetValues\" holds a position outside 0..31: " + v.dump());
            config.offsetValues.push_back(v.get<std::int32_t>());
        }
    }
    return config;
}

// A missing field means an empty list, but null or any other type fails, as does a single entry
// that isn't a text.
std::vector<std::string> TextList(const nlohmann::json& entry, const char* field, const std::string& where) {
    std::vector<std::string> out;
    const auto it = entry.find(field);
    if (it == entry.end()) return out;
    if (!it->is_array()) Fail(where + ": \"" + field + "\" must be a list of texts");
    for (const auto& v : *it) {
        if (!v.is_string()) Fail(where + ": \"" + field + "\" must be a list of texts");
        out.push_back(v.get<std::string>());
    }
    return out;
}

// Files below a source path, as asset paths in name order.
void ExpandAsset(const fs::path& sourceRoot, const std::string& assetPath, const std::string& where,
                 std::vector<std::string>& out) {
    // Closing slashes are dropped so that the paths built below get exactly one slash.
    std::string path = assetPath;
    while (!path.empty() && path.back() == '/') path.pop_back();
    const std::optional<std::string> joined = FileSystem::SafeJoin(sourceRoot.string(), path);
    // "Assets/Content/" itself has lost its slash by now and is refused: a source must name
    // something below it.
    if (!joined || path.substr(0, kContentPrefix.size()) != kContentPrefix) {
        Fail(where + ": asset path \"" + assetPath + "\" must be a relative path below \"Assets/Content/\"");
    }
    std::error_code ec;
    // The overloads taking an error code report a missing path as false and don't throw, so it
    // reaches the message below.
    if (fs::is_regular_file(*joined, ec)) {
        out.push_back(path);
        return;
    }
    if (!fs::is_directory(*joined, ec)) Fail(where + ": unknown asset path \"" + assetPath + "\"");
    // Sorted on its own before it is appended: directory order differs between file systems, while
    // the order of the sources in the plan must stay. For "Assets/Content/ui" a file icons/a.json
    // becomes "Assets/Content/ui/icons/a.json".
    std::vector<std::string> found;
    for (auto it = fs::recursive_directory_iterator(*joined, ec); !ec && it != fs::recursive_directory_iterator();
         it.increment(ec)) {
        if (it->is_regular_file(ec)) {
            found.push_back(path + "/" + fs::relative(it->path(), *joined, ec).generic_string());
        }
    }
    std::sort(found.begin(), found.end());
    out.insert(out.end(), found.begin(), found.end());
}

// Works in two passes so that a bundle may depend on one planned after it. Each entry adds one
// bundle or throws, which keeps the index i in byName equal to the bundle's place in the result.
std::vector<PlanBundle> ReadBundles(const nlohmann::json& plan, const fs::path& sourceRoot,
                                    const AssetsObscureConfig& config) {
    const auto list = plan.find("bundles");
    if (list == plan.end() || !list->is_array()) Fail("the plan needs a \"bundles\" list");
    std::vector<PlanBundle> bundles;
    std::map<std::string, std::size_t> byName; // lower-cased logical name
    for (std::size_t i = 0; i < list->size(); ++i) {
        const nlohmann::json& entry = (*list)[i];
        // Counted from 1 for the messages until the bundle's name is known.
        std::string where = "bundle #" + std::to_string(i + 1);
        if (!entry.is_object()) Fail(where + ": must be an object");
        PlanBundle bundle;
        std::vector<std::string> sources = TextList(entry, "assets", where);
        // A name wins over a scene, and a scene over a directory; one that isn't a text is passed
        // over as if missing.
        if (const auto name = entry.find("name"); name != entry.end() && name->is_string()) {
            bundle.logicalName = name->get<std::string>();
        } else if (const auto scene = entry.find("scene"); scene != entry.end() && scene->is_string()) {
            bundle.logicalName = AssetsObscureUtil::GetSceneABName(scene->get<std::string>());
        } else if (const auto dir = entry.find("directory"); dir != entry.end() && dir->is_string()) {
            bundle.logicalName = AssetsObscureUtil::GetDirectoryABName(dir->get<std::string>());
            // The directory is its own first source, so such an entry needs no "assets"; a named
            // or scene bundle does.
            sources.insert(sources.begin(), dir->get<std::string>());
        } else {
            Fail(where + ": needs a \"name\", a \"scene\" or a \"directory\"");
        }
        where = Label(bundle);
        // Build derives the manifest's file name from this same constant, so a planned bundle with
        // the name would claim the same file.
        if (Lower(bundle.logicalName) == AssetsObscureUtil::c_ManifestBundleName) {
            Fail(where + ": the name is kept for the manifest bundle");
        }
        if (!byName.emplace(Lower(bundle.logicalName), i).second) Fail(where + ": planned twice");
        if (sources.empty()) Fail(where + ": holds no assets");
        for (const std::string& source : sources) ExpandAsset(sourceRoot, source, where, bundle.assets);
        bundle.dependencyNames = TextList(entry, "dependencies", where);
        bundle.fileName = config.GetABFileName(bundle.logicalName);
        bundles.push_back(std::move(bundle));
    }
    // Every name is known now. A dependency listed twice stays twice here; DependencyClosures
    // drops the repeat.
    for (PlanBundle& bundle : bundles) {
        for (const std::string& name : bundle.dependencyNames) {
            const auto found = byName.find(Lower(name));
            if (found == byName.end()) Fail(Label(bundle) + ": depends on unknown bundle \"" + name + "\"");
            bundle.dependencies.push_back(found->second);
        }
    }
    return bundles;
}

// Runs before any source is loaded. Paths differing only in case count as one asset, so
// "Assets/Content/A.json" and "Assets/Content/a.json" can't both be packed.
void CheckClaims(const std::vector<PlanBundle>& bundles) {
    std::map<std::string, std::size_t> claimedBy; // lower-cased, as the mapping looks assets up
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        for (const std::string& asset : bundles[i].assets) {
            // When the path is taken, emplace changes nothing and returns the earlier entry, whose
            // index tells a clash between two bundles from a repeat within one. A plan that lists
            // a folder and also a file in it causes such a repeat.
            const auto [it, fresh] = claimedBy.emplace(Lower(asset), i);
            if (!fresh && it->second != i) {
                Fail("asset \"" + asset + "\" is claimed by " + Label(bundles[it->second]) + " and " +
                     Label(bundles[i]));
            }
            if (!fresh) Fail(Label(bundles[i]) + ": holds asset \"" + asset + "\" twice");
        }
    }
    // Different logical names aren't enough: the files share one folder, so the names made from
    // them must differ too, again without regard to case.
    std::set<std::string> fileNames;
    for (const PlanBundle& bundle : bundles) {
        if (!fileNames.insert(Lower(bundle.fileName)).second)
            Fail(Label(bundle) + ": its file name is taken by another bundle");
    }
}

// Every bundle needed first, nearest first, each once; a cycle is an error naming it.
std::vector<std::vector<std::size_t>> DependencyClosures(const std::vector<PlanBundle>& bundles) {
    // Visiting means the bundle is on the current path, so meeting it again closes a cycle. Done
    // means everything below it has been checked, so a bundle shared by several others is walked
    // once.
    enum class Mark { None, Visiting, Done };
    std::vector<Mark> marks(bundles.size(), Mark::None);
    std::vector<std::size_t> stack;
    const std::function<void(std::size_t)> visit = [&](std::size_t i) {
        if (marks[i] == Mark::Done) return;
        if (marks[i] == Mark::Visiting) {
            std::string cycle;
            // The path may lead into the cycle from outside, so the text begins at the repeated
            // bundle: for X -> A -> B -> A it reads "A -> B -> A".
            const auto from = std::find(stack.begin(), stack.end(), i);
            for (auto it = from; it != stack.end(); ++it) cycle += bundles[*it].logicalName + " -> ";
            Fail("dependency cycle: " + cycle + bundles[i].logicalName);
        }
        marks[i] = Mark::Visiting;
        stack.push_back(i);
        for (const std::size_t d : bundles[i].dependencies) visit(d);
        stack.pop_back();
        marks[i] = Mark::Done;
    };
    // Starts from every bundle, since a cycle may be out of reach from the first.
    for (std::size_t i = 0; i < bundles.size(); ++i) visit(i);

    std::vector<std::vector<std::size_t>> closures(bundles.size());
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        // Breadth first, which gives the nearest-first order. If A needs B and C, and both need D,
        // the queue grows to B, C, D, D and the closure is B, C, D. The cycle check above keeps a
        // bundle out of its own closure.
        std::vector<std::size_t> queue = bundles[i].dependencies;
        for (std::size_t at = 0; at < queue.size(); ++at) {
            // A copy, because the insert below can move the queue's storage.
            const std::size_t d = queue[at];
            if (std::find(closures[i].begin(), closures[i].end(), d) != closures[i].end()) continue;
            closures[i].push_back(d);
            queue.insert(queue.end(), bundles[d].dependencies.begin(), bundles[d].dependencies.end());
        }
    }
    return closures;
}

std::string ReadSource(const fs::path& sourceRoot, const std::string& assetPath) {
    // Binary mode keeps the bytes as they are, with no line-end conversion.
    std::ifstream in(sourceRoot / assetPath, std::ios::binary);
    if (!in) Fail("cannot read \"" + assetPath + "\"");
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The kind of a source file: its extension's, or the "kind" its JSON record names.
engine::AssetKind KindOf(const std::string& assetPath, const std::string& data) {
    engine::AssetKind kind = engine::AssetKindForPath(assetPath);
    // Text is taken as it is; data of every other kind must parse as a JSON object.
    if (kind == engine::AssetKind::Text) return kind;
    std::string error;
    std::optional<nlohmann::json> parsed =
        engine::ParseJsonText(data, "\"" + assetPath + "\" is not valid JSON", &error);
    if (!parsed) Fail(error);
    const nlohmann::json& json = *parsed;
    if (!json.is_object()) Fail("\"" + assetPath + "\" must hold a JSON object");
    // Prefabs and scenes keep the kind of their extension whatever the record says. A "kind" that
    // isn't a text is ignored, but an unknown name fails.
    if (const auto named = json.find("kind"); named != json.end() && named->is_string() &&
                                              kind != engine::AssetKind::Prefab && kind != engine::AssetKind::Scene) {
        const auto chosen = engine::AssetKindFromName(named->get<std::string>());
        if (!chosen) Fail("\"" + assetPath + "\" names an unknown kind \"" + named->get<std::string>() + "\"");
        kind = *chosen;
    }
    return kind;
}

// Checks come first, then loading, then writing; each step relies on the ones before it.
// DependencyClosures in particular needs the indices that ReadBundles has resolved.
PackResult Build(const fs::path& sourceRoot, const nlohmann::json& plan, const fs::path& packageFolder) {
    if (!plan.is_object()) Fail("the plan must be a JSON object");
    const AssetsObscureConfig config = ReadObscure(plan);
    const std::vector<PlanBundle> bundles = ReadBundles(plan, sourceRoot, config);
    CheckClaims(bundles);
    const std::vector<std::vector<std::size_t>> closures = DependencyClosures(bundles);

    PackResult result;
    result.outputFolder = packageFolder / ContentPacker::c_OutputSubfolder;
    // writers, bundles, closures and result.bundles all use the same index, so each must keep one
    // entry per bundle in plan order.
    std::vector<engine::BundleWriter> writers(bundles.size());
    std::string mapping;
    nlohmann::json manifest = {{"bundles", nlohmann::json::array()}};
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        const PlanBundle& bundle = bundles[i];
        PackedBundle packed{
            bundle.logicalName, bundle.fileName, config.GetABOffset(bundle.fileName), bundle.assets, {}};
        // Dependencies are recorded by file name, not by logical name, both in the result and in
        // the manifest.
        for (const std::size_t d : closures[i]) packed.dependencies.push_back(bundles[d].fileName);
        for (const std::string& asset : bundle.assets) {
            std::string data = ReadSource(sourceRoot, asset);
            // Must come before Add, which is given the data by move.
            const engine::AssetKind kind = KindOf(asset, data);
            std::string error;
            if (!writers[i].Add(asset, kind, std::move(data), &error)) Fail(Label(bundle) + ": " + error);
            AssetsMappingFile::AppendLine(mapping, asset, bundle.fileName);
        }
        manifest["bundles"].push_back({{"name", bundle.fileName}, {"dependencies", packed.dependencies}});
        result.bundles.push_back(std::move(packed));
    }
    config.WriteInfoData(&mapping);
    AssetsMappingFile::Reorder(mapping);

    engine::BundleWriter manifestWriter;
    manifestWriter.Add("AssetBundleManifest", engine::AssetKind::Manifest, manifest.dump(1));
    result.manifestFileName = config.GetABFileName(AssetsObscureUtil::c_ManifestBundleName);

    // The error code keeps this call from throwing; a folder that can't be used is left for the
    // writes below to report.
    std::error_code ec;
    fs::create_directories(result.outputFolder, ec);
    std::string error;
    // A failed write stops the packing and leaves the files written before it in place.
    for (std::size_t i = 0; i < bundles.size(); ++i) {
        if (!writers[i].WriteFile(result.outputFolder / bundles[i].fileName, result.bundles[i].headerOffset, &error))
            Fail(Label(bundles[i]) + ": " + error);
    }
    // The manifest gets its file name and offset from the same settings as the other bundles.
    if (!manifestWriter.WriteFile(result.outputFolder / result.manifestFileName,
                                  config.GetABOffset(result.manifestFileName), &error))
        Fail("manifest bundle: " + error);
    const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(mapping.data()), mapping.size());
    // Written last, so a bundle or manifest that fails to write stops the run before the mapping
    // is replaced.
    if (!engine::Files::WriteAllBytesAtomic(result.outputFolder / std::string(AssetsMappingFile::c_FileName), bytes,
                                            &error))
        Fail("mapping file: " + error);
    result.ok = true;
    return result;
}

} // namespace

// No standard exception or Failure leaves this method, including those the JSON library throws. A
// failure returns a fresh result holding only the error, never the half-filled one from Build.
PackResult ContentPacker::Pack(const fs::path& sourceRoot, const nlohmann::json& plan, const fs::path& packageFolder) {
    try {
        return Build(sourceRoot, plan, packageFolder);
    } catch (const Failure& failure) {
        PackResult result;
        result.error = failure.message;
        return result;
    } catch (const std::exception& ex) {
        PackResult result;
        result.error = ex.what();
        return result;
    }
}

// Reading and parsing happen outside Pack's try, so their errors are put into a result directly
// and not raised with Fail.
PackResult ContentPacker::PackFile(const fs::path& sourceRoot, const fs::path& planFile,
                                   const fs::path& packageFolder) {
    std::string error;
    const std::optional<std::string> text = engine::Files::ReadAllText(planFile.string(), &error);
    if (!text) {
        PackResult result;
        result.error = "cannot read the plan \"" + planFile.string() + "\": " + error;
        return result;
    }
    const std::optional<nlohmann::json> plan = engine::ParseJsonText(*text, "the plan " + planFile.string(), &error);
    if (!plan) {
        PackResult result;
        result.error = error;
        return result;
    }
    return Pack(sourceRoot, *plan, packageFolder);
}

} // namespace rpg::tools
