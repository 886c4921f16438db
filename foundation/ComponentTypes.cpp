/*
 * Registers the logger and the scene behaviours with the engine's component registry, pairing each
 * type with a name and its listed fields with member pointers; scene and prefab files may refer to
 * these strings, so they must stay exactly as spelled.
 */
#include "foundation/ComponentTypes.h"

#include "foundation/DebugHelper.h"
#include "foundation/SceneBehaviours.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

void RegisterFoundationComponentTypes() {
    using engine::ComponentRegistry;

    ComponentRegistry::Register<DebugHelper>("DebugHelper");
    ComponentRegistry::Register<AutoDestory>("AutoDestory").Field("lifeTime", &AutoDestory::lifeTime);
    ComponentRegistry::Register<DontDestory>("DontDestory");
    ComponentRegistry::Register<SyncCameraPos>("SyncCameraPos")
        .Field("actorTrans", &SyncCameraPos::actorTrans)
        .Field("offsetPos", &SyncCameraPos::offsetPos);
    ComponentRegistry::Register<Run>("Run").Field("moveSpeed", &Run::moveSpeed);
}

} // namespace rpg
