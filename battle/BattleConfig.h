// The authoring component that collects a scene's spawn-point groups.
#pragma once

#include "battle/SpawnPointCfg.h"

#include "platform/engine/Component.h"

#include <memory>
#include <vector>

namespace rpg {

class BattleConfig : public engine::Component {
public:
    void AddSpawnPoint(std::shared_ptr<SpawnPointCfg> sp);
    // Removes the first entry that is sp itself.
    void DeleteSpawnPoint(const std::shared_ptr<SpawnPointCfg>& sp);

    [[nodiscard]] const std::vector<std::shared_ptr<SpawnPointCfg>>& SpawnPointList() const noexcept {
        return mSpawnPointList;
    }

    std::vector<std::shared_ptr<SpawnPointCfg>> mSpawnPointList;
};

} // namespace rpg
