// The base of the system's components as Lua sees it: an engine component (gameObject,
// transform, enabled, name, :Equals), and the comparison in which a destroyed component equals
// nil.
//
//     if ComponentBase.Equals(mgr, nil) then ... end   -- true once mgr's component is destroyed
//     if mgr:Equals(nil) then ... end                  -- the same, as a method
//
// Two handles also compare with ==, by their targets; Lua itself never compares a handle
// with nil through a metamethod, hence the function.
#include "foundation/LuaRegistrations.h"
#include "foundation/ComponentBase.h"
#include "platform/lua/Class.h"
#include "platform/lua/State.h"

namespace rpg {

void RegisterComponentBaseLua(luabind::State& state) {
    luabind::Class<ComponentBase>(state, "ComponentBase").Base<engine::Component>();
    // The binding's own comparison already treats a destroyed handle as nil.
    const auto done = state.DoString("ComponentBase.Equals = luabind.Equals", "ComponentBase");
    (void)done;
}

} // namespace rpg
