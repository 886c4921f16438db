// The component types of the resources subsystem that scene and prefab files may name: scene
// data, culling, lightmaps, scene events and attached sounds.
#pragma once

namespace rpg {

void RegisterResourcesComponentTypes();

} // namespace rpg
