#include "platform/lua/Modules.h"

#include "platform/lua/State.h"
#include "platform/lua/Struct.h"

#include <string_view>

namespace luabind {
namespace {

constexpr const char kUnavailable[] = "protocol-buffer module not available";

int RaiseUnavailable(lua_State* L) {
    return luaL_error(L, kUnavailable);
}

// Every field of the module reads as a function that raises.
int UnavailableIndex(lua_State* L) {
    // The upvalue is RaiseUnavailable: reading a field succeeds, and only calling it raises the
    // error.
    lua_pushvalue(L, lua_upvalueindex(1));
    return 1;
}

int OpenUnavailable(lua_State* L) {
    lua_newtable(L);
    lua_newtable(L);
    lua_pushcfunction(L, &RaiseUnavailable);
    lua_pushcclosure(L, &UnavailableIndex, 1);
    lua_setfield(L, -2, "__index");
    lua_setmetatable(L, -2);
    return 1;
}

void Preload(lua_State* L, const char* name, lua_CFunction open) {
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    lua_pushcfunction(L, open);
    lua_setfield(L, -2, name);
    // Drops `preload` and `package`; setfield has already taken the function.
    lua_pop(L, 2);
}

} // namespace

std::vector<std::string> OpenModules(State& state) {
    std::vector<std::string> opened;
    lua_State* L = state.L();
    if (L == nullptr) return opened;
    for (const char* name : kModuleOrder) {
        // The prefix matches "pb" itself as well as names such as "pb.io".
        if (std::string_view(name).starts_with("pb")) Preload(L, name, &OpenUnavailable);
    }
    Preload(L, "struct", &OpenStruct);
    for (const char* name : kModuleOrder) {
        if (state.Require(name).ok()) opened.emplace_back(name);
    }
    return opened;
}

} // namespace luabind
