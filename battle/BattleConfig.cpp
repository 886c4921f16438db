/*
 * Keeps the spawn-point groups in the order they were added; deletion compares pointers, not
 * contents, and an unknown pointer changes nothing.
 */
#include "battle/BattleConfig.h"

#include <algorithm>

namespace rpg {

void BattleConfig::AddSpawnPoint(std::shared_ptr<SpawnPointCfg> sp) {
    mSpawnPointList.push_back(std::move(sp));
}

void BattleConfig::DeleteSpawnPoint(const std::shared_ptr<SpawnPointCfg>& sp) {
    const auto found = std::find(mSpawnPointList.begin(), mSpawnPointList.end(), sp);
    if (found != mSpawnPointList.end()) {
        mSpawnPointList.erase(found);
    }
}

} // namespace rpg
