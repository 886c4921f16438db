// One map with its levels in level order, read from "MapCfg" and "LevelCfg". A plain object that
// owns its level records.
#pragma once

#include "battle/LevelItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpg {

class SceneItem {
public:
    using LevelArray = std::vector<std::shared_ptr<LevelItem>>;

    // Reads levels 1, 2, 3 ... of the map for as long as "LevelCfg" has their rows, when
    // "MapCfg" has the map's row; no levels otherwise.
    explicit SceneItem(std::int32_t mapId);

    [[nodiscard]] const LevelArray& LevelItems() const noexcept { return mLevelItems; }
    // The first level with that id, or null.
    [[nodiscard]] std::shared_ptr<LevelItem> GetLevelItem(std::int32_t levelId) const;
    // The 0-based index of the first level with that id; 0 (level 1's) when there is none.
    [[nodiscard]] std::int32_t GetLevelIndex(std::int32_t levelId) const;

    [[nodiscard]] std::int32_t MapId() const noexcept { return mMapId; }
    [[nodiscard]] const std::string& Name() const noexcept { return mName; }
    [[nodiscard]] const std::string& Description() const noexcept { return mDesciption; }
    [[nodiscard]] const std::string& MusicName() const noexcept { return mMusicName; }
    [[nodiscard]] const std::string& AssetPath() const noexcept { return mAssetPath; }
    [[nodiscard]] const std::string& Path() const noexcept { return mPath; }
    [[nodiscard]] std::int32_t LevelNum() const noexcept { return mLevelNum; }
    [[nodiscard]] const std::shared_ptr<LevelItem>& CurrentLevelItem() const noexcept { return mCurrentLevelItem; }
    void set_CurrentLevelItem(std::shared_ptr<LevelItem> value) { mCurrentLevelItem = std::move(value); }
    // -1, 0 or 1 by map id.
    [[nodiscard]] int CompareTo(const SceneItem& other) const noexcept;
    [[nodiscard]] bool IsDisposed() const noexcept { return mbDisposed; }

    // Once: marks every level disposed and drops the levels and the current level.
    void Dispose();

private:
    void ReadLevelFromConfig();

    std::int32_t mMapId = 0;
    std::string mName;
    std::string mDesciption;
    std::string mMusicName;
    std::string mAssetPath;
    std::string mPath;
    std::int32_t mLevelNum = 0;
    bool mbDisposed = false;
    LevelArray mLevelItems;
    std::shared_ptr<LevelItem> mCurrentLevelItem;
};

} // namespace rpg
