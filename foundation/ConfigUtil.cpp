/*
 * Answers whether a level exists by packing map and level into one row id.
 */
#include "foundation/ConfigUtil.h"

#include "foundation/ConfigMgr.h"

#include <cstdint>

namespace rpg {

bool ConfigUtil::HasLevel(int mapId, int levelId) {
    // Map 12 with level 3 gives 120003. Unsigned arithmetic makes large ids wrap instead of
    // overflowing.
    const auto id =
        static_cast<std::int32_t>(static_cast<std::uint32_t>(mapId) * 10000u + static_cast<std::uint32_t>(levelId));
    return ConfigMgr::Instance().getLine(id, "LevelCfg").has_value();
}

} // namespace rpg
