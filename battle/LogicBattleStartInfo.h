// The start data of a normal battle: the map with all its levels, the level to start on and its
// index, and the actor lists the battle's roster is made of.
#pragma once

#include "battle/LevelItem.h"
#include "battle/SceneItem.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpg {

class ActorData;
class LogicBattleScene;

class LogicBattleStartInfo {
public:
    using ActorList = std::vector<std::shared_ptr<ActorData>>;

    // Ids of 0 or less, or a level the map lacks, are logged and leave the map or the level unset.
    // The flag is not used.
    LogicBattleStartInfo(std::int32_t sceneId, std::int32_t levelId, bool offline);

    // The main character's team records in order, each followed by its pet's record.
    [[nodiscard]] ActorList GetMyFighters() const;
    // The boss and monster records of every level from the current one to the map's last, then
    // one NPC record per spawn point with an NPC id (each point learns its record's id).
    [[nodiscard]] ActorList GetEnemyFighters(LogicBattleScene* battleScene) const;

    [[nodiscard]] std::int32_t StartBattleIdx() const noexcept { return mStartBattleIdx; }
    // Of the current level; 0 without one.
    [[nodiscard]] std::int32_t SceneId() const noexcept;
    [[nodiscard]] std::int32_t LevelId() const noexcept;
    [[nodiscard]] static constexpr std::int32_t LevelType() noexcept { return 1; }

    std::shared_ptr<SceneItem> curSceneItem;
    std::shared_ptr<LevelItem> curLevelItem;
    std::string leftPlayerName;
    std::string rightPlayerName;
    std::int32_t mStartBattleIdx = 0;
};

} // namespace rpg
