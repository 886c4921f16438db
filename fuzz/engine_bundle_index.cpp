// A bundle's header and entry table: the first input byte chooses the header offset.
#include "platform/engine/BundleFormat.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::uint64_t offset = data[0] % 64;
    const std::span<const std::uint8_t> file(data + 1, size - 1);
    std::string error;
    if (auto entries = engine::ReadBundleIndex(file, offset, &error)) {
        // Every entry the reader accepts lies within the file.
        for (const engine::BundleEntry& entry : *entries) {
            if (offset + entry.offset + entry.length > file.size()) __builtin_trap();
        }
    }
    (void)engine::BundleCrc32(file);
    return 0;
}
