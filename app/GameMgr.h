// The root object of the main scene: every component manager hangs on its engine object.
#pragma once

#include "foundation/SingletonComponent.h"

#include "battle/BattleMgr.h"

#include "platform/engine/GameObject.h"
#include "platform/lua/LuaFunction.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class ActorData;
class MainCharacter;

// Wakes first in the main scene, becomes the process-wide root object and survives
// every later scene load. Its start turns file logging on.
class GameMgr : public SingletonComponent<GameMgr> {
public:
    void Awake() override;
    void Start() override;
    // The per-frame step: the timer service (normal timers, server clock), then the network
    // manager once it exists.
    void Update() override;

    // Adds the logger component to this object when missing, enables logging and begins the log files.
    void StartLog();

    // A routine on this object: a frame later the engine unloads the assets nothing uses any
    // more; once that is done the runtime collects what nothing refers to.
    void CleanUnusedAssets();

    [[nodiscard]] bool bInited() const noexcept { return m_bInited; }

    // The configuration's language key; Lua changes the language through it.
    [[nodiscard]] const std::string& CurLangKey() const noexcept;
    void set_CurLangKey(std::string value);
    // The seed of the current battle: every battle start stores its seed here.
    static inline std::int32_t RandSeed = 100000;
    // The statics back to their start-up values.
    static void ResetStatics();

    // The player's character record of this login; none before the Lua login.
    [[nodiscard]] const std::shared_ptr<MainCharacter>& CharacterInfo() const noexcept { return mCharacterInfo; }
    std::shared_ptr<MainCharacter> mCharacterInfo;

    // --- battle entries: each sets the next scene's kind and forwards to the battle manager ---
    // The team from Lua, then a normal battle on the character's current map and level. A map
    // or level the tables lack is logged and refused before anything changes: false, the
    // running battle untouched.
    bool PreloadBattle(const luabind::LuaTable& teamParam);
    // Lua's story function, called with (root object, dialogueType, dialogueId) by PlayDialog.
    void SetLuaPlayStoryFunc(luabind::LuaFunction func);
    void PlayDialog(int dialogueType, int dialogueId);
    luabind::LuaFunction mPlayStoryLuaFun;
    std::optional<std::vector<std::shared_ptr<ActorData>>> StartNewbieBossBattle(int sceneId, int roleSex);
    void PreloadBossBattle(const BattleMgr::ActorArray& actors, int bossId, int sceneId,
                           const BattleMgr::CondArray& endConds);
    void PreloadVersusBattle(int mode, const BattleMgr::ActorArray& teamActors,
                             const BattleMgr::ActorArray& enemyActors, const std::string& sceneName,
                             float maxFightingTime, const BattleMgr::CondArray& endConds,
                             const BattleMgr::MarkArray& OurMarks, const BattleMgr::MarkArray& EnemyMarks,
                             bool IsPresspoint, int nPresspoint);
    bool PreloadTimeBattle(const luabind::LuaTable& luaTbl, int mode, float maxFightingTime,
                           const std::string& sceneName, const std::string& bgmMusic,
                           const BattleMgr::ActorArray& ourActors, const BattleMgr::ActorArray& enemyActors,
                           const BattleMgr::ParamArray& fighterParams, const BattleMgr::CondArray& endConds,
                           const BattleMgr::FactorArray& factors, int nRestoreSp, const BattleMgr::MarkArray& OurMarks,
                           const BattleMgr::MarkArray& EnemyMarks);
    bool ReplayTimeBattle(const luabind::LuaTable& luaTbl, int mode, float maxFightingTime,
                          const std::string& sceneName, const std::string& bgmMusic,
                          const std::string& battleRecordStr);
    void GotoLogin();
    // --- lobby and team preview entries ---
    // The guild lobby's scene, after the battle is shut down with disposal.
    void PreloadGuildLobby();
    // The team's preview scene, after the battle is shut down with disposal.
    void PreloadViewTeam(const BattleMgr::ActorArray& teamActors, const std::string& sceneName,
                         const luabind::LuaTable& tbl);
    // --- end lobby and team preview entries ---
    void CloseLoading();
    void ForceStopBattle();
    void ShutDownBattle(bool bIsDispose);
    void DisposeBattle();
    // Nothing without a character record; the team from Lua, then the first slot of tbIsForce
    // read as a boolean word (false when absent or not one).
    void SetTeamData(const luabind::LuaTable& teamParam, const luabind::LuaTable& tbIsForce);
    void UpdateTeamSkills(const luabind::LuaTable& skillsParam);
    void CreateRoleViewComplete(engine::GameObject* modelGo);
    void RefreshRoleViewComplete(engine::GameObject* modelGo, bool isNew);
    void NotifyRefreshRoleView();
    // A new map stores both ids; a new level of the same map moves the battle on.
    void SetMapLevelId(int mapId, int levelId);
    void SetGameSpeed(float speed);
    void SaveGameSpeed(float speed);
    [[nodiscard]] float GetGameSpeed() const noexcept;
    // The kind of the scene being entered (SceneType).
    std::int32_t mEnterSceneType = 0;
    float mGameSpeed = 1.0f;

private:
    bool m_bInited = false;
};

} // namespace rpg
