// The root object's battle entries for Lua: each sets the next scene's kind and forwards to the
// battle manager.
#include "actors/MainCharacter.h"
#include "app/GameMgr.h"
#include "app/GuildLobbyMgr.h"
#include "battle/BaseBattle.h"
#include "battle/LogicBattleStartInfo.h"
#include "foundation/DebugHelper.h"
#include "presentation/PreviewTeamMgr.h"

#include "actors/LuaTableRead.h"

namespace rpg {

namespace {

// Kinds stored in mEnterSceneType by the entries below. The newbie boss and the ordinary boss
// battle share 5, the versus battle and the team preview share 4, and a time battle and its replay
// share 6, so the stored value alone does not tell those pairs apart.
enum SceneType : std::int32_t {
    NormalBattleScene = 2,
    GuildLobbyScene = 3,
    TowerBattleScene = 4,
    BossBattleScene = 5,
    TimeBattleScene = 6,
};

} // namespace

// The manager's result is handed back as it is, so a caller must be ready for an empty optional as
// well as for a list.
std::optional<std::vector<std::shared_ptr<ActorData>>> GameMgr::StartNewbieBossBattle(int sceneId, int roleSex) {
    mEnterSceneType = BossBattleScene;
    BattleMgr::Instance()->ShutDownCurrentBattle(true);
    return BattleMgr::Instance()->StartNewbieBossBattle(sceneId, roleSex);
}

// Starts the battle for the map and level held in the player record, so a level chosen through
// SetMapLevelId takes effect here. Both checks return false before the team is touched; past them
// the result is StartBattle's own.
bool GameMgr::PreloadBattle(const luabind::LuaTable& teamParam) {
    mEnterSceneType = NormalBattleScene;
    GuildLobbyMgr::Instance().Clear();
    if (mCharacterInfo == nullptr) {
        DebugHelper::LogError("PreloadBattle: no player record");
        return false;
    }
    const std::int32_t mapId = mCharacterInfo->CurMapId();
    const std::int32_t levelId = mCharacterInfo->CurLevelId();
    const LogicBattleStartInfo startInfo(mapId, levelId, false);
    // Checked before the team changes and the running battle ends: such a battle would wait in
    // its loading for ever.
    if (startInfo.curLevelItem == nullptr) {
        DebugHelper::LogError("PreloadBattle: map {0} has no level {1}; the battle is not started", mapId, levelId);
        return false;
    }
    // The record takes the new team before the old battle is shut down and the next one started,
    // so it already holds that team when StartBattle runs.
    mCharacterInfo->SetTeamActors(teamParam);
    BattleMgr::Instance()->ShutDownCurrentBattle(true);
    return BattleMgr::Instance()->StartBattle(startInfo);
}

void GameMgr::SetLuaPlayStoryFunc(luabind::LuaFunction func) {
    mPlayStoryLuaFun = std::move(func);
}

void GameMgr::PlayDialog(int dialogueType, int dialogueId) {
    // The call goes through a local copy, so a story function that calls SetLuaPlayStoryFunc
    // replaces the member without disturbing the call in progress. With no function set, the
    // request is dropped silently.
    const luabind::LuaFunction story = mPlayStoryLuaFun;
    if (story.IsValid()) {
        (void)story.Call(this, dialogueType, dialogueId);
    }
}

void GameMgr::PreloadBossBattle(const BattleMgr::ActorArray& actors, int bossId, int sceneId,
                                const BattleMgr::CondArray& endConds) {
    mEnterSceneType = BossBattleScene;
    BattleMgr::Instance()->ShutDownCurrentBattle(true);
    BattleMgr::Instance()->StartBossBattle(actors, bossId, sceneId, endConds);
}

// The scene kind is the tower one whatever mode is given; mode itself goes to the battle manager
// unchanged.
void GameMgr::PreloadVersusBattle(int mode, const BattleMgr::ActorArray& teamActors,
                                  const BattleMgr::ActorArray& enemyActors, const std::string& sceneName,
                                  float maxFightingTime, const BattleMgr::CondArray& endConds,
                                  const BattleMgr::MarkArray& OurMarks, const BattleMgr::MarkArray& EnemyMarks,
                                  bool IsPresspoint, int nPresspoint) {
    mEnterSceneType = TowerBattleScene;
    BattleMgr::Instance()->ShutDownCurrentBattle(true);
    BattleMgr::Instance()->StartVersusBattle(mode, teamActors, enemyActors, sceneName, maxFightingTime, endConds,
                                             OurMarks, EnemyMarks, IsPresspoint, nPresspoint);
}

bool GameMgr::PreloadTimeBattle(const luabind::LuaTable& luaTbl, int mode, float maxFightingTime,
                                const std::string& sceneName, const std::string& bgmMusic,
                                const BattleMgr::ActorArray& ourActors, const BattleMgr::ActorArray& enemyActors,
                                const BattleMgr::ParamArray& fighterParams, const BattleMgr::CondArray& endConds,
                                const BattleMgr::FactorArray& factors, int nRestoreSp,
                                const BattleMgr::MarkArray& OurMarks, const BattleMgr::MarkArray& EnemyMarks) {
    mEnterSceneType = TimeBattleScene;
    return BattleMgr::Instance()->StartTimeBattle(luaTbl, mode, maxFightingTime, sceneName, bgmMusic, ourActors,
                                                  enemyActors, fighterParams, endConds, factors, nRestoreSp, OurMarks,
                                                  EnemyMarks);
}

// Uses the same scene kind as a live time battle, but takes no actors, fighter parameters, end
// conditions, factors or marks: the record string is passed in their place.
bool GameMgr::ReplayTimeBattle(const luabind::LuaTable& luaTbl, int mode, float maxFightingTime,
                               const std::string& sceneName, const std::string& bgmMusic,
                               const std::string& battleRecordStr) {
    mEnterSceneType = TimeBattleScene;
    return BattleMgr::Instance()->ReplayTimeBattle(luaTbl, mode, maxFightingTime, sceneName, bgmMusic, battleRecordStr);
}

void GameMgr::GotoLogin() {
    BattleMgr::Instance()->ShutDownCurrentBattle(true);
}

// --- lobby and team preview entries ---

void GameMgr::PreloadGuildLobby() {
    mEnterSceneType = GuildLobbyScene;
    // The old battle ends before the lobby load is requested. Calling this again while the lobby
    // is still loading repeats the shutdown, but EnterGuildLobby then returns at once because
    // mHasStartLoad is set.
    BattleMgr::Instance()->ShutDownCurrentBattle(true);
    GuildLobbyMgr::Instance().EnterGuildLobby();
}

void GameMgr::PreloadViewTeam(const BattleMgr::ActorArray& teamActors, const std::string& sceneName,
                              const luabind::LuaTable& tbl) {
    mEnterSceneType = TowerBattleScene;
    BattleMgr::Instance()->ShutDownCurrentBattle(true);
    // The preview is loaded by its own manager, so this entry starts no battle after the shutdown.
    PreviewTeamMgr::Instance()->LoadPreviewActorsAndScene(teamActors, sceneName, tbl);
}

// --- end lobby and team preview entries ---

void GameMgr::CloseLoading() {
    const std::shared_ptr<BaseBattle>& battle = BattleMgr::Instance()->Battle();
    // Loading may close with no battle present, as after a lobby load, so the null test has to
    // come first. Only a boss battle in the newbie sub-mode gets its story script started from
    // here; for others the call does nothing.
    if (battle != nullptr && battle->IsBossBattle() && battle->SubBattleMode() == BattleSubMode::NewbieBoss) {
        BattleMgr::Instance()->StartStoryScript();
    }
}

void GameMgr::ForceStopBattle() {
    BattleMgr::Instance()->ForceStopBattle();
}

// Lets the script choose the dispose flag, which the scene entries above and GotoLogin fix to
// true.
void GameMgr::ShutDownBattle(bool bIsDispose) {
    BattleMgr::Instance()->ShutDownCurrentBattle(bIsDispose);
}

void GameMgr::DisposeBattle() {
    BattleMgr::Instance()->DisposeCurrentBattle();
}

// Without a player record neither the record nor the battle is updated. Otherwise the record is
// changed first and the battle manager is told to sync afterwards.
void GameMgr::SetTeamData(const luabind::LuaTable& teamParam, const luabind::LuaTable& tbIsForce) {
    if (mCharacterInfo == nullptr) {
        return;
    }
    mCharacterInfo->SetTeamActors(teamParam);
    bool force = false;
    if (tbIsForce.IsValid()) {
        // The flag comes wrapped in a table and is read from Lua index 1: for {"true"} it is the
        // string "true" that goes through ToBool. When no table is given, force stays false.
        force = internal::LuaRow::ToBool(internal::LuaRow(tbIsForce).Get(std::int64_t{1}));
    }
    BattleMgr::Instance()->SyncTeams(force);
}

void GameMgr::UpdateTeamSkills(const luabind::LuaTable& skillsParam) {
    // The player record serves only as a gate here; the skills go to the battle manager and are
    // not written to the record by this method.
    if (mCharacterInfo != nullptr) {
        BattleMgr::Instance()->UpdateTeamSkills(skillsParam);
    }
}

void GameMgr::CreateRoleViewComplete(engine::GameObject* modelGo) {
    BattleMgr::Instance()->OnLoadRoleCompleted(modelGo, false, false);
}

void GameMgr::RefreshRoleViewComplete(engine::GameObject* modelGo, bool isNew) {
    // Both role view callbacks end in OnLoadRoleCompleted: the second argument is false for a
    // created view and true for a refreshed one, and only a refresh can pass isNew as true.
    BattleMgr::Instance()->OnLoadRoleCompleted(modelGo, true, isNew);
}

void GameMgr::NotifyRefreshRoleView() {
    BattleMgr::Instance()->NotifyRefreshRoleView();
}

// Only a level change within the same map moves on to the next battle. With map 1, level 4 stored,
// (1, 5) stores 5 and enters the next battle, (2, 1) stores both numbers and enters nothing, and
// (1, 4) changes nothing.
void GameMgr::SetMapLevelId(int mapId, int levelId) {
    if (mCharacterInfo == nullptr) {
        return;
    }
    if (mapId != mCharacterInfo->CurMapId()) {
        mCharacterInfo->set_CurMapId(mapId);
        mCharacterInfo->set_CurLevelId(levelId);
        return;
    }
    if (levelId != mCharacterInfo->CurLevelId()) {
        mCharacterInfo->set_CurLevelId(levelId);
        BattleMgr::Instance()->EnterNextBattle();
    }
}

// Changes the running speed only; mGameSpeed keeps the value last saved.
void GameMgr::SetGameSpeed(float speed) {
    BattleMgr::Instance()->SetSpeedUp(speed);
}

void GameMgr::SaveGameSpeed(float speed) {
    // Keeps the speed in mGameSpeed, which scripts can reach as a field, besides applying it.
    mGameSpeed = speed;
    BattleMgr::Instance()->SetSpeedUp(speed);
}

float GameMgr::GetGameSpeed() const noexcept {
    // Reads the battle manager's current rate and not mGameSpeed, so the two can differ after
    // SetGameSpeed.
    return BattleMgr::speed_up_rate;
}

} // namespace rpg
