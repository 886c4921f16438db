// The Lua manager as Lua sees it, so far: LuaMgr.Instance, LuaMgr.HasInstance(), mgr:InitMgr().
#include "app/LuaBindings.h"
#include "app/LuaMgr.h"
#include "foundation/SingletonLua.h"
#include "platform/lua/Class.h"

namespace rpg {

void RegisterLuaMgrLua(luabind::State& state) {
    luabind::Class<LuaMgr> cls(state, "LuaMgr");
    cls.Base<ComponentBase>();
    AddSingletonComponentAccessors(cls);
}

} // namespace rpg
