#include "presentation/CameraImageMirror.h"

#include "platform/engine/GameObject.h"

namespace rpg {

void CameraImageMirror::OnEnable() {
    m_camera = gameObject()->GetComponent<engine::Camera>();
}

} // namespace rpg
