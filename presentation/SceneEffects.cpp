/*
 * Swaps the global skybox for a named material and puts the remembered one back.
 */
#include "presentation/SceneEffects.h"

#include "platform/engine/RenderSettings.h"

namespace rpg {

bool SceneSkyboxMatContainer::ChangeSkyboxMat(std::string_view name) {
    if (name.empty()) {
        engine::RenderSettings::set_skybox(nullptr);
        return false;
    }
    for (const engine::Ref<engine::Material>& mat : mMaterials) {
        if (mat != nullptr && mat->name() == name) {
            // Read before the new material is set, or that material would be remembered instead.
            mLastSkybox = engine::RenderSettings::skybox();
            engine::RenderSettings::set_skybox(mat.get());
            return true;
        }
    }
    return false;
}

void SceneSkyboxMatContainer::RestoreSkyboxMat() {
    engine::RenderSettings::set_skybox(mLastSkybox.get());
    mLastSkybox.reset();
}

} // namespace rpg
