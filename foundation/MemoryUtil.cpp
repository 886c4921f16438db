/*
 * Passes requests to free memory on to the root object, the Lua manager or the engine, and keeps
 * no state; the root object and the Lua manager are each checked for before use.
 */
#include "foundation/MemoryUtil.h"

#include "app/GameMgr.h"
#include "app/LuaMgr.h"
#include "foundation/DebugHelper.h"

#include "platform/engine/AssetDatabase.h"

namespace rpg {

void MemoryUtil::ReleaseMemory() {
    if (GameMgr* root = GameMgr::instance().get()) {
        root->CleanUnusedAssets();
    } else {
        DebugHelper::LogWarning("ReleaseMemory: there is no root object to clean the unused assets");
    }
    CollectLuaMem();
}

void MemoryUtil::CollectLuaMem() {
    if (LuaMgr::HasInstance()) {
        LuaMgr::Instance()->LuaGC();
    }
}

void MemoryUtil::CollectNativeMem() {
    engine::Resources::UnloadUnusedAssets();
}

} // namespace rpg
