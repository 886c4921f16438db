// The bundle manifest: parsed, then every bundle's dependencies walked.
#include "fuzz/support/FuzzSupport.h"

#include "platform/engine/AssetBundle.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    // A refused text gives null and skips the queries, but the reset still runs.
    if (engine::AssetBundleManifest* manifest =
            engine::AssetBundleManifest::Parse("assetbundle", std::string(rpgfuzz::AsText(data, size)))) {
        // Asks only for listed names; the call after the loop tries a fixed name even when the
        // list is empty.
        for (const std::string& bundle : manifest->GetAllAssetBundles()) {
            (void)manifest->GetDirectDependencies(bundle);
            (void)manifest->GetAllDependencies(bundle);
        }
        (void)manifest->GetAllDependencies("missing.qbx3d");
    }
    rpgfuzz::ResetAll();
    return 0;
}
