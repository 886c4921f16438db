#include "platform/engine/BundleFormat.h"

#include "platform/engine/Files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'R', 'P', 'G', 'B'};
constexpr std::size_t kHeaderSize = 12;
constexpr std::size_t kMinEntrySize = 2 + 1 + 8 + 8;

bool SamePathIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
               return std::tolower(x) == std::tolower(y);
           });
}

void PutU16(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
void PutU32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}
void PutU64(std::vector<std::uint8_t>& out, std::uint64_t v) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i)));
}

class Cursor {
public:
    Cursor(std::span<const std::uint8_t> bytes, std::size_t at) : m_bytes(bytes), m_at(at) {}
    [[nodiscard]] std::size_t remaining() const noexcept { return m_bytes.size() - m_at; }
    bool Read(std::uint64_t& out, int width) {
        if (remaining() < static_cast<std::size_t>(width)) return false;
        out = 0;
        for (int i = 0; i < width; ++i)
            out |= static_cast<std::uint64_t>(m_bytes[m_at + static_cast<std::size_t>(i)]) << (8 * i);
        m_at += static_cast<std::size_t>(width);
        return true;
    }
    bool ReadText(std::size_t length, std::string& out) {
        if (remaining() < length) return false;
        out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        m_at += length;
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at;
};

bool Fail(std::string* error, std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
}

} // namespace

bool BundleWriter::Add(std::string path, AssetKind kind, std::string data, std::string* error) {
    if (path.empty() || path.size() > std::numeric_limits<std::uint16_t>::max())
        return Fail(error, "an entry path must have 1 to 65535 bytes");
    for (const Item& item : m_items)
        if (SamePathIgnoringCase(item.path, path)) return Fail(error, "the bundle already holds '" + path + "'");
    m_items.push_back({std::move(path), kind, std::move(data)});
    return true;
}

std::vector<std::uint8_t> BundleWriter::Build(std::uint64_t headerOffset) const {
    std::vector<std::uint8_t> out;
    // Filler that depends only on the offset, so packing the same content twice gives the
    // same file.
    std::uint32_t state = static_cast<std::uint32_t>(headerOffset * 2654435761u) | 1u;
    for (std::uint64_t i = 0; i < headerOffset; ++i) {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        out.push_back(static_cast<std::uint8_t>(state));
    }
    out.insert(out.end(), kMagic.begin(), kMagic.end());
    PutU32(out, kBundleVersion);
    PutU32(out, static_cast<std::uint32_t>(m_items.size()));
    std::uint64_t tableSize = 0;
    for (const Item& item : m_items) tableSize += kMinEntrySize + item.path.size();
    std::uint64_t payload = kHeaderSize + tableSize;
    for (const Item& item : m_items) {
        PutU16(out, static_cast<std::uint16_t>(item.path.size()));
        out.insert(out.end(), item.path.begin(), item.path.end());
        out.push_back(static_cast<std::uint8_t>(item.kind));
        PutU64(out, payload);
        PutU64(out, item.data.size());
        payload += item.data.size();
    }
    for (const Item& item : m_items) out.insert(out.end(), item.data.begin(), item.data.end());
    return out;
}

bool BundleWriter::WriteFile(const std::filesystem::path& path, std::uint64_t headerOffset, std::string* error) const {
    const std::vector<std::uint8_t> bytes = Build(headerOffset);
    return Files::WriteAllBytesAtomic(path, bytes, error);
}

std::optional<std::vector<BundleEntry>> ReadBundleIndex(std::span<const std::uint8_t> file, std::uint64_t offset,
                                                        std::string* error) {
    if (offset > file.size()) {
        Fail(error, "header offset " + std::to_string(offset) + " lies beyond the end of the file (" +
                        std::to_string(file.size()) + " bytes)");
        return std::nullopt;
    }
    const std::span<const std::uint8_t> bundle = file.subspan(static_cast<std::size_t>(offset));
    if (bundle.size() < kHeaderSize || !std::equal(kMagic.begin(), kMagic.end(), bundle.begin())) {
        Fail(error, "no bundle header at offset " + std::to_string(offset));
        return std::nullopt;
    }
    Cursor cursor(bundle, kMagic.size());
    std::uint64_t version = 0, count = 0;
    cursor.Read(version, 4);
    cursor.Read(count, 4);
    if (version != kBundleVersion) {
        Fail(error, "bundle version " + std::to_string(version) + " is not supported");
        return std::nullopt;
    }
    if (count > cursor.remaining() / kMinEntrySize) {
        Fail(error, "the entry count " + std::to_string(count) + " does not fit the file");
        return std::nullopt;
    }
    std::vector<BundleEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const std::string where = "entry " + std::to_string(i);
        std::uint64_t pathLength = 0, kind = 0;
        BundleEntry entry;
        if (!cursor.Read(pathLength, 2)) {
            Fail(error, where + " is cut short");
            return std::nullopt;
        }
        if (pathLength == 0) {
            Fail(error, where + " has an empty path");
            return std::nullopt;
        }
        if (!cursor.ReadText(static_cast<std::size_t>(pathLength), entry.path) || !cursor.Read(kind, 1) ||
            !cursor.Read(entry.offset, 8) || !cursor.Read(entry.length, 8)) {
            Fail(error, where + " is cut short");
            return std::nullopt;
        }
        if (kind >= static_cast<std::uint64_t>(kAssetKindCount)) {
            Fail(error, where + " ('" + entry.path + "') has unknown kind " + std::to_string(kind));
            return std::nullopt;
        }
        entry.kind = static_cast<AssetKind>(kind);
        if (entry.offset > bundle.size() || entry.length > bundle.size() - entry.offset) {
            Fail(error, where + " ('" + entry.path + "') lies outside the file");
            return std::nullopt;
        }
        for (const BundleEntry& earlier : entries)
            if (SamePathIgnoringCase(earlier.path, entry.path)) {
                Fail(error, where + " repeats the path '" + entry.path + "'");
                return std::nullopt;
            }
        entries.push_back(std::move(entry));
    }
    return entries;
}

std::uint32_t BundleCrc32(std::span<const std::uint8_t> bytes) noexcept {
    static const std::array<std::uint32_t, 256> table = [] {
        std::array<std::uint32_t, 256> t{};
        for (std::uint32_t n = 0; n < 256; ++n) {
            std::uint32_t c = n;
            for (int k = 0; k < 8; ++k) c = (c & 1u) != 0 ? 0xEDB88320u ^ (c >> 1) : c >> 1;
            t[n] = c;
        }
        return t;
    }();
    std::uint32_t crc = 0xFFFFFFFFu;
    for (std::uint8_t b : bytes) crc = table[(crc ^ b) & 0xFFu] ^ (crc >> 8);
    return crc ^ 0xFFFFFFFFu;
}

} // namespace engine
