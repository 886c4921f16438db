/*
 * Reads and writes lines that pair an asset path with a bundle file name, and reorders bytes by
 * mirrored swaps. Parse fills the caller's map and returns how many lines it skipped.
 */
#include "resources/AssetsMappingFile.h"

#include "resources/AssetsObscureUtil.h"

#include "foundation/DebugHelper.h"

#include <utility>

namespace rpg {

void AssetsMappingFile::Reorder(std::span<char> bytes) noexcept {
    const std::size_t n = bytes.size();
    if (n < 2) {
        return;
    }
    for (const std::size_t k : c_SwapPositions) {
        // Stops at the middle, because a position past it would swap an earlier pair back. The
        // pairs stay separate, so running Reorder twice restores the bytes.
        if (k >= n - 1 - k) {
            break;
        }
        std::swap(bytes[k], bytes[n - 1 - k]);
    }
}

std::size_t AssetsMappingFile::Parse(std::string_view text, std::unordered_map<std::string, std::string>& mapping) {
    std::size_t skipped = 0;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        // When no line end is left, end is npos and the whole rest becomes the last line.
        const std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 2);
        if (line.empty()) {
            continue;
        }
        const std::size_t comma = line.find(',');
        if (comma == std::string_view::npos) {
            // A damaged file may hold one huge "line": the log gets its start.
            DebugHelper::LogError("assetsmapping: line without a comma skipped: " + std::string(line.substr(0, 200)) +
                                  (line.size() > 200 ? "..." : ""));
            ++skipped;
            continue;
        }
        std::string_view value = line.substr(comma + 1);
        value = value.substr(0, value.find(','));
        // Keys are lowered, so paths differing only in case collide and the first wins. The line
        // "A,b,c" stores b under a.
        auto [it, inserted] = mapping.try_emplace(internal::ToLowerAscii(line.substr(0, comma)), value);
        if (!inserted) {
            DebugHelper::LogError("assetsmapping: duplicate key skipped: " + std::string(line));
            ++skipped;
        }
    }
    return skipped;
}

void AssetsMappingFile::AppendLine(std::string& builder, std::string_view assetPath, std::string_view bundleFileName) {
    builder.append(assetPath).append(",").append(bundleFileName).append("\r\n");
}

} // namespace rpg
