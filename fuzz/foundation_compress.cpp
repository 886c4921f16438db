// Compressed record text as replays hand it in: Base64 of a gzip stream of UTF-16LE text, and
// raw gzip bytes. What decodes encodes again and decodes to the same text.
#include "fuzz/support/FuzzSupport.h"

#include "foundation/CompressionUtil.h"

#include <cstdlib>
#include <span>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    using rpg::CompressionUtil;
    const auto text = CompressionUtil::UnCompress(rpgfuzz::AsText(data, size));
    if (text.ok()) {
        const auto again = CompressionUtil::Compress(text.value);
        if (!again.ok()) std::abort();
        const auto back = CompressionUtil::UnCompress(again.value);
        if (!back.ok() || back.value != text.value) std::abort();
    }
    (void)CompressionUtil::UnCompress(std::span<const std::uint8_t>(data, size));
    (void)CompressionUtil::FromBase64(rpgfuzz::AsText(data, size));
    (void)CompressionUtil::FromUtf16LE(std::span<const std::uint8_t>(data, size));
    rpgfuzz::ResetAll();
    return 0;
}
