// The `struct` module: pack, unpack and size of binary records described by format texts.
#pragma once

#include <lua.hpp>

namespace luabind {

// Opens the module (the lua_CFunction given to package.preload["struct"]).
int OpenStruct(lua_State* L);

} // namespace luabind
