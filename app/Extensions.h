// Calls from the host into named functions of Lua tables.
#pragma once

#include "app/LuaMgr.h"
#include "foundation/DebugHelper.h"

#include "platform/lua/LuaFunction.h"

#include <string>
#include <string_view>

namespace rpg {

class Extensions {
public:
    // The table's function of that name, called with the table first, then the arguments.
    // Nothing without a Lua manager or a table. The call is protected: a missing function or a
    // Lua error logs one error line (the call and Lua's message) and the caller goes on.
    // True when the function ran.
    template <class... A> static bool CallLua(const luabind::LuaTable& table, std::string_view name, const A&... args) {
        if (!LuaMgr::HasInstance() || !table.IsValid()) {
            return false;
        }
        const luabind::Result<void> result = table.Call(name, args...);
        if (!result.ok()) {
            LogFailure(table, name, result.error());
            return false;
        }
        return true;
    }

private:
    static void LogFailure(const luabind::LuaTable& table, std::string_view name, const std::string& message);
};

} // namespace rpg
