// The one list of the system's engine components that scene and prefab files may name: each
// subsystem registers its own in Register<Subsystem>ComponentTypes (<subsystem>/ComponentTypes.h).
#pragma once

namespace rpg {

// The application shell's own component types.
void RegisterAppComponentTypes();

// Registers every subsystem's component types with the engine under their class names. Call
// once at start-up, before the first scene loads; registering again changes nothing.
void RegisterComponentTypes();

} // namespace rpg
