// The map of a running normal battle, from its "MapCfg" row: names, music and the map's levels.
#pragma once

#include "battle/SceneItem.h"

#include <cstdint>
#include <string>

namespace rpg {

enum class GameMode : int { GameMode_Normal = 0 };

class MapItemData {
public:
    // Without a "MapCfg" row the error "{0} map配置不存在" (map id) is logged and the record stays
    // empty. A row without "Name" or "LevelName" is logged with table, row and column and keeps
    // what was read before it.
    MapItemData(std::int32_t mapId, SceneItem::LevelArray levels);

    std::int32_t id = 0;
    std::string name;
    std::string levelname; // the map's scene; its spawn points are the text "Born_" + levelname
    std::string description;
    std::string bgmusic;
    SceneItem::LevelArray battles;
    std::int32_t cameraGroup = -1;
    GameMode gameMode = GameMode::GameMode_Normal;
};

} // namespace rpg
