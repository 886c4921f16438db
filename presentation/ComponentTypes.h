// The component types of the presentation that scene and prefab files may name.
#pragma once

namespace rpg {

void RegisterPresentationComponentTypes();

} // namespace rpg
