// Storage roots of the platform and small file operations.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

enum class SearchOption { TopDirectoryOnly = 0, AllDirectories = 1 };

// The persistent root and the application data path are the engine's; on this
// platform the data path is the application archive, so package paths read as
// "jar:file://<data path>!/assets/..." and are served from the host's package folder.
// Cached paths are computed on first read and then fixed.
class FileSystem {
public:
    FileSystem() = delete;

    // --- roots ---
    [[nodiscard]] static std::string GetAndroidDocumentsPath();
    [[nodiscard]] static std::string GetUserDocumentPath();
    [[nodiscard]] static std::string GetiPhoneDocumentsPath();
    [[nodiscard]] static std::string GetWindowsDocumentsPath();
    [[nodiscard]] static std::string PlatformPath();
    // The writable asset root: downloaded bundles and the version list.
    [[nodiscard]] static std::string LocalDocumentPath();
    [[nodiscard]] static std::string TempDocumentPath();
    [[nodiscard]] static std::string PackagePath();
    [[nodiscard]] static std::string LocalPackagePath();
    // The in-package asset root, as the asset-bundle loader uses it.
    [[nodiscard]] static std::string LocalPackagePathForAB();
    [[nodiscard]] static std::string PatchConfigFile();
    // "<persistent root>/serialize/", created when missing.
    [[nodiscard]] static std::string serializeRootPath();

    // Forgets the cached paths (tests, or a host that changes its roots).
    static void ResetCache();

    // Joins a name that came from outside (a download, a mapping entry, a script)
    // under root. Refuses, with nothing, an empty or absolute name, any ".." part, a
    // scheme or drive prefix (any ":"), and a NUL byte; "\" counts as a separator.
    [[nodiscard]] static std::optional<std::string> SafeJoin(std::string_view root, std::string_view name);

    // --- file operations ---
    [[nodiscard]] static bool Exists(const std::string& file_path);
    [[nodiscard]] static bool CheckEXT(std::string_view fileName);
    // Files under path whose names match searchPattern ("*" and "?") and pass CheckEXT,
    // in name order; the first form replaces the data path in each by "Assets".
    [[nodiscard]] static std::vector<std::string>
    getAllFilesPath(const std::string& path, std::string_view searchPattern, SearchOption searchOption);
    [[nodiscard]] static std::vector<std::string>
    getAllFilesPathEX(const std::string& path, std::string_view searchPattern, SearchOption searchOption);
    [[nodiscard]] static std::vector<std::string> getAllDirPath(const std::string& path, std::string_view searchPattern,
                                                                SearchOption searchOption);
    // The first line; empty when the file has no lines or cannot be read (logged).
    [[nodiscard]] static std::string ReadFileLineOne(const std::string& path);
    // Nothing when the file cannot be read (logged).
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> ReadFileByte(const std::string& path);
    [[nodiscard]] static std::optional<std::vector<std::string>> ReadFileLines(const std::string& path);
    // Writes a temporary file in the same folder (created when missing) and renames it
    // over path, so a failed write keeps the old file. False (logged) on failure.
    static bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> data);
    static bool WriteAllBytes(const std::string& path, std::span<const std::uint8_t> data, std::size_t start,
                              std::size_t count);
    static void CreateDirIfNotExist(const std::string& dir);
    static void ReleaseFilesFromDirToDir(const std::string& from, const std::string& to);
    // Copies the tree of from into to, overwriting files; links are not followed.
    static void CopyFolder(const std::string& from, const std::string& to);
    [[nodiscard]] static std::string ExtractPureName(std::string_view filePath);
    [[nodiscard]] static std::string RemoveExtension(std::string_view fileName);
};

namespace internal {
// Whether a file name matches a search pattern: "*" any run of characters, "?" one character,
// anything else itself, case and all.
[[nodiscard]] bool WildcardMatch(std::string_view pattern, std::string_view name) noexcept;
} // namespace internal

} // namespace rpg
