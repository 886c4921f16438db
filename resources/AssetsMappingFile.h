// The asset mapping file "assetsmapping.bytes": asset path -> bundle file name lines, with the
// obscuring settings, stored with a fixed byte reordering that the packer and the reader share.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>

namespace rpg {

class AssetsMappingFile {
public:
    static constexpr std::string_view c_FileName = "assetsmapping.bytes";

    // Byte k is exchanged with byte length - 1 - k for each of these k that lies in the first
    // half of the file. The exchange is its own inverse.
    static constexpr std::size_t c_SwapPositions[] = {0, 1, 2, 3, 5, 8, 13, 21, 34, 55, 89, 144, 233, 377, 610, 987};

    static void Reorder(std::span<char> bytes) noexcept;

    // Splits at CR LF, dropping empty lines; each line is key "," value ["," ignored...]. The key
    // is lower-cased. A line without a comma, or whose lower-cased key is already present, is
    // logged and skipped: the first entry wins. Returns the number of lines skipped.
    static std::size_t Parse(std::string_view text, std::unordered_map<std::string, std::string>& mapping);

    // One asset line: path "," bundle file name CR LF.
    static void AppendLine(std::string& builder, std::string_view assetPath, std::string_view bundleFileName);
};

} // namespace rpg
