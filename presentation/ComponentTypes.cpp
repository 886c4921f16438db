/*
 * Tells the engine's component registry which presentation types exist and which of their members
 * stored data may fill. A registration ties a type to its name, and the Field and List calls
 * chained to it tie names to members of that type. A type without such calls is known by name
 * alone, and its members keep the values its own code gives them.
 */
#include "presentation/ComponentTypes.h"

#include "presentation/BattleCamConfig.h"
#include "presentation/CameraImageMirror.h"
#include "presentation/SceneEffects.h"
#include "presentation/Shake.h"
#include "presentation/UnscaleTimePartical.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

// The strings spell the members exactly, the three t's of batttleCamOffset included. Stored data
// is matched by string, so a member may be renamed as long as its string stays.
void RegisterPresentationComponentTypes() {
    using engine::ComponentRegistry;

    ComponentRegistry::Register<UnscaleTimePartical>("UnscaleTimePartical");
    ComponentRegistry::Register<CameraImageMirror>("CameraImageMirror");
    // battle camera rig
    ComponentRegistry::Register<BattleCamConfig>("BattleCamConfig")
        .Field("speedRate", &BattleCamConfig::speedRate)
        .Field("offsetDist", &BattleCamConfig::offsetDist)
        .Field("followCamOffset", &BattleCamConfig::followCamOffset)
        .Field("batttleCamOffset", &BattleCamConfig::batttleCamOffset)
        .Field("rotateCamOffset", &BattleCamConfig::rotateCamOffset)
        .Field("followCameraFov", &BattleCamConfig::followCameraFov)
        .Field("battleCameraFov", &BattleCamConfig::battleCameraFov)
        .Field("bossCameraFov", &BattleCamConfig::bossCameraFov)
        .Field("followDist", &BattleCamConfig::followDist)
        .Field("CamMoveSpeed", &BattleCamConfig::CamMoveSpeed)
        .Field("CamRotSpeed", &BattleCamConfig::CamRotSpeed)
        .Field("CamFovSpeed", &BattleCamConfig::CamFovSpeed)
        .Field("CamMoveSpeedInBattle", &BattleCamConfig::CamMoveSpeedInBattle)
        .Field("CamRotSpeedInBattle", &BattleCamConfig::CamRotSpeedInBattle)
        .Field("BossCamPosChangeTime", &BattleCamConfig::BossCamPosChangeTime)
        .Field("BossCamRotChangeTime", &BattleCamConfig::BossCamRotChangeTime)
        .Field("ManualRotateMoveSpeed", &BattleCamConfig::ManualRotateMoveSpeed);
    // The member pointers carry the types, so a change of a member's type also changes what its
    // stored value has to be.
    ComponentRegistry::Register<Shake>("Shake")
        .Field("positionShake", &Shake::positionShake)
        .Field("angleShake", &Shake::angleShake)
        .Field("cycleTime", &Shake::cycleTime)
        .Field("cycleCount", &Shake::cycleCount)
        .Field("fCycleCount", &Shake::fCycleCount)
        .Field("fixShake", &Shake::fixShake)
        .Field("unscaleTime", &Shake::unscaleTime)
        .Field("bothDir", &Shake::bothDir)
        .Field("autoDisable", &Shake::autoDisable);
    // normal battle scene components
    ComponentRegistry::Register<CruiseEffect>("CruiseEffect");
    ComponentRegistry::Register<BossBattleEffect>("BossBattleEffect");
    // The material container binds its member with List, where the types above use Field for their
    // members.
    ComponentRegistry::Register<SceneSkyboxMatContainer>("SceneSkyboxMatContainer")
        .List("mMaterials", &SceneSkyboxMatContainer::mMaterials);
}

} // namespace rpg
