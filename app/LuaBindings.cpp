/*
 * Fills a Lua state with the bindings of all subsystems by calling their registration functions
 * one after another. The order matters where one class builds on another, so a new registration
 * belongs after those of the classes it names as bases. Nothing is returned, and the state is only
 * borrowed for the length of the call.
 */
#include "app/LuaBindings.h"
#include "actors/LuaRegistrations.h"
#include "battle/LuaRegistrations.h"
#include "foundation/LuaRegistrations.h"
#include "network/LuaRegistrations.h"
#include "resources/LuaRegistrations.h"
#include "skills/LuaRegistrations.h"
#include "ui/LuaRegistrations.h"

namespace rpg {

void RegisterAllLuaBindings(luabind::State& state) {
    // The engine's classes first, and only there: the others take them as bases and values.
    RegisterEngineLua(state);
    // Comes before GameMgr and LuaMgr, which both name ComponentBase as their base class.
    RegisterComponentBaseLua(state);
    RegisterConstantsLua(state);
    RegisterDateTimeUtilLua(state);
    RegisterDebugHelperLua(state);
    RegisterECoreEventTypeLua(state);
    RegisterFileUtilsLua(state);
    // Together with the engine and LuaMgr registrations, this is one of the three declared in this
    // subsystem's own header; the others come from the included LuaRegistrations.h headers.
    RegisterGameMgrLua(state);
    RegisterCameraMgrLua(state);
    RegisterCommonToolLua(state);
    RegisterGlobalConfigLua(state);
    RegisterI18NLua(state);
    RegisterLuaUInt32Lua(state);
    RegisterResourceMgrLua(state);
    RegisterMusicMgrLua(state);
    RegisterNetworkMgrLua(state);
    RegisterSceneMgrLua(state);
    RegisterStringUtilLua(state);
    RegisterSceneObjectUtilsLua(state);
    RegisterTimerManagerLua(state);
    RegisterLuaMgrLua(state);
    RegisterUIMgrLua(state);
    RegisterValTypeLua(state);
    RegisterSkillManagerLua(state);
    RegisterTriggerBuffDataLua(state);
    RegisterSkillParamLua(state);
    RegisterBuffParamLua(state);
    RegisterGvGMarkLua(state);
    RegisterFashionParamLua(state);
    RegisterServerFighterParamLua(state);
    RegisterActorParamLua(state);
    RegisterCastSkillDataLua(state);
    RegisterAvatarDataLua(state);
    RegisterProfessionDataLua(state);
    RegisterRoleDataLua(state);
    RegisterNpcBaseDataLua(state);
    RegisterPetBaseDataLua(state);
    RegisterFellowDataLua(state);
    RegisterActorDataLua(state);
    RegisterHeroActorDataLua(state);
    RegisterFellowActorDataLua(state);
    RegisterPetActorDataLua(state);
    RegisterActorDataMgrLua(state);
    RegisterBattleEndConditionLua(state);
    RegisterBattleModeLua(state);
    // Battle manager and statistics
    RegisterBattleStatisticsLua(state);
    RegisterLuaBattleBridgeLua(state);
}

} // namespace rpg
