/*
 * Builds a map's level list at construction by probing level numbers upwards from 1, then serves
 * lookups by level id with linear scans. After Dispose the list is empty, so lookups find nothing.
 */
#include "battle/SceneItem.h"

#include "actors/ConfigRowReader.h"
#include "foundation/ConfigMgr.h"
#include "foundation/ConfigUtil.h"

#include <limits>

namespace rpg {

SceneItem::SceneItem(std::int32_t mapId) : mMapId(mapId) {
    ReadLevelFromConfig();
}

void SceneItem::ReadLevelFromConfig() {
    // The row serves only as a check that the map exists; its cells are not read.
    if (!internal::ActorConfigLine(mMapId, Config::MapCfgName)) {
        return;
    }
    // Level numbers run without gaps: the first missing one ends the map.
    for (std::int32_t level = 1; ConfigUtil::HasLevel(mMapId, level); ++level) {
        mLevelItems.push_back(std::make_shared<LevelItem>(mMapId, level));
        // Leaves before ++level could overflow, which is undefined for a signed integer.
        if (level == std::numeric_limits<std::int32_t>::max()) {
            break;
        }
    }
    mLevelNum = static_cast<std::int32_t>(mLevelItems.size());
}

std::shared_ptr<LevelItem> SceneItem::GetLevelItem(std::int32_t levelId) const {
    for (const std::shared_ptr<LevelItem>& level : mLevelItems) {
        if (level->LevelId == levelId) {
            return level;
        }
    }
    return nullptr;
}

std::int32_t SceneItem::GetLevelIndex(std::int32_t levelId) const {
    for (std::size_t i = 0; i < mLevelItems.size(); ++i) {
        if (mLevelItems[i]->LevelId == levelId) {
            return static_cast<std::int32_t>(i);
        }
    }
    // A result of 0 is ambiguous; GetLevelItem tells a missing id from the first level.
    return 0;
}

int SceneItem::CompareTo(const SceneItem& other) const noexcept {
    // Compares instead of subtracting, since the difference of two distant ids could overflow.
    return mMapId < other.mMapId ? -1 : (mMapId > other.mMapId ? 1 : 0);
}

void SceneItem::Dispose() {
    if (mbDisposed) {
        return;
    }
    for (const std::shared_ptr<LevelItem>& level : mLevelItems) {
        level->Dispose();
    }
    // mLevelNum keeps its count after this.
    mLevelItems.clear();
    mCurrentLevelItem.reset();
    mbDisposed = true;
}

} // namespace rpg
