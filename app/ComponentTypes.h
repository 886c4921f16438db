// The one list of the system's engine components that scene and prefab files may name.
#pragma once

namespace rpg {

// Registers each component type with the engine under its class name. Call once at start-up,
// before the first scene loads; registering again changes nothing.
void RegisterComponentTypes();

} // namespace rpg
