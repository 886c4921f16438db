// "MapCfg" and "LevelCfg" rows as a normal battle reads them: the input up to its first empty
// line is the map table, the rest the level table. Every listed map is read with its levels,
// monsters and boss, and its map record built.
#include "fuzz/support/FuzzSupport.h"

#include "battle/MapItemData.h"
#include "battle/SceneItem.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"

#include <optional>
#include <string>

namespace {

constexpr std::size_t kMaxMaps = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    rpgfuzz::Quiet();
    rpg::DebugHelper::set_enableLog(false);
    const std::string text(rpgfuzz::AsText(data, size));
    const std::size_t gap = text.find("\n\n");
    const std::string maps = text.substr(0, gap);
    const std::string levels = gap == std::string::npos ? std::string() : text.substr(gap + 2);
    rpgfuzz::ServeConfig({{rpg::Config::MapCfgName, maps},
                          {rpg::Config::LevelCfgName, levels},
                          {rpg::Config::GlobalCfgName, "globals\nid,IVal\n47,120\n"},
                          {rpg::Config::NpcCfgName, "npcs\nid,Name,Position\n2001,npc_a,3\n2,npc_boss,1\n"}});
    rpg::ConfigMgr& config = rpg::ConfigMgr::Instance();
    if (const rpg::ConfigMgr::Table table = config.getTable(rpg::Config::MapCfgName)) {
        for (std::size_t i = 0; i < table->RowCount() && i < kMaxMaps; ++i) {
            const std::optional<std::int32_t> id = rpg::ParseConfigInt(table->RowAt(i).Id());
            if (!id) {
                continue;
            }
            rpg::SceneItem map(*id);
            const rpg::MapItemData record(*id, map.LevelItems());
            (void)map.GetLevelIndex(1);
            map.Dispose();
        }
    }
    rpgfuzz::ResetAll();
    rpg::ConfigMgr::ResetStatics();
    rpg::ConfigMgr::SetContentSource(nullptr);
    return 0;
}
