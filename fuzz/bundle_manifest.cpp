// The bundle manifest text as the loader reads it from the manifest bundle.
#include "platform/engine/AssetBundle.h"
#include "platform/engine/Log.h"
#include "platform/engine/Object.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The initialiser of a function static runs once per process, so the echo is switched off on
    // the first input only.
    static const bool quiet = [] {
        engine::Debug::SetEchoToStderr(false);
        return true;
    }();
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    if (auto* manifest = engine::AssetBundleManifest::Parse("fuzz/AssetBundleManifest", std::move(text))) {
        for (const std::string& name : manifest->GetAllAssetBundles()) (void)manifest->GetAllDependencies(name);
        // Destroyed after its last use, so that manifests do not pile up over many inputs.
        engine::Object::DestroyImmediate(manifest);
    }
    return 0;
}
