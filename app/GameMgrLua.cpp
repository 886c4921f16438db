// The root object as Lua sees it, so far: GameMgr.Instance, GameMgr.HasInstance(), mgr:InitMgr(),
// mgr.CurLangKey; GameMgr.RandSeed (read and write).
#include "app/GameMgr.h"
#include "app/LuaBindings.h"
#include "foundation/SingletonLua.h"
#include "platform/lua/Class.h"

namespace rpg {

void RegisterGameMgrLua(luabind::State& state) {
    luabind::Class<GameMgr> cls(state, "GameMgr");
    cls.Base<ComponentBase>();
    AddSingletonComponentAccessors(cls);
    cls.Property("CurLangKey", &GameMgr::CurLangKey, &GameMgr::set_CurLangKey);
    cls.StaticField("RandSeed", &GameMgr::RandSeed);
}

} // namespace rpg
