// The root object as Lua sees it, so far: GameMgr.Instance, GameMgr.HasInstance(), mgr:InitMgr(),
// mgr.CurLangKey; GameMgr.RandSeed (read and write); the battle entries (mgr:ShutDownBattle(true),
// mgr:SetTeamData(team, {"true"}), mgr:ReplayTimeBattle(tbl, 5, 90, "scene", "", record) ...).
#include "actors/ActorData.h"
#include "actors/GvGMark.h"
#include "actors/ServerFighterParam.h"
#include "app/GameMgr.h"
#include "app/LuaBindings.h"
#include "foundation/SingletonLua.h"
#include "platform/lua/Class.h"

namespace rpg {

// The quoted names are what scripts look up, so renaming a C++ method leaves scripts working as
// long as its string stays the same, while changing a string breaks the scripts that use it.
// Parameter order is part of that contract too.
void RegisterGameMgrLua(luabind::State& state) {
    luabind::Class<GameMgr> cls(state, "GameMgr");
    // RegisterAllLuaBindings registers ComponentBase ahead of this class, which names it as its
    // base.
    cls.Base<ComponentBase>();
    AddSingletonComponentAccessors(cls);
    // Goes through the getter and setter, unlike the fields bound directly below.
    cls.Property("CurLangKey", &GameMgr::CurLangKey, &GameMgr::set_CurLangKey);
    // Bound on the class, so scripts use GameMgr.RandSeed without an instance.
    cls.StaticField("RandSeed", &GameMgr::RandSeed);
    // --- battle entries ---
    cls.Method("PreloadBattle", &GameMgr::PreloadBattle);
    cls.Method("PlayDialog", &GameMgr::PlayDialog);
    cls.Method("SetLuaPlayStoryFunc", &GameMgr::SetLuaPlayStoryFunc);
    cls.Method("StartNewbieBossBattle", &GameMgr::StartNewbieBossBattle);
    cls.Method("PreloadBossBattle", &GameMgr::PreloadBossBattle);
    cls.Method("PreloadVersusBattle", &GameMgr::PreloadVersusBattle);
    cls.Method("PreloadTimeBattle", &GameMgr::PreloadTimeBattle);
    cls.Method("ReplayTimeBattle", &GameMgr::ReplayTimeBattle);
    cls.Method("GotoLogin", &GameMgr::GotoLogin);
    cls.Method("PreloadGuildLobby", &GameMgr::PreloadGuildLobby);
    cls.Method("PreloadViewTeam", &GameMgr::PreloadViewTeam);
    cls.Method("CloseLoading", &GameMgr::CloseLoading);
    cls.Method("ForceStopBattle", &GameMgr::ForceStopBattle);
    cls.Method("ShutDownBattle", &GameMgr::ShutDownBattle);
    cls.Method("DisposeBattle", &GameMgr::DisposeBattle);
    cls.Method("SetTeamData", &GameMgr::SetTeamData);
    cls.Method("UpdateTeamSkills", &GameMgr::UpdateTeamSkills);
    cls.Method("CreateRoleViewComplete", &GameMgr::CreateRoleViewComplete);
    cls.Method("RefreshRoleViewComplete", &GameMgr::RefreshRoleViewComplete);
    cls.Method("NotifyRefreshRoleView", &GameMgr::NotifyRefreshRoleView);
    // Scripts pass the map first and the level second; both are plain integers, so a swap would go
    // unnoticed.
    cls.Method("SetMapLevelId", &GameMgr::SetMapLevelId);
    cls.Method("SetGameSpeed", &GameMgr::SetGameSpeed);
    cls.Method("SaveGameSpeed", &GameMgr::SaveGameSpeed);
    cls.Method("GetGameSpeed", &GameMgr::GetGameSpeed);
    // Exposes the member itself: access here bypasses SaveGameSpeed and so does not reach the
    // battle manager's speed.
    cls.Field("mGameSpeed", &GameMgr::mGameSpeed);
}

} // namespace rpg
