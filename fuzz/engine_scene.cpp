// A scene file as the host loads it: read from the build list, checked, built with the
// scene components the content uses, woken, and run for one frame.
#include "fuzz/support/FuzzSupport.h"

#include "resources/ComponentTypes.h"

#include "platform/engine/Engine.h"
#include "platform/engine/SceneManager.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    static const bool registered = (rpg::RegisterResourcesComponentTypes(), true);
    (void)registered;
    const std::filesystem::path file = rpgfuzz::ScratchFolder() / "Assets" / "Scenes" / "Fuzz.scene";
    rpgfuzz::WriteFile(file, rpgfuzz::AsText(data, size));
    engine::SceneManager::SetBuildScenes({file.string()});
    if (engine::SceneManager::LoadScene("Fuzz")) engine::Engine::RunFrame(1.0f / 30.0f);
    rpgfuzz::ResetAll();
    return 0;
}
