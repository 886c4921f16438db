#include "app/ComponentTypes.h"

#include "app/GameMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/SceneBehaviours.h"
#include "presentation/CameraImageMirror.h"
#include "presentation/UnscaleTimePartical.h"
#include "resources/AudioAttach.h"
#include "resources/SceneComponentTypes.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

void RegisterComponentTypes() {
    engine::ComponentRegistry::Register<GameMgr>("GameMgr");
    engine::ComponentRegistry::Register<DebugHelper>("DebugHelper");
    engine::ComponentRegistry::Register<AutoDestory>("AutoDestory").Field("lifeTime", &AutoDestory::lifeTime);
    engine::ComponentRegistry::Register<DontDestory>("DontDestory");
    engine::ComponentRegistry::Register<SyncCameraPos>("SyncCameraPos")
        .Field("actorTrans", &SyncCameraPos::actorTrans)
        .Field("offsetPos", &SyncCameraPos::offsetPos);
    engine::ComponentRegistry::Register<Run>("Run").Field("moveSpeed", &Run::moveSpeed);
    engine::ComponentRegistry::Register<UnscaleTimePartical>("UnscaleTimePartical");
    engine::ComponentRegistry::Register<CameraImageMirror>("CameraImageMirror");
    RegisterSceneComponentTypes();
    AudioAttach::Register();
}

} // namespace rpg
