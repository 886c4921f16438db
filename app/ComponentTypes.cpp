#include "app/ComponentTypes.h"

#include "app/GameMgr.h"
#include "foundation/DebugHelper.h"
#include "resources/SceneComponentTypes.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

void RegisterComponentTypes()
{
    engine::ComponentRegistry::Register<GameMgr>("GameMgr");
    engine::ComponentRegistry::Register<DebugHelper>("DebugHelper");
    RegisterSceneComponentTypes();
}

} // namespace rpg
