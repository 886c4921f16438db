/*
 * Builds the storage root paths and provides the path checks, listings, reads, writes and tree
 * copies that work with them. Roots built on the engine's persistent or data path share one
 * process-wide, mutex-guarded cache with the fixed platform folder name, while the plain document
 * getters are rebuilt on each call. Reads and byte writes go through engine::Files; listings and
 * copies use std::filesystem on the path as given. Failures come back as empty results, false or a
 * skipped entry, and the reads and writes also log them.
 */
#include "foundation/FileSystem.h"

#include "foundation/DebugHelper.h"

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"

#include <algorithm>
#include <array>
#include <filesystem>
#include <mutex>
#include <system_error>

namespace rpg {

namespace {

namespace fs = std::filesystem;

// An empty string marks a path not computed yet, so no separate flags are needed. The lock guards
// all of the strings together.
struct PathCache {
    std::mutex lock;
    std::string m_PackagePath;
    std::string m_LocalPackagePath;
    std::string m_LocalPackagePathForAB;
    std::string m_LocalDocumentPath;
    std::string m_TempDocumentPath;
    std::string m_PlatformPath;
    std::string m_PatchConfigFile;
    std::string CachedSerializeRootPath;
};

// A function-local static is built on first use, and the language makes that safe between threads,
// so roots can be asked for during static initialisation too.
PathCache& Cache() {
    static PathCache cache;
    return cache;
}

// Computed outside the lock, since one cached path is built from another.
template <class Make> std::string Cached(std::string& slot, Make make) {
    {
        // The inner scope releases the lock before make runs.
        std::lock_guard lock(Cache().lock);
        if (!slot.empty()) {
            return slot;
        }
    }
    // make may enter Cached again: PatchConfigFile asks for LocalPackagePath, which asks for
    // PackagePath. std::mutex is not recursive, so holding it here would lock a thread against
    // itself.
    std::string value = make();
    std::lock_guard lock(Cache().lock);
    // Two threads may both have computed the value. The first one stored wins, and the other
    // returns the stored one instead of its own.
    if (slot.empty()) {
        slot = std::move(value);
    }
    // The copy is made while the lock is still held. Returning a reference instead would let
    // ResetCache clear the string under the caller.
    return slot;
}

// Package URLs ("jar:file://...!/assets/...", "file://...") become the disk path the
// engine serves them from; a plain path stays as it is. Empty when refused.
std::string DiskPath(const std::string& path) {
    const auto resolved = engine::Files::Resolve(path);
    return resolved ? resolved->string() : std::string();
}

std::string ReplaceAll(std::string text, std::string_view from, std::string_view to) {
    // An empty search text is found at every position, so the loop below would not end.
    if (from.empty()) {
        return text;
    }
    std::size_t at = 0;
    while ((at = text.find(from, at)) != std::string::npos) {
        text.replace(at, from.size(), to);
        // Continues after the inserted text, so a replacement that contains the search text is not
        // replaced again: "a" to "aa" turns "a" into "aa" and stops.
        at += to.size();
    }
    return text;
}

enum class EntryKind { File, Directory };

// Lists entries of one kind whose names match, at one level or through the whole tree. A folder
// that cannot be opened gives an empty list without a log entry.
std::vector<std::string> Collect(const std::string& path, std::string_view pattern, SearchOption option,
                                 EntryKind kind) {
    std::vector<std::string> out;
    std::error_code ec;
    const auto keep = [&](const fs::directory_entry& entry) {
        std::error_code typeEc;
        // symlink_status looks at the link itself, so a link counts as neither a file nor a folder
        // and is left out.
        const auto status = entry.symlink_status(typeEc);
        const bool isKind = kind == EntryKind::File ? fs::is_regular_file(status) : fs::is_directory(status);
        // The pattern is held against the last path part only, not against the folders before it.
        if (isKind && internal::WildcardMatch(pattern, entry.path().filename().string())) {
            out.push_back(entry.path().generic_string());
        }
    };
    if (option == SearchOption::AllDirectories) {
        fs::recursive_directory_iterator it(path, fs::directory_options::none, ec);
        // increment(ec) reports an error instead of throwing. The walk then ends, and what was
        // found so far is still returned.
        for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
            keep(*it);
        }
    } else {
        fs::directory_iterator it(path, ec);
        for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
            keep(*it);
        }
    }
    // Directory iteration has no defined order; sorting the full paths makes the result
    // repeatable.
    std::sort(out.begin(), out.end());
    return out;
}

// The lines of a text; a UTF-8 byte-order mark in front is not part of the first line.
std::vector<std::string> SplitLines(std::string_view text) {
    if (text.starts_with("\xEF\xBB\xBF")) {
        text.remove_prefix(3);
    }
    std::vector<std::string> lines;
    std::size_t begin = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\n' || text[i] == '\r') {
            lines.emplace_back(text.substr(begin, i - begin));
            // "\r\n" is one break, not two: in "a\r\nb" the "\r" ends line "a", the "\n" is
            // skipped, and "b" follows without an empty line between.
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
            begin = i + 1;
        }
    }
    // A final break adds no empty line: "a\n" gives one line, "a\n\n" gives "a" and an empty one.
    if (begin < text.size()) {
        lines.emplace_back(text.substr(begin));
    }
    return lines;
}

std::optional<std::string> ReadAll(const std::string& path) {
    return engine::Files::ReadAllText(path);
}

// Creates the target folder first, because copy_file does not create parents. The entries of a
// level are gathered before any of them is copied, then sub-folders are handled by recursion and
// files last.
void CopyTree(const fs::path& from, const fs::path& to) {
    std::error_code ec;
    fs::create_directories(to, ec);
    std::vector<fs::path> dirs;
    std::vector<fs::path> files;
    fs::directory_iterator it(from, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code typeEc;
        const auto status = it->symlink_status(typeEc);
        if (fs::is_directory(status)) {
            dirs.push_back(it->path());
        } else if (fs::is_regular_file(status)) {
            files.push_back(it->path());
        }
    }
    for (const auto& dir : dirs) {
        CopyTree(dir, to / dir.filename());
    }
    for (const auto& file : files) {
        std::error_code copyEc;
        // Each file has its own error code, so one failed copy does not stop the rest. The caller
        // is not told about it.
        fs::copy_file(file, to / file.filename(), fs::copy_options::overwrite_existing, copyEc);
    }
}

} // namespace

// --- roots ---

std::string FileSystem::GetAndroidDocumentsPath() {
    return GetUserDocumentPath();
}
std::string FileSystem::GetiPhoneDocumentsPath() {
    return GetUserDocumentPath();
}
std::string FileSystem::GetUserDocumentPath() {
    // The closing slash matters: LocalDocumentPath appends its folder name directly.
    return engine::Application::persistentDataPath() + "/";
}
std::string FileSystem::GetWindowsDocumentsPath() {
    return engine::Application::dataPath() + "/../";
}

std::string FileSystem::PlatformPath() {
    return Cached(Cache().m_PlatformPath, [] { return std::string("AssetsAndroid/"); });
}

std::string FileSystem::LocalDocumentPath() {
    return Cached(Cache().m_LocalDocumentPath, [] { return GetUserDocumentPath() + "AssetsAndroid/"; });
}

std::string FileSystem::TempDocumentPath() {
    return Cached(Cache().m_TempDocumentPath, [] { return GetUserDocumentPath() + "/Temp/AssetsAndroid/"; });
}

std::string FileSystem::PackagePath() {
    // With a data path of "/x/base.apk" this gives "/x/base.apk!/assets/AssetsAndroid/", where "!"
    // separates the archive from the path inside it.
    return Cached(Cache().m_PackagePath, [] { return engine::Application::dataPath() + "!/assets/AssetsAndroid/"; });
}

std::string FileSystem::LocalPackagePath() {
    return Cached(Cache().m_LocalPackagePath, [] { return "jar:file://" + PackagePath(); });
}

std::string FileSystem::LocalPackagePathForAB() {
    // The text equals that of LocalPackagePath but is cached in a slot of its own.
    return Cached(Cache().m_LocalPackagePathForAB, [] { return "jar:file://" + PackagePath(); });
}

std::string FileSystem::PatchConfigFile() {
    return Cached(Cache().m_PatchConfigFile, [] { return LocalPackagePath() + "appbuildconfig.xml"; });
}

std::string FileSystem::serializeRootPath() {
    const std::string root = Cached(Cache().CachedSerializeRootPath,
                                    [] { return engine::Application::persistentDataPath() + "/serialize/"; });
    std::error_code ec;
    // Runs on each call, not just when the path is first cached, so a folder deleted in the
    // meantime comes back. An error is ignored and the path is returned anyway.
    fs::create_directories(root, ec);
    return root;
}

void FileSystem::ResetCache() {
    PathCache& c = Cache();
    std::lock_guard lock(c.lock);
    // A path field added to PathCache must be added here too, or it keeps its old value after a
    // reset. Strings already handed out are copies and do not change.
    for (std::string* slot :
         {&c.m_PackagePath, &c.m_LocalPackagePath, &c.m_LocalPackagePathForAB, &c.m_LocalDocumentPath,
          &c.m_TempDocumentPath, &c.m_PlatformPath, &c.m_PatchConfigFile, &c.CachedSerializeRootPath}) {
        slot->clear();
    }
}

std::optional<std::string> FileSystem::SafeJoin(std::string_view root, std::string_view name) {
    // The explicit length 2 keeps the NUL in the search set; built from the bare literal, the view
    // would end before it.
    if (name.empty() || name.front() == '/' || name.front() == '\\' ||
        name.find_first_of(std::string_view(":\0", 2)) != std::string_view::npos) {
        return std::nullopt;
    }
    std::size_t begin = 0;
    // Checks the name part by part. Only a whole part equal to ".." is refused, so "a/../b" fails
    // while "a..b" passes. After the last part, end is name.size() and begin moves one past it,
    // which ends the loop.
    while (begin <= name.size()) {
        const std::size_t end = std::min(name.find_first_of("/\\", begin), name.size());
        if (name.substr(begin, end - begin) == "..") {
            return std::nullopt;
        }
        begin = end + 1;
    }
    std::string joined(root);
    // An empty root gets no slash, since that would turn the relative name into an absolute path.
    if (!joined.empty() && joined.back() != '/') {
        joined.push_back('/');
    }
    joined.append(name);
    return joined;
}

// --- file operations ---

bool FileSystem::Exists(const std::string& file_path) {
    const std::string disk = DiskPath(file_path);
    std::error_code ec;
    // A folder gives false, as only regular files count.
    return !disk.empty() && fs::is_regular_file(disk, ec);
}

bool FileSystem::CheckEXT(std::string_view fileName) {
    static constexpr std::array<std::string_view, 11> kExtensions = {
        ".prefab", ".txt", ".xml", ".lua", ".csv", ".ogg", ".wav", ".TTF", ".ttf", ".bytes", ".pb"};
    // The comparison is case-sensitive: ".ttf" and ".TTF" are both listed, but "a.XML" is refused.
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](std::string_view ext) { return fileName.ends_with(ext); });
}

std::vector<std::string> FileSystem::getAllFilesPath(const std::string& path, std::string_view searchPattern,
                                                     SearchOption searchOption) {
    std::vector<std::string> files = getAllFilesPathEX(path, searchPattern, searchOption);
    const std::string dataPath = engine::Application::dataPath();
    for (auto& file : files) {
        // With a data path of "/game/data", "/game/data/ui/a.xml" becomes "Assets/ui/a.xml".
        file = ReplaceAll(std::move(file), dataPath, "Assets");
    }
    return files;
}

std::vector<std::string> FileSystem::getAllFilesPathEX(const std::string& path, std::string_view searchPattern,
                                                       SearchOption searchOption) {
    std::vector<std::string> files = Collect(path, searchPattern, searchOption, EntryKind::File);
    // The extension list applies on top of the pattern, so even "*" does not return a ".png" file.
    std::erase_if(files, [](const std::string& f) { return !CheckEXT(f); });
    return files;
}

std::vector<std::string> FileSystem::getAllDirPath(const std::string& path, std::string_view searchPattern,
                                                   SearchOption searchOption) {
    return Collect(path, searchPattern, searchOption, EntryKind::Directory);
}

std::string FileSystem::ReadFileLineOne(const std::string& path) {
    const auto text = ReadAll(path);
    if (!text) {
        DebugHelper::LogError("ReadFileLineOne: cannot read {0}", path);
        return {};
    }
    const auto lines = SplitLines(*text);
    return lines.empty() ? std::string() : lines.front();
}

std::optional<std::vector<std::uint8_t>> FileSystem::ReadFileByte(const std::string& path) {
    const auto text = ReadAll(path);
    if (!text) {
        DebugHelper::LogError("ReadFileByte: cannot read {0}", path);
        return std::nullopt;
    }
    // Copies the bytes without going through SplitLines, so a byte-order mark or line breaks are
    // not removed here.
    return std::vector<std::uint8_t>(text->begin(), text->end());
}

std::optional<std::vector<std::string>> FileSystem::ReadFileLines(const std::string& path) {
    const auto text = ReadAll(path);
    if (!text) {
        DebugHelper::LogError("ReadFileLines: cannot read {0}", path);
        return std::nullopt;
    }
    // A readable file without text gives an empty list, which differs from the nullopt of a failed
    // read.
    return SplitLines(*text);
}

bool FileSystem::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> data) {
    return WriteAllBytes(path, data, 0, data.size());
}

bool FileSystem::WriteAllBytes(const std::string& path, std::span<const std::uint8_t> data, std::size_t start,
                               std::size_t count) {
    // Subtracting after the first test avoids start + count, which could wrap around. For 10 bytes
    // and start 4, a count of 6 passes and 7 is refused; start 10 with count 0 is a valid empty
    // range.
    if (start > data.size() || count > data.size() - start) {
        DebugHelper::LogError("WriteAllBytes: range {0}+{1} is outside the {2} bytes given for {3}", start, count,
                              data.size(), path);
        return false;
    }
    std::string error;
    if (!engine::Files::WriteAllBytesAtomic(path, data.subspan(start, count), &error)) {
        DebugHelper::LogError("WriteAllBytes: cannot write {0}: {1}", path, error);
        return false;
    }
    return true;
}

void FileSystem::CreateDirIfNotExist(const std::string& dir) {
    std::error_code ec;
    fs::create_directories(dir, ec);
}

void FileSystem::ReleaseFilesFromDirToDir(const std::string& from, const std::string& to) {
    CopyFolder(from, to);
}

void FileSystem::CopyFolder(const std::string& from, const std::string& to) {
    CopyTree(from, to);
}

std::string FileSystem::ExtractPureName(std::string_view filePath) {
    std::string path(filePath);
    std::replace(path.begin(), path.end(), '\\', '/');
    const std::size_t slash = path.rfind('/');
    // A path that ends in a slash gives an empty name.
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string FileSystem::RemoveExtension(std::string_view fileName) {
    const std::size_t dot = fileName.rfind('.');
    // Only the last suffix goes: "a.lua.txt" becomes "a.lua", and ".txt" becomes empty.
    return std::string(dot == std::string::npos ? fileName : fileName.substr(0, dot));
}

// Matches in one forward pass, without recursion or allocation. star remembers the last "*" seen
// and mark the place in name where the text it covers ends. For "*.lua" and "a.b.lua", the first
// "." matches but "l" meets "b", so the star grows until it covers "a.b" and the rest fits.
bool internal::WildcardMatch(std::string_view pattern, std::string_view name) noexcept {
    std::size_t p = 0;
    std::size_t n = 0;
    std::size_t star = std::string_view::npos;
    std::size_t mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == '?' || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == '*') {
            // The star first covers nothing; it grows only when a later character fails.
            star = p++;
            mark = n;
        } else if (star != std::string_view::npos) {
            // Retries just after the last star with one more character given to it. Earlier stars
            // need no retry, because the last one can take up any surplus.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // Stars left over can match nothing, so "a*" accepts "a". Any other leftover, as in "a?"
    // against "a", fails the final test.
    while (p < pattern.size() && pattern[p] == '*') {
        ++p;
    }
    return p == pattern.size();
}

} // namespace rpg
