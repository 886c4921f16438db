// CameraMgr as Lua sees it: CameraMgr.Instance, HasInstance, mgr:InitMgr(), mgr.UICamera and
// the mainCamera slot.
#include "foundation/LuaRegistrations.h"
#include "foundation/CameraMgr.h"
#include "foundation/SingletonLua.h"
#include "platform/lua/Class.h"

namespace rpg {

void RegisterCameraMgrLua(luabind::State& state) {
    luabind::Class<CameraMgr> cls(state, "CameraMgr");
    cls.Base<ComponentBase>();
    AddSingletonComponentAccessors(cls)
        .Property("UICamera", &CameraMgr::UICamera)
        .Field("mainCamera", &CameraMgr::mainCamera);
}

} // namespace rpg
