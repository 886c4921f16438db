/*
 * Fills a map record from its config row in stages: the id, the two required texts, the optional
 * texts and finally the levels, so an early return leaves battles empty.
 */
#include "battle/MapItemData.h"

#include "actors/ConfigRowReader.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"

#include <optional>

namespace rpg {

MapItemData::MapItemData(std::int32_t mapId, SceneItem::LevelArray levels) {
    const std::optional<ConfigRow> row = internal::ActorConfigLine(mapId, Config::MapCfgName);
    if (!row) {
        DebugHelper::LogError("{0} map配置不存在", mapId);
        return;
    }
    id = mapId;
    internal::RowReader cells(*row);
    name = cells.Text("Name");
    // LevelName is read only after Name succeeded; a failed Name leaves levelname empty.
    if (!cells.Failed()) {
        levelname = cells.Text("LevelName");
    }
    if (cells.Failed()) {
        cells.LogFailure();
        return;
    }
    cells.TryText("BgmMusic", bgmusic);
    cells.TryText("Description", description);
    battles = std::move(levels);
    gameMode = GameMode::GameMode_Normal;
}

} // namespace rpg
