// The component types of the fighter logic that scene and prefab files may name: the path
// movers.
#pragma once

namespace rpg {

void RegisterFighterComponentTypes();

} // namespace rpg
