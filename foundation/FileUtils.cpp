/*
 * Lists files and cuts path strings, keeping no state of its own. Both listings run one shared
 * template that checks the folder, walks it, filters by name pattern and extension, and sorts the
 * result. The wildcard matching itself belongs to foundation/FileSystem. The path helpers work on
 * text alone and never look at the disk, so the paths need not exist. The one operation that
 * changes the disk deletes the local document root, whose location it asks FileSystem for.
 */
#include "foundation/FileUtils.h"

#include "foundation/DebugHelper.h"
#include "foundation/FileSystem.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

namespace rpg {
namespace {

namespace fs = std::filesystem;

std::string Slashed(std::string_view path) {
    std::string out(path);
    std::replace(out.begin(), out.end(), '\\', '/');
    return out;
}

bool Matches(std::string_view pattern, std::string_view name) {
    // As on the platform, "*.*" means every file, an extension or not.
    return internal::WildcardMatch(pattern == "*.*" ? std::string_view("*") : pattern, name);
}

// The extension with its dot, lower-cased; empty when the name has none or ends in ".".
std::string LowerExtension(const std::string& name) {
    const std::size_t dot = name.rfind('.');
    if (dot == std::string::npos || dot + 1 == name.size()) {
        return {};
    }
    // The dot stays on, and only ASCII letters are lowered, independent of the locale.
    std::string ext = name.substr(dot);
    for (char& c : ext) {
        if (c >= 'A' && c <= 'Z') {
            c = static_cast<char>(c - 'A' + 'a');
        }
    }
    return ext;
}

// The iterator type sets the depth: directory_iterator stays in dir, recursive_directory_iterator
// enters sub-folders. Both accept the same constructor arguments, so one body serves both.
template <typename Iterator>
std::vector<std::string> Collect(const std::string& dir, std::string_view filter, std::string_view option) {
    std::vector<std::string> files;
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        DebugHelper::LogError("TraverseFiles: no such folder: {0}", dir);
        return files;
    }
    Iterator it(dir, fs::directory_options::skip_permission_denied, ec);
    for (const Iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        // This test follows links, so a link to a regular file is listed.
        if (!it->is_regular_file(typeEc)) {
            continue;
        }
        const std::string name = it->path().filename().string();
        // option is searched as plain text, so it must be lower case: ".lua.txt" accepts both
        // "a.LUA" and "b.txt".
        if (Matches(filter, name) && (option.empty() || option.find(LowerExtension(name)) != std::string_view::npos)) {
            files.push_back(it->path().generic_string());
        }
    }
    // An error during the walk is logged, but files found before it are still returned.
    if (ec) {
        DebugHelper::LogError("TraverseFiles: cannot list {0}: {1}", dir, ec.message());
    }
    std::sort(files.begin(), files.end());
    return files;
}

} // namespace

std::vector<std::string> FileUtils::TraverseFiles(const std::string& dir, std::string_view filter,
                                                  std::string_view option) {
    return Collect<fs::directory_iterator>(dir, filter, option);
}

std::vector<std::string> FileUtils::TraverseAllFiles(const std::string& dir, std::string_view filter,
                                                     std::string_view option) {
    return Collect<fs::recursive_directory_iterator>(dir, filter, option);
}

std::string FileUtils::ExtractAssetRelativePath(std::string_view filePath) {
    const std::string path = Slashed(filePath);
    // Looks for the text, not a whole folder name: "C:\Game\Assets\a.png" gives "Assets/a.png",
    // and "AssetsAndroid" would match as well.
    const std::size_t at = path.find("Assets");
    return at == std::string::npos ? std::string() : path.substr(at);
}

std::string FileUtils::RemoveExtension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    return std::string(dot == std::string_view::npos ? fileName : fileName.substr(0, dot));
}

bool FileUtils::HasExtension(std::string_view fileName) {
    return fileName.find('.') != std::string_view::npos;
}

std::string FileUtils::ExtractPureName(std::string_view filePath) {
    const std::string path = Slashed(filePath);
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool FileUtils::ExtractParent(std::string_view filePath, std::string& dir) {
    const std::string path = Slashed(filePath);
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        dir.clear();
        return false;
    }
    // For "/a" the parent is empty but the result is still true; only a path without any slash
    // gives false.
    dir = path.substr(0, slash);
    return true;
}

std::string FileUtils::RemoveParent(std::string_view parent, std::string_view filePath) {
    const std::string path = Slashed(filePath);
    const std::string base = Slashed(parent);
    if (path.find(base) == std::string::npos) {
        return path;
    }
    // The extra character is the slash after the parent, so parent should come without one:
    // "Assets/UI" and "Assets/UI/a.prefab" cut 10 characters and leave "a.prefab".
    const std::size_t cut = base.size() + 1;
    return cut >= path.size() ? std::string() : path.substr(cut);
}

void FileUtils::ClearPersitentResource() {
    const std::string folder = FileSystem::LocalDocumentPath();
    std::error_code ec;
    // A folder that is already gone is not an error and is not logged.
    if (!fs::exists(folder, ec)) {
        return;
    }
    // The folder itself goes too and is not created again here.
    fs::remove_all(folder, ec);
    if (ec) {
        DebugHelper::LogError("ClearPersitentResource: cannot delete {0}: {1}", folder, ec.message());
    }
}

} // namespace rpg
