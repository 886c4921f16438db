// A prefab as a bundle or the content folder delivers it: checked and built as a template
// (without callbacks), then instantiated, which wakes the copy, and run for one frame.
#include "fuzz/support/FuzzSupport.h"

#include "resources/ComponentTypes.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"

#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    static const bool registered = (rpg::RegisterResourcesComponentTypes(), true);
    (void)registered;
    engine::Object* asset = engine::internal::MakeAsset(engine::AssetKind::Prefab, "Assets/Content/Prefabs/Fuzz.prefab",
                                                        std::string(rpgfuzz::AsText(data, size)));
    if (auto* prefab = dynamic_cast<engine::GameObject*>(asset)) {
        if (engine::Object::Instantiate(prefab) != nullptr) engine::Engine::RunFrame(1.0f / 30.0f);
    }
    rpgfuzz::ResetAll();
    return 0;
}
