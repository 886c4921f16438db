// Outside JSON text through the one parser every reader uses: never throws, never recurses.
#include "platform/engine/JsonText.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    if (auto json = engine::ParseJsonText(text, "fuzz.json", &error)) {
        // What readers do next: walk it and read numbers without tripping over a kind.
        for (const auto& item : json->items()) {
            (void)engine::JsonInteger(item.value());
            (void)engine::JsonNumber(item.value());
        }
    }
    return 0;
}
