/*
 * Finds the camera on the component's own object at each enable, and keeps the start-up texture
 * width so that a reset can restore it.
 */
#include "presentation/CameraImageMirror.h"

#include "foundation/StartUpValues.h"

#include "platform/engine/GameObject.h"

namespace rpg {
namespace {

const internal::StartUpValues kStartUp{PostEffectHelper::renderTextureWidth};

} // namespace

void PostEffectHelper::ResetStatics() {
    kStartUp.Restore();
}

void CameraImageMirror::OnEnable() {
    m_camera = gameObject()->GetComponent<engine::Camera>();
}

} // namespace rpg
