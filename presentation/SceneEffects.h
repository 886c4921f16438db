// Scene components of the normal battle's scenes: the effect shown while the team cruises
// between waves, the one shown during boss fights, and the scene's set of skybox materials.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

#include <string_view>
#include <vector>

namespace rpg {

// Its object is active while the team cruises between waves.
class CruiseEffect : public engine::Component {};

// Its object is active during boss fights.
class BossBattleEffect : public engine::Component {};

class SceneSkyboxMatContainer : public engine::Component {
public:
    // An empty name removes the skybox (false). Otherwise, with a material of that name, the
    // current skybox is remembered and the material becomes the skybox (true); false without.
    bool ChangeSkyboxMat(std::string_view name);
    // The remembered skybox comes back and is forgotten.
    void RestoreSkyboxMat();

    std::vector<engine::Ref<engine::Material>> mMaterials;
    engine::Ref<engine::Material> mLastSkybox;
};

} // namespace rpg
