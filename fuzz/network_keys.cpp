// Key texts from configuration: PEM framing, base64 and the DER key structures.
#include "fuzz/support/FuzzSupport.h"
#include "foundation/DebugHelper.h"
#include "network/Base64.h"
#include "network/RsaKeyHelper.h"
#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

// Gives the same text to the key cleaner, the base64 decoder, both key loaders and the PEM reader.
// Each call stands alone and its result is dropped.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    rpgfuzz::QuietAll();
    // The size bounds the view, so zero bytes inside the input do not end it.
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    (void)rpg::RsaKeyHelper::KeyClear(text);
    (void)rpg::internal::Base64Decode(text);
    (void)rpg::RsaKeyHelper::loadPublicKey(text);
    (void)rpg::RsaKeyHelper::loadPrivateKeyPk8(text);
    (void)rpg::RsaKeyHelper::ReadPem(text);
    return 0;
}
