/*
 * Binds the names used in scene and prefab data to members of the resources components, so that
 * content can fill them. Each registration chains one entry per member: Field for a single value,
 * List for a sequence, Property for a value reached through a getter and a setter. Structures with
 * several fields that are held in lists are described first by a RecordType, which the owning
 * component's List call then takes. The quoted strings are the contract with content, so a C++
 * member can be renamed freely as long as its string stays the same.
 */
#include "resources/ComponentTypes.h"

#include "resources/AudioAttach.h"
#include "resources/PrefabLightmapData.h"
#include "resources/SceneEvent.h"
#include "resources/SceneObjData.h"

#include "platform/engine/ComponentRegistry.h"

namespace rpg {

void RegisterResourcesComponentTypes() {
    using engine::ComponentRegistry;
    using engine::RecordType;
    using engine::Vector3;

    ComponentRegistry::Register<SceneObjData>("SceneObjData")
        .Field("mbIsUsed", &SceneObjData::mbIsUsed)
        .Field("mStatus", &SceneObjData::mStatus);
    // The single mainBound is exposed as two vector properties; each setter changes the stored
    // bounds in place, so its first parameter must stay a reference.
    ComponentRegistry::Register<SceneRoot>("SceneRoot")
        .Property<Vector3>(
            "mainBoundCenter", [](const SceneRoot& r) { return r.mainBound.center(); },
            [](SceneRoot& r, const Vector3& v) { r.mainBound.set_center(v); })
        .Property<Vector3>(
            "mainBoundSize", [](const SceneRoot& r) { return r.mainBound.size(); },
            [](SceneRoot& r, const Vector3& v) { r.mainBound.set_size(v); });

    RecordType<RendererInfo> rendererInfo;
    rendererInfo.Field("renderer", &RendererInfo::renderer)
        .Field("lightmapIndex", &RendererInfo::lightmapIndex)
        .Field("lightmapOffsetScale", &RendererInfo::lightmapOffsetScale)
        .Field("realtimeLightmapIndex", &RendererInfo::realtimeLightmapIndex)
        .Field("realtimeLightmapScaleOffset", &RendererInfo::realtimeLightmapScaleOffset)
        .Field("shaderName", &RendererInfo::shaderName)
        .Field("shaderPath", &RendererInfo::shaderPath);
    // lightmapColor and lightmapDir take no record type, unlike m_RendererInfo, whose elements are
    // structures of several fields.
    ComponentRegistry::Register<PrefabLightmapData>("PrefabLightmapData")
        .List("m_RendererInfo", &PrefabLightmapData::m_RendererInfo, rendererInfo)
        .List("lightmapColor", &PrefabLightmapData::lightmapColor)
        .List("lightmapDir", &PrefabLightmapData::lightmapDir)
        .Field("lightmapsMode", &PrefabLightmapData::lightmapsMode);

    RecordType<SceneEventMovePath> movePath;
    movePath.Field("startPoint", &SceneEventMovePath::startPoint)
        .Field("endPoint", &SceneEventMovePath::endPoint)
        .Field("moveSpeed", &SceneEventMovePath::moveSpeed)
        .Field("pauseTime", &SceneEventMovePath::pauseTime);
    ComponentRegistry::Register<SceneEvent>("SceneEvent")
        .Field("EventId", &SceneEvent::EventId)
        .Field("EventType", &SceneEvent::EventType)
        .Field("MoveType", &SceneEvent::MoveType)
        .Field("EventTarget", &SceneEvent::EventTarget)
        .List("MovePaths", &SceneEvent::MovePaths, movePath)
        .Field("showTime", &SceneEvent::showTime)
        .List("canUsePoints", &SceneEvent::canUsePoints);

    RecordType<SceneEventPoint> eventPoint;
    eventPoint.Field("point", &SceneEventPoint::point)
        .Field("pointType", &SceneEventPoint::pointType)
        .Field("eventId", &SceneEventPoint::eventId)
        .Field("showRate", &SceneEventPoint::showRate);
    // sceneEvents is listed without a record type, while the points need eventPoint. The spelling
    // AvaliablePointNum is part of the content name, so correcting it here would break the match
    // with the data.
    ComponentRegistry::Register<SceneEventCfg>("SceneEventCfg")
        .List("sceneEventPoints", &SceneEventCfg::sceneEventPoints, eventPoint)
        .List("sceneEvents", &SceneEventCfg::sceneEvents)
        .Field("AvaliablePointNum", &SceneEventCfg::AvaliablePointNum);

    // Only the content settings are registered; timeFromEnable, nextInterval, playCount and
    // mClipOrder are run-time state that the emitter sets itself.
    ComponentRegistry::Register<AudioAttach>("AudioAttach")
        .Field("clipName", &AudioAttach::clipName)
        .Field("clipPackageName", &AudioAttach::clipPackageName)
        .Field("repeat", &AudioAttach::repeat)
        .Field("delayTime", &AudioAttach::delayTime)
        .Field("minInterval", &AudioAttach::minInterval)
        .Field("maxInterval", &AudioAttach::maxInterval)
        .Field("countLimit", &AudioAttach::countLimit)
        .Field("playOnAwake", &AudioAttach::playOnAwake)
        .Field("continuePlayAfterDestroy", &AudioAttach::continuePlayAfterDestroy);
}

} // namespace rpg
