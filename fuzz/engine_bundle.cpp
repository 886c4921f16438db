// A bundle file as the engine opens it: the index read, every asset loaded from its payload
// (prefabs, manifests, materials and the other records), its scenes loaded, then closed.
#include "fuzz/support/FuzzSupport.h"

#include "platform/engine/AssetBundle.h"
#include "platform/engine/SceneManager.h"

#include <optional>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    const std::filesystem::path file = rpgfuzz::ScratchFolder() / "fuzz.qbx3d";
    rpgfuzz::WriteFile(file, rpgfuzz::AsText(data, size));
    if (engine::AssetBundle* bundle = engine::AssetBundle::LoadFromFile(file.string())) {
        (void)bundle->LoadAllAssets();
        for (const std::string& name : bundle->GetAllAssetNames()) (void)bundle->LoadAsset(name);
        for (const std::string& scene : bundle->GetAllScenePaths()) {
            std::string path;
            (void)bundle->SceneText(scene, &path);
            (void)engine::SceneManager::LoadScene(scene);
        }
        bundle->Unload(true);
    }
    rpgfuzz::ResetAll();
    return 0;
}
