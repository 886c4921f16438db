// Registers the scene components of the resources subsystem, so scene and prefab files can
// place them: culling, lightmaps and scene events.
#pragma once

namespace rpg {

void RegisterSceneComponentTypes();

} // namespace rpg
