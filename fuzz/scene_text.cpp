// Scene and prefab text in the engine's object form, read and checked (nothing is built).
#include "platform/engine/Log.h"
#include "platform/engine/ObjectFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    engine::Debug::SetEchoToStderr(false);
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    std::string error;
    (void)engine::internal::ParseSceneText(text, "fuzz.scene", &error);
    (void)engine::internal::ParsePrefabText(text, "fuzz.prefab", &error);
    return 0;
}
