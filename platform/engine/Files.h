// Reading files by path or URL, as the engine's loaders do.
//
//   "jar:file://<archive>!/<entry>"  the entry inside the package: <archive> is the package
//                                    folder standing for the application archive (the data
//                                    path), and the entry may not climb out of it with "..";
//   "file://<path>"                  a file on disk;
//   a plain path                     a file on disk.
// Other schemes (http, https, ...) are not files and are refused.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Files {
public:
    // The file on disk a path or URL stands for; nothing (with the reason in *error) when refused.
    [[nodiscard]] static std::optional<std::filesystem::path> Resolve(std::string_view url,
                                                                      std::string* error = nullptr);

    // True when the path or URL names an existing regular file.
    [[nodiscard]] static bool Exists(std::string_view url);
    // The whole file; nothing when it is refused, missing or unreadable (reason in *error).
    [[nodiscard]] static std::optional<std::vector<std::uint8_t>> ReadAllBytes(std::string_view url,
                                                                               std::string* error = nullptr);
    [[nodiscard]] static std::optional<std::string> ReadAllText(std::string_view url, std::string* error = nullptr);

    // Writes to a temporary file in the same folder, flushes it to disk and renames it into
    // place, so readers see the old or the new content, never a part. Creates the folder.
    static bool WriteAllBytesAtomic(const std::filesystem::path& path, std::span<const std::uint8_t> data,
                                    std::string* error = nullptr);
};

} // namespace engine
