/*
 * Packs named assets into one binary file and reads back its table of contents. BundleWriter
 * collects entries with Add, and Build lays out header, table and payloads in that order;
 * WriteFile stores the result. ReadBundleIndex walks the same layout with a Cursor and rejects the
 * whole bundle at the first inconsistency, returning offsets and lengths rather than payload
 * copies. Writer and reader share the magic, the size constants and the ASCII case folding, so a
 * layout change must be made on both sides.
 */
#include "platform/engine/BundleFormat.h"

#include "platform/engine/Files.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <limits>

namespace engine {
namespace {

constexpr std::array<std::uint8_t, 4> kMagic = {'R', 'P', 'G', 'B'};
// Magic, version and count, 4 bytes each.
constexpr std::size_t kHeaderSize = 12;
// Size of an entry without its path text: path length, kind, offset and length, 19 bytes together.
constexpr std::size_t kMinEntrySize = 2 + 1 + 8 + 8;

// Paths are unique without regard to (ASCII) case. A hash set keyed by the lower-cased path
// keeps the check linear, so a table of many entries cannot stall whoever reads or writes it.
// The reader hashes and compares lower-cased on the fly, sparing a copy of every path.
constexpr unsigned char LowerAscii(unsigned char c) noexcept {
    // Only A to Z change. Bytes of multi-byte UTF-8 characters pass through, so accented letters
    // that differ in case count as different paths.
    return c >= 'A' && c <= 'Z' ? static_cast<unsigned char>(c + ('a' - 'A')) : c;
}

std::uint64_t LowerHash(std::string_view path) noexcept {
    std::uint64_t h = 14695981039346656037ull; // FNV-1a
    for (const char c : path) {
        h ^= LowerAscii(static_cast<unsigned char>(c));
        h *= 1099511628211ull;
    }
    return h;
}

bool LowerEqual(std::string_view a, std::string_view b) noexcept {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i)
        if (LowerAscii(static_cast<unsigned char>(a[i])) != LowerAscii(static_cast<unsigned char>(b[i]))) return false;
    return true;
}

// A flat hash set of paths (views into the bundle's bytes), keyed by their lower-cased form:
// open addressing in one small array of 8-byte slots (a 32-bit tag of the hash and the path's
// number), so a table of 100,000 entries costs about one cache miss each instead of a node
// allocation and a bucket walk.
class LowerPathSet {
public:
    // The slot count is a power of two so that a mask can replace the modulo, and at least twice
    // the path count so that free slots remain. For 100 paths it doubles from 16 up to 256.
    explicit LowerPathSet(std::size_t count) {
        std::size_t slots = 16;
        while (slots < count * 2) slots *= 2;
        m_slots.resize(slots);
        m_mask = slots - 1;
        m_paths.reserve(count);
    }

    // False when an equal path (ignoring case) is already in.
    bool Insert(std::string_view path) {
        const std::uint64_t hash = LowerHash(path);
        const auto tag = static_cast<std::uint32_t>(hash >> 32);
        // The low hash bits pick the slot and the high 32 bits form the tag. Probing ends only at
        // an empty slot or an equal path, so no more paths may be inserted than the constructor
        // was told to expect.
        for (std::size_t at = static_cast<std::size_t>(hash) & m_mask;; at = (at + 1) & m_mask) {
            Slot& slot = m_slots[at];
            if (slot.number == 0) {
                m_paths.push_back(path);
                // The path is pushed first, so the new size is already its 1-based number.
                slot = {tag, static_cast<std::uint32_t>(m_paths.size())};
                return true;
            }
            // The tag rules out most mismatches without touching the path; the full comparison is
            // still needed because different paths can share a tag.
            if (slot.tag == tag && LowerEqual(m_paths[slot.number - 1], path)) return false;
        }
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t number = 0; // 1-based index into m_paths; 0 marks an empty slot
    };
    std::vector<Slot> m_slots;
    // These are views, so the bytes they point into must outlive the set.
    std::vector<std::string_view> m_paths;
    std::size_t m_mask = 0;
};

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
    // Relies on the position never passing the end; otherwise this unsigned subtraction would wrap
    // to a huge value.
    [[nodiscard]] std::size_t remaining() const noexcept { return m_bytes.size() - m_at; }
    // Assembles up to 8 little-endian bytes: 02 01 with width 2 gives 258. On a short read neither
    // the position nor the output changes.
    bool Read(std::uint64_t& out, int width) {
        if (remaining() < static_cast<std::size_t>(width)) return false;
        out = 0;
        for (int i = 0; i < width; ++i)
            out |= static_cast<std::uint64_t>(m_bytes[m_at + static_cast<std::size_t>(i)]) << (8 * i);
        m_at += static_cast<std::size_t>(width);
        return true;
    }
    // A view into the bytes read.
    bool ReadText(std::size_t length, std::string_view& out) {
        if (remaining() < length) return false;
        out = std::string_view(reinterpret_cast<const char*>(m_bytes.data() + m_at), length);
        m_at += length;
        return true;
    }

private:
    std::span<const std::uint8_t> m_bytes;
    std::size_t m_at;
};

// Returns false so that a caller can report and fail in one statement; a null error pointer drops
// the message.
bool Fail(std::string* error, std::string why) {
    if (error != nullptr) *error = std::move(why);
    return false;
}

} // namespace

bool BundleWriter::Add(std::string path, AssetKind kind, std::string data, std::string* error) {
    // The table stores the path length in 16 bits, hence the upper limit.
    if (path.empty() || path.size() > std::numeric_limits<std::uint16_t>::max())
        return Fail(error, "an entry path must have 1 to 65535 bytes");
    std::string lower(path);
    for (char& c : lower) c = static_cast<char>(LowerAscii(static_cast<unsigned char>(c)));
    // The insertion both tests for and records the lower-cased path. The message can still quote
    // the original path, which is moved only on the next line.
    if (!m_lowerPaths.insert(std::move(lower)).second) return Fail(error, "the bundle already holds '" + path + "'");
    m_items.push_back({std::move(path), kind, std::move(data)});
    return true;
}

std::vector<std::uint8_t> BundleWriter::Build(std::uint64_t headerOffset) const {
    std::vector<std::uint8_t> out;
    // Filler that depends only on the offset, so packing the same content twice gives the
    // same file.
    std::uint32_t state = static_cast<std::uint32_t>(headerOffset * 2654435761u) | 1u;
    // The seed is forced odd because xorshift would stay at zero forever if it started there.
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
    // Offsets count from the magic, so the filler is not included. A single entry with a 5-byte
    // path has a 24-byte table, which puts its payload at 12 + 24 = 36.
    std::uint64_t payload = kHeaderSize + tableSize;
    for (const Item& item : m_items) {
        PutU16(out, static_cast<std::uint16_t>(item.path.size()));
        out.insert(out.end(), item.path.begin(), item.path.end());
        out.push_back(static_cast<std::uint8_t>(item.kind));
        PutU64(out, payload);
        PutU64(out, item.data.size());
        payload += item.data.size();
    }
    // Payloads must follow in the same order as the table loop, since the offsets were summed in
    // that order.
    for (const Item& item : m_items) out.insert(out.end(), item.data.begin(), item.data.end());
    return out;
}

bool BundleWriter::WriteFile(const std::filesystem::path& path, std::uint64_t headerOffset, std::string* error) const {
    const std::vector<std::uint8_t> bytes = Build(headerOffset);
    return Files::WriteAllBytesAtomic(path, bytes, error);
}

std::optional<std::vector<BundleEntry>> ReadBundleIndex(std::span<const std::uint8_t> file, std::uint64_t offset,
                                                        std::string* error) {
    // Must come before subspan, whose offset may not exceed the span's size.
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
    // The results can be ignored because the header size check above guarantees these 8 bytes.
    cursor.Read(version, 4);
    cursor.Read(count, 4);
    if (version != kBundleVersion) {
        Fail(error, "bundle version " + std::to_string(version) + " is not supported");
        return std::nullopt;
    }
    // Bounds the count before it sizes any allocation. With 50 bytes left, 50 / 19 allows 2
    // entries, so a claimed 3 is refused.
    if (count > cursor.remaining() / kMinEntrySize) {
        Fail(error, "the entry count " + std::to_string(count) + " does not fit the file");
        return std::nullopt;
    }
    std::vector<BundleEntry> entries;
    entries.reserve(static_cast<std::size_t>(count));
    LowerPathSet seen(static_cast<std::size_t>(count));
    for (std::uint64_t i = 0; i < count; ++i) {
        const auto where = [i] { return "entry " + std::to_string(i); };
        std::uint64_t pathLength = 0, kind = 0;
        std::string_view path;
        BundleEntry entry;
        if (!cursor.Read(pathLength, 2)) {
            Fail(error, where() + " is cut short");
            return std::nullopt;
        }
        if (pathLength == 0) {
            Fail(error, where() + " has an empty path");
            return std::nullopt;
        }
        // The reads must stay in file order, and the chain stops at the first one that runs short.
        if (!cursor.ReadText(static_cast<std::size_t>(pathLength), path) || !cursor.Read(kind, 1) ||
            !cursor.Read(entry.offset, 8) || !cursor.Read(entry.length, 8)) {
            Fail(error, where() + " is cut short");
            return std::nullopt;
        }
        const auto named = [&path] { return " ('" + std::string(path) + "')"; };
        // Checked while still a plain number, so that only known kinds are cast to the enum.
        if (kind >= static_cast<std::uint64_t>(kAssetKindCount)) {
            Fail(error, where() + named() + " has unknown kind " + std::to_string(kind));
            return std::nullopt;
        }
        entry.kind = static_cast<AssetKind>(kind);
        // Subtracting instead of adding avoids overflow from huge values. In a 100-byte bundle,
        // offset 90 with length 20 fails because only 10 bytes remain.
        if (entry.offset > bundle.size() || entry.length > bundle.size() - entry.offset) {
            Fail(error, where() + named() + " lies outside the file");
            return std::nullopt;
        }
        if (!seen.Insert(path)) {
            Fail(error, where() + " repeats the path '" + std::string(path) + "'");
            return std::nullopt;
        }
        entry.path = std::string(path);
        entries.push_back(std::move(entry));
    }
    // Payloads lie after the table and end the file: anything else is a damaged bundle.
    const std::uint64_t tableEnd = bundle.size() - cursor.remaining();
    // Starting from the table's end lets an empty bundle pass if it stops right after its header.
    std::uint64_t end = tableEnd;
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const BundleEntry& entry = entries[i];
        // Needs a second pass, because the table's end is known only once every entry has been
        // read.
        if (entry.offset < tableEnd) {
            Fail(error, "entry " + std::to_string(i) + " ('" + entry.path + "') lies inside the bundle's header");
            return std::nullopt;
        }
        // The sum cannot overflow, as the range check above keeps it within the bundle. Taking the
        // maximum lets payloads appear in any order.
        end = std::max(end, entry.offset + entry.length);
    }
    if (end < bundle.size()) {
        const std::uint64_t extra = bundle.size() - end;
        Fail(error, std::to_string(extra) + (extra == 1 ? " byte follows" : " bytes follow") + " the last entry");
        return std::nullopt;
    }
    return entries;
}

std::uint32_t BundleCrc32(std::span<const std::uint8_t> bytes) noexcept {
    // Built once, on the first call: each entry is the effect of shifting one byte value through
    // the polynomial, which lets the loop below handle a byte per lookup.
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
    // The final inversion undoes the all-ones start for empty input, whose checksum is therefore
    // 0.
    return crc ^ 0xFFFFFFFFu;
}

} // namespace engine
