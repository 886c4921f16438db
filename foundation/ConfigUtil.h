// Questions to the configuration tables that several callers share.
#pragma once

namespace rpg {

class ConfigUtil {
public:
    // Whether "LevelCfg" has the row mapId × 10000 + levelId (32-bit, wrapping).
    [[nodiscard]] static bool HasLevel(int mapId, int levelId);
};

} // namespace rpg
