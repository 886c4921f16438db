// The component types of the foundation services that scene and prefab files may name: the
// logger and the scene behaviours.
#pragma once

namespace rpg {

void RegisterFoundationComponentTypes();

} // namespace rpg
