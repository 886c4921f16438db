// The Lua manager: the host side of the game's Lua state, on the root object.
#pragma once

#include "foundation/SingletonComponent.h"

namespace luabind {
class State;
}

namespace rpg {

// So far it only collects the main state's garbage on request; the state is owned by the
// launcher that starts the main script, which sets luaState and clears it before the state goes.
class LuaMgr : public SingletonComponent<LuaMgr> {
public:
    // The main Lua state; null before the main script has started.
    luabind::State* luaState = nullptr;

    // Logs "LuaGC", then runs a full garbage collection of the main state when there is one.
    void LuaGC();
};

} // namespace rpg
