// The sample's stand-in for the steps that lead to a battle scene: it reads the bundle
// dependencies and opens the resident shader bundle, loads the sample battle scene from its
// bundle over frames, builds the scene's culling tree and culls it with the scene's camera as
// a battle scene does, and puts a runway tile's baked lightmaps in place. One line on standard
// output tells what it found.
#pragma once

#include "foundation/EventMgr.h"

#include "platform/engine/Component.h"

#include <string>

namespace host {

class SampleSceneLoader : public engine::Component {
public:
    std::string sceneName;
    std::string tilePath = "Assets/Content/Prefabs";
    std::string tileName; // a prefab with PrefabLightmapData; none when empty

    static void Register();

    void Start() override;
    void OnDestroy() override;
    void OnSceneLoaded(const rpg::CoreEvent<std::string>& e);

private:
    engine::Routine Report();
    [[nodiscard]] std::string CullScene() const;
    [[nodiscard]] std::string PlaceTile() const;

    bool m_listening = false;
};

} // namespace host
