// A Lua value as one argument of the composite formatter: whole numbers as integers (so "D2" and
// "X" work on them), other numbers as doubles, texts, booleans, nil, and anything else by its
// "__tostring" or its type name.
#pragma once

#include "foundation/StringFormat.h"
#include "platform/lua/Stack.h"

#include <cmath>
#include <cstdint>
#include <string>

namespace rpg {

struct LuaLogArg {
    FormatArg::Kind kind = FormatArg::Kind::Null;
    std::int64_t integer = 0;
    double number = 0;
    bool boolean = false;
    std::string text;

    [[nodiscard]] FormatArg Format() const {
        switch (kind) {
        case FormatArg::Kind::Signed: return FormatArg(integer);
        case FormatArg::Kind::Double: return FormatArg(number);
        case FormatArg::Kind::Bool: return FormatArg(boolean);
        case FormatArg::Kind::Text: return FormatArg(std::string_view(text));
        default: return FormatArg();
        }
    }
};

} // namespace rpg

template <> struct luabind::Stack<rpg::LuaLogArg> {
    using Stored = rpg::LuaLogArg;
    static bool Is(lua_State*, int) noexcept { return true; }
    static rpg::LuaLogArg Get(lua_State* L, int idx) {
        rpg::LuaLogArg arg;
        switch (lua_type(L, idx)) {
        case LUA_TNUMBER: {
            // Whole numbers format as integers, so "D2" and "X" work on them.
            const double d = lua_tonumber(L, idx);
            if (std::floor(d) == d && std::fabs(d) <= 9007199254740992.0) {
                arg.kind = rpg::FormatArg::Kind::Signed;
                arg.integer = static_cast<std::int64_t>(d);
            } else {
                arg.kind = rpg::FormatArg::Kind::Double;
                arg.number = d;
            }
            break;
        }
        case LUA_TBOOLEAN:
            arg.kind = rpg::FormatArg::Kind::Bool;
            arg.boolean = lua_toboolean(L, idx) != 0;
            break;
        case LUA_TNIL:
        case LUA_TNONE: break;
        case LUA_TSTRING: {
            std::size_t len = 0;
            const char* s = lua_tolstring(L, idx, &len);
            arg.kind = rpg::FormatArg::Kind::Text;
            arg.text.assign(s, len);
            break;
        }
        default:
            arg.kind = rpg::FormatArg::Kind::Text;
            if (luaL_callmeta(L, idx, "__tostring") != 0) {
                std::size_t len = 0;
                const char* s = lua_tolstring(L, -1, &len);
                arg.text.assign(s != nullptr ? s : "", s != nullptr ? len : 0);
                lua_pop(L, 1);
            } else {
                arg.text = luaL_typename(L, idx);
            }
            break;
        }
        return arg;
    }
};
