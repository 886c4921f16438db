// The page manager as Lua sees it, so far: UIMgr.Instance, UIMgr.HasInstance(), mgr:InitMgr().
#include "ui/LuaRegistrations.h"
#include "foundation/SingletonLua.h"
#include "platform/lua/Class.h"
#include "ui/UIMgr.h"

namespace rpg {

void RegisterUIMgrLua(luabind::State& state) {
    luabind::Class<UIMgr> cls(state, "UIMgr");
    cls.Base<ComponentBase>();
    AddSingletonComponentAccessors(cls);
}

} // namespace rpg
