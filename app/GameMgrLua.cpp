// The root object as Lua sees it, so far: GameMgr.Instance, GameMgr.HasInstance(), mgr:InitMgr(),
// GameMgr.RandSeed (read and write).
#include "app/GameMgr.h"
#include "app/LuaBindings.h"
#include "foundation/SingletonLua.h"
#include "platform/lua/Class.h"

namespace rpg {

void RegisterGameMgrLua(luabind::State& state) {
    luabind::Class<GameMgr> cls(state, "GameMgr");
    cls.Base<ComponentBase>();
    AddSingletonComponentAccessors(cls);
    cls.StaticField("RandSeed", &GameMgr::RandSeed);
}

} // namespace rpg
