/*
 * Describes the battle's authoring components to the engine's registry. Each Register call ties a
 * type name to a class, and the chained Field and List calls tie a name to a member. Structs that
 * occur as list elements get a RecordType, which is filled in before the List call that takes it.
 */
#include "battle/ComponentTypes.h"

#include "battle/BattleConfig.h"
#include "battle/MapCameraConfig.h"
#include "battle/MapUnLimited.h"
#include "battle/ReadyPoint.h"
#include "battle/SpawnPoint.h"
#include "battle/TowerBattleInfoPoint.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

// The strings are the names under which data refers to types and members. Renaming a C++ member
// needs no change to its string, but changing a string changes what the data must say.
void RegisterBattleComponentTypes() {
    using engine::ComponentRegistry;
    using engine::RecordType;

    // Describes one element of a ready-point list. It is a local, named so that several lists can
    // use it.
    RecordType<ReadyPointCfg> readyPoint;
    readyPoint.Field("order", &ReadyPointCfg::order)
        .Field("point", &ReadyPointCfg::point)
        .Field("petPoint", &ReadyPointCfg::petPoint);
    // Six lists, one per member, share the same element layout, so a field added to the record
    // above applies to all of them.
    ComponentRegistry::Register<ReadyPoint>("ReadyPoint")
        .List("NoviceReadyPoints", &ReadyPoint::NoviceReadyPoints, readyPoint)
        .List("SwordReadyPoints", &ReadyPoint::SwordReadyPoints, readyPoint)
        .List("ThiefReadyPoints", &ReadyPoint::ThiefReadyPoints, readyPoint)
        .List("HunterReadyPoints", &ReadyPoint::HunterReadyPoints, readyPoint)
        .List("MagicReadyPoints", &ReadyPoint::MagicReadyPoints, readyPoint)
        .List("PriestReadyPoints", &ReadyPoint::PriestReadyPoints, readyPoint);

    ComponentRegistry::Register<SpawnPoint>("SpawnPoint")
        .Field("type", &SpawnPoint::type)
        .Field("transferGo", &SpawnPoint::transferGo)
        .Field("fRandomValue", &SpawnPoint::fRandomValue)
        .Field("fHorSpace", &SpawnPoint::fHorSpace)
        .Field("fVerSpace", &SpawnPoint::fVerSpace)
        .Field("fActorReadyDist", &SpawnPoint::fActorReadyDist)
        .Field("transferPos", &SpawnPoint::transferPos)
        .Field("transferRot", &SpawnPoint::transferRot)
        .Field("camPos", &SpawnPoint::camPos)
        .Field("camRot", &SpawnPoint::camRot)
        .Field("camFar", &SpawnPoint::camFar)
        .List("npcIds", &SpawnPoint::npcIds);
    // Registered by name alone: no member of BattleConfig is filled through this registration.
    ComponentRegistry::Register<BattleConfig>("BattleConfig");

    ComponentRegistry::Register<SyncPosWithCamPos>("SyncPosWithCamPos").Field("width", &SyncPosWithCamPos::width);
    // The string groudPrefab is spelled like the member; the two prefab fields are single values,
    // while extendPrefabs is a list.
    ComponentRegistry::Register<MapUnLimited>("MapUnLimited")
        .Field("runWayPrefab", &MapUnLimited::runWayPrefab)
        .Field("groudPrefab", &MapUnLimited::groudPrefab)
        .List("extendPrefabs", &MapUnLimited::extendPrefabs)
        .Field("runWayDistance", &MapUnLimited::runWayDistance)
        .Field("groundDistance", &MapUnLimited::groundDistance)
        .Field("InitialCol", &MapUnLimited::InitialCol)
        .Field("InitialRow", &MapUnLimited::InitialRow);

    // Layout of one camera entry, used below for CamCfgList.
    RecordType<MapCameraConfig> camera;
    camera.Field("pos", &MapCameraConfig::pos)
        .Field("rot", &MapCameraConfig::rot)
        .Field("fov", &MapCameraConfig::fov)
        .Field("moveSpeed", &MapCameraConfig::moveSpeed)
        .Field("rotSpeed", &MapCameraConfig::rotSpeed)
        .Field("fovSpeed", &MapCameraConfig::fovSpeed)
        .Field("speedRate", &MapCameraConfig::speedRate)
        .Field("syncStartSpeed", &MapCameraConfig::syncStartSpeed);
    ComponentRegistry::Register<TowerBattleInfoPoint>("TowerBattleInfoPoint")
        .Field("spawnDist", &TowerBattleInfoPoint::spawnDist)
        .Field("battleDist", &TowerBattleInfoPoint::battleDist)
        .List("CamCfgList", &TowerBattleInfoPoint::CamCfgList, camera);
    // Both lists go without a RecordType, unlike CamCfgList, so their elements are handled as
    // plain values and not field by field.
    ComponentRegistry::Register<TowerTeamBornInfoPoint>("TowerTeamBornInfoPoint")
        .List("bornPoints", &TowerTeamBornInfoPoint::bornPoints)
        .List("bornPosList", &TowerTeamBornInfoPoint::bornPosList)
        .Field("forward", &TowerTeamBornInfoPoint::forward)
        .Field("camPos", &TowerTeamBornInfoPoint::camPos)
        .Field("camRot", &TowerTeamBornInfoPoint::camRot)
        .Field("fov", &TowerTeamBornInfoPoint::fov);
}

} // namespace rpg
