/*
 * Gives scripts a flat set of static entry points into the battle code. Most calls pass straight
 * to the BattleMgr instance, which has to exist by then, while the lobby table goes to
 * GuildLobbyMgr. The boss challenge and the end of a story are sent as events instead, so their
 * effect depends on who listens. Nothing is stored here.
 */
#include "battle/LuaBattleBridge.h"

#include "battle/BaseBattle.h"
#include "battle/BattleMgr.h"
#include "battle/BattleOutput.h"
#include "battle/BattleStatistics.h"
#include "app/GuildLobbyMgr.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"

namespace rpg {

void LuaBattleBridge::SetLuaBattleMgr(int battleMode, const luabind::LuaTable& table) {
    BattleMgr* mgr = BattleMgr::Instance();
    // Each mode has its own slot, so setting one table leaves the other two alone, and a second
    // call for the same mode replaces the first.
    switch (static_cast<BattleMode>(battleMode)) {
    case BattleMode::Normal: mgr->mLuaBattleMgr = table; break;
    case BattleMode::Versus: mgr->mLuaVersusMgr = table; break;
    case BattleMode::Boss: mgr->mLuaBossBattleMgr = table; break;
    default: break;
    }
}

std::optional<std::string> LuaBattleBridge::GetBattleRecord(std::int64_t timeStamp) {
    return BattleMgr::Instance()->PopBattleRecord(timeStamp);
}

std::optional<std::vector<std::string>> LuaBattleBridge::GetBattleLog() {
    const std::shared_ptr<BaseBattle>& battle = BattleMgr::Instance()->Battle();
    // No battle or no output gives nullopt, which differs from an empty list: that means output
    // exists but holds no lines.
    if (battle == nullptr || battle->BattleOut == nullptr) {
        return std::nullopt;
    }
    return battle->BattleOut->OutputList();
}

std::shared_ptr<BattleStatistics> LuaBattleBridge::GetBattleStatistics(int mode, int subMode) {
    return BattleMgr::Instance()->GetBattleStatistics(mode, subMode);
}

bool LuaBattleBridge::HasStatistics(int mode, int subMode) {
    return BattleMgr::Instance()->HasBattleStatistics(mode, subMode);
}

// --- lobby table, replay skip and versus hand-over ---

void LuaBattleBridge::SetLuaGuildLobbyMgr(const luabind::LuaTable& table) {
    GuildLobbyMgr::Instance().set_LuaGuildLobbyMgr(table);
}

void LuaBattleBridge::SkipReplay() {
    BattleMgr::Instance()->Skip();
}

void LuaBattleBridge::SetVersusActors(const std::optional<std::vector<std::shared_ptr<ActorData>>>& teamActors,
                                      const std::optional<std::vector<std::shared_ptr<ActorData>>>& enemyActors,
                                      float maxBattlingTime) {
    // The optionals go on unopened, so the manager can tell an absent team from an empty one.
    BattleMgr::Instance()->SetVersusActors(teamActors, enemyActors, maxBattlingTime);
}

void LuaBattleBridge::BeginVersus() {
    BattleMgr::Instance()->BeginVersus();
}

// --- end lobby table, replay skip and versus hand-over ---

void LuaBattleBridge::ClickChallegeBoss(const std::vector<ValType>& factors) {
    // The payload type is part of the event, so listeners have to expect a vector of ValType here
    // and an int for the story event below.
    EventMgr::DispatchEvent(CoreEvent<std::vector<ValType>>(ECoreEventType::EID_Click_Challenge, factors));
}

void LuaBattleBridge::CurStoryOver(int storyId) {
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_Dialogue_Finished, storyId));
}

} // namespace rpg
