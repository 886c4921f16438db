// The Lua registrations of the actor data model, one per class or close family (<Class>Lua.cpp).
#pragma once

namespace luabind {
// A forward declaration is enough because the functions take the state by reference; it spares the
// includers the binding headers.
class State;
}

namespace rpg {

void RegisterActorDataLua(luabind::State& state);
void RegisterActorDataMgrLua(luabind::State& state);
void RegisterActorParamLua(luabind::State& state);
void RegisterAvatarDataLua(luabind::State& state);
void RegisterBuffParamLua(luabind::State& state);
void RegisterCastSkillDataLua(luabind::State& state);
void RegisterFashionParamLua(luabind::State& state);
void RegisterFellowActorDataLua(luabind::State& state);
// Registers both fellow row classes, the base data and the level attributes.
void RegisterFellowDataLua(luabind::State& state);
// Unlike the fellow rows, marks can be created by scripts and their fields written.
void RegisterGvGMarkLua(luabind::State& state);
// Names ActorData as the base class, which lets a hero answer its members in Lua.
void RegisterHeroActorDataLua(luabind::State& state);
void RegisterNpcBaseDataLua(luabind::State& state);
void RegisterPetActorDataLua(luabind::State& state);
void RegisterPetBaseDataLua(luabind::State& state);
void RegisterProfessionDataLua(luabind::State& state);
void RegisterRoleDataLua(luabind::State& state);
void RegisterServerFighterParamLua(luabind::State& state);
void RegisterSkillParamLua(luabind::State& state);

} // namespace rpg
