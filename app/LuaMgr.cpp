/*
 * Logs every collection request, but collects only while luaState is set.
 */
#include "app/LuaMgr.h"

#include "foundation/DebugHelper.h"
#include "platform/lua/State.h"

namespace rpg {

void LuaMgr::LuaGC() {
    DebugHelper::Log("LuaGC");
    if (luaState != nullptr) {
        luaState->Collect();
    }
}

} // namespace rpg
