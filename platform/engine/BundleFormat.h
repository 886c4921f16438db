// Our bundle file, written and read in this one place.
//
//   [header offset bytes]   obscuring filler, skipped by readers that know the offset
//   magic     4 bytes       "RPGB"
//   version   u32           1
//   count     u32           number of entries
//   entries   count times:  path length u16, path (UTF-8), kind u8 (AssetKind),
//                           offset u64, length u64 (offset from the magic's first byte)
//   payloads                after the table, up to the end of the file
//
// All integers are little-endian. Readers check every length against the bytes present.
#pragma once

#include "platform/engine/Asset.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

namespace engine {

inline constexpr std::uint32_t kBundleVersion = 1;

struct BundleEntry {
    std::string path;
    AssetKind kind = AssetKind::Text;
    std::uint64_t offset = 0;
    std::uint64_t length = 0;
};

class BundleWriter {
public:
    // A path may be added once (compared without regard to case).
    bool Add(std::string path, AssetKind kind, std::string data, std::string* error = nullptr);
    [[nodiscard]] std::size_t size() const noexcept { return m_items.size(); }

    // The whole file, preceded by `headerOffset` filler bytes.
    [[nodiscard]] std::vector<std::uint8_t> Build(std::uint64_t headerOffset = 0) const;
    // Written to a temporary file beside the target and renamed into place.
    bool WriteFile(const std::filesystem::path& path, std::uint64_t headerOffset = 0,
                   std::string* error = nullptr) const;

private:
    struct Item {
        std::string path;
        AssetKind kind;
        std::string data;
    };
    std::vector<Item> m_items;
    std::unordered_set<std::string> m_lowerPaths;
};

// The entry table of the bundle that starts at `offset` of `file`; nothing, with the reason,
// when the bytes are not a well-formed bundle.
[[nodiscard]] std::optional<std::vector<BundleEntry>> ReadBundleIndex(std::span<const std::uint8_t> file,
                                                                      std::uint64_t offset, std::string* error);

// CRC-32 (the common reflected polynomial 0xEDB88320) of the bundle's bytes.
[[nodiscard]] std::uint32_t BundleCrc32(std::span<const std::uint8_t> bytes) noexcept;

} // namespace engine
