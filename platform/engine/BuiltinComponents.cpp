// The engine's own component types, as scene and prefab files name them.
#include "platform/engine/Animation.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/Camera.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/InputField.h"
#include "platform/engine/NavMeshAgent.h"
#include "platform/engine/RectTransform.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"

namespace engine::internal {
namespace {

// Registers what the renderer types have in common, so a property added here appears on both of
// them. Material and bounds go through accessor pairs because they are not plain members of the
// renderer, while the lightmap values are bound by member pointer. The word template before each
// call is required because the registration's type depends on T.
template <class T> void RegisterRenderer(const char* name) {
    ComponentRegistry::Register<T>(name)
        .template Property<Ref<Material>>(
            "material", [](const T& r) { return Ref<Material>(r.sharedMaterial()); },
            [](T& r, const Ref<Material>& m) { r.set_sharedMaterial(m.get()); })
        .template Property<Vector3>(
            "boundsCenter", [](const T& r) { return r.localBounds.center(); },
            [](T& r, const Vector3& v) { r.localBounds.set_center(v); })
        .template Property<Vector3>(
            "boundsSize", [](const T& r) { return r.localBounds.size(); },
            [](T& r, const Vector3& v) { r.localBounds.set_size(v); })
        .template Field<int>("lightmapIndex", &T::lightmapIndex)
        .template Field<Vector4>("lightmapScaleOffset", &T::lightmapScaleOffset)
        .template Field<int>("realtimeLightmapIndex", &T::realtimeLightmapIndex)
        .template Field<Vector4>("realtimeLightmapScaleOffset", &T::realtimeLightmapScaleOffset);
}

} // namespace

// Ties each type and member to the text name used in data files. The strings are independent of
// the C++ names: a member can be renamed freely here, but changing a string stops existing files
// from matching it.
void RegisterEngineComponents() {
    ComponentRegistry::Register<Camera>("Camera")
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("nearClipPlane", &Camera::nearClipPlane)
        .Field("farClipPlane", &Camera::farClipPlane)
        .Field("orthographic", &Camera::orthographic)
        .Field("orthographicSize", &Camera::orthographicSize)
        .Field("depth", &Camera::depth)
        .Field("cullingMask", &Camera::cullingMask);
    // Both share one property list. Writing boundsSize keeps the centre and writing boundsCenter
    // keeps the extents, so the two may be applied in either order.
    RegisterRenderer<MeshRenderer>("MeshRenderer");
    RegisterRenderer<SkinnedMeshRenderer>("SkinnedMeshRenderer");
    ComponentRegistry::Register<ParticleSystem>("ParticleSystem")
        .Field("duration", &ParticleSystem::duration)
        .Field("loop", &ParticleSystem::loop)
        .Field("playOnAwake", &ParticleSystem::playOnAwake);
    // Registered by name alone, since its volume and pause are static and belong to no single
    // component.
    ComponentRegistry::Register<AudioListener>("AudioListener");
    // Volume and pitch use their setters because the members behind them are private. A volume of
    // 1.5 in a file therefore ends up as 1, as it would when set from code. The clip and the flags
    // are bound directly, so assigning them starts nothing; playback begins in OnEnable.
    ComponentRegistry::Register<AudioSource>("AudioSource")
        .Field("clip", &AudioSource::clip)
        .Field("loop", &AudioSource::loop)
        .Field("mute", &AudioSource::mute)
        .Field("playOnAwake", &AudioSource::playOnAwake)
        .Property<float>("volume", &AudioSource::volume, &AudioSource::set_volume)
        .Property<float>("pitch", &AudioSource::pitch, &AudioSource::set_pitch);
    ComponentRegistry::Register<Animator>("Animator")
        .Field("runtimeAnimatorController", &Animator::runtimeAnimatorController)
        .Field("speed", &Animator::speed)
        .Field("updateMode", &Animator::updateMode)
        .Field("cullingMode", &Animator::cullingMode)
        .Field("logWarnings", &Animator::logWarnings);
    ComponentRegistry::Register<NavMeshAgent>("NavMeshAgent")
        .Field("speed", &NavMeshAgent::speed)
        .Field("acceleration", &NavMeshAgent::acceleration)
        .Field("stoppingDistance", &NavMeshAgent::stoppingDistance);
    // The default clip is a single field, while clips is registered through List as a collection.
    ComponentRegistry::Register<Animation>("Animation")
        .Field("clip", &Animation::clip)
        .Field("playAutomatically", &Animation::playAutomatically)
        .List("clips", &Animation::clips);
    ComponentRegistry::Register<RectTransform>("RectTransform")
        .Field("anchorMin", &RectTransform::anchorMin)
        .Field("anchorMax", &RectTransform::anchorMax)
        .Field("anchoredPosition", &RectTransform::anchoredPosition)
        .Field("offsetMin", &RectTransform::offsetMin)
        .Field("offsetMax", &RectTransform::offsetMax)
        .Field("pivot", &RectTransform::pivot);
    ComponentRegistry::Register<InputField>("InputField")
        .Field("text", &InputField::text)
        .Field("keyboardType", &InputField::keyboardType);
}

} // namespace engine::internal
