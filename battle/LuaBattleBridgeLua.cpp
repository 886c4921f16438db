// LuaBattleBridge for Lua, so far its table setters, records, battle log and statistics, the
// replay skip and the versus hand-over:
//
//     LuaBattleBridge.SetLuaBattleMgr(BattleMode.Normal, self)
//     local s = LuaBattleBridge.GetBattleStatistics(1, 0)
//     LuaBattleBridge.SkipReplay()
#include "actors/ActorData.h"
#include "actors/ValType.h"
#include "battle/BattleStatistics.h"
#include "battle/LuaBattleBridge.h"
#include "battle/LuaRegistrations.h"
#include "platform/lua/Class.h"

#include <optional>
#include <vector>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace rpg {

// Binds the bridge's functions under names that scripts use as plain strings, so renaming one here
// breaks scripts without any compile error. The lambdas hold no logic apart from the default for
// the challenge factors; behaviour belongs in LuaBattleBridge.
void RegisterLuaBattleBridgeLua(luabind::State& state) {
    using B = LuaBattleBridge;
    using Actors = std::optional<std::vector<std::shared_ptr<ActorData>>>;
    // A new bridge function needs its own entry in this chain before scripts can call it. The
    // Actors parameters are optional and are handed on as they come, so a missing list is not
    // turned into an empty one.
    luabind::Class<LuaBattleBridge>(state, "LuaBattleBridge")
        .Static("SetLuaBattleMgr", [](int mode, const luabind::LuaTable& table) { B::SetLuaBattleMgr(mode, table); })
        .Static("GetBattleRecord", [](std::int64_t stamp) { return B::GetBattleRecord(stamp); })
        .Static("GetBattleLog", [] { return B::GetBattleLog(); })
        .Static("GetBattleStatistics", [](int mode, int subMode) { return B::GetBattleStatistics(mode, subMode); })
        .Static("HasStatistics", [](int mode, int subMode) { return B::HasStatistics(mode, subMode); })
        .Static("ClickChallegeBoss",
                [](const std::optional<std::vector<ValType>>& factors) {
                    // Here a missing list does become an empty vector, because the bridge takes a
                    // plain vector; the challenge event is still sent, with no factors.
                    B::ClickChallegeBoss(factors.value_or(std::vector<ValType>{}));
                })
        .Static("CurStoryOver", [](int storyId) { B::CurStoryOver(storyId); })
        // lobby table, replay skip and versus hand-over
        .Static("SetLuaGuildLobbyMgr", [](const luabind::LuaTable& table) { B::SetLuaGuildLobbyMgr(table); })
        .Static("SkipReplay", [] { B::SkipReplay(); })
        .Static("SetVersusActors", [](const Actors& team, const Actors& enemy,
                                      float maxBattlingTime) { B::SetVersusActors(team, enemy, maxBattlingTime); })
        .Static("BeginVersus", [] { B::BeginVersus(); });
}

} // namespace rpg
