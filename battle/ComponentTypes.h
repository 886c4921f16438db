// The component types of the battle subsystem that scene and prefab files may name: the team's
// ready points, spawn-point groups, the endless road and the versus authoring points.
#pragma once

namespace rpg {

void RegisterBattleComponentTypes();

} // namespace rpg
