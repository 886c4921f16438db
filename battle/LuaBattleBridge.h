// The battle's functions for Lua: the manager tables, records, the battle log and statistics.
#pragma once

#include "actors/ValType.h"

#include "platform/lua/LuaFunction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class ActorData;
class BattleStatistics;

// Static functions only; it keeps no state.
class LuaBattleBridge {
public:
    // Mode 1 the normal table, 2 the versus table, 3 the boss table; other modes nothing.
    static void SetLuaBattleMgr(int battleMode, const luabind::LuaTable& table);
    // The record filed under that stamp, and it is gone; none when absent.
    [[nodiscard]] static std::optional<std::string> GetBattleRecord(std::int64_t timeStamp);
    // The current battle's log lines, none without a battle.
    [[nodiscard]] static std::optional<std::vector<std::string>> GetBattleLog();
    [[nodiscard]] static std::shared_ptr<BattleStatistics> GetBattleStatistics(int mode, int subMode);
    [[nodiscard]] static bool HasStatistics(int mode, int subMode);
    // Event 1009 with the factors: the battle manager marks the boss challenge.
    static void ClickChallegeBoss(const std::vector<ValType>& factors);
    // Event 1017 with the story id: a waiting dialogue goes on.
    static void CurStoryOver(int storyId);

    // --- lobby table, replay skip and versus hand-over ---
    static void SetLuaGuildLobbyMgr(const luabind::LuaTable& table);
    static void SkipReplay();
    static void SetVersusActors(const std::optional<std::vector<std::shared_ptr<ActorData>>>& teamActors,
                                const std::optional<std::vector<std::shared_ptr<ActorData>>>& enemyActors,
                                float maxBattlingTime);
    static void BeginVersus();
    // --- end lobby table, replay skip and versus hand-over ---
};

} // namespace rpg
