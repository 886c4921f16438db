#include "app/Extensions.h"

namespace rpg {

void Extensions::LogFailure(const luabind::LuaTable& table, std::string_view name, const std::string& message) {
    // The table by its registry reference: Lua tables have no name of their own.
    const int ref = table.cell() != nullptr ? table.cell()->ref : 0;
    DebugHelper::LogError("CallLua table#" + std::to_string(ref) + ":" + std::string(name) + " failed: " + message);
}

} // namespace rpg
