#include "presentation/BattleCamera.h"

#include "platform/engine/Layers.h"

namespace rpg {

// Looked up on each read: the host may rename layers after start-up.
int BattleCamera::hideLayer() {
    return engine::LayerMask::NameToLayer("Hide");
}

int BattleCamera::defalutLayer() {
    return engine::LayerMask::NameToLayer("Default");
}

engine::Vector3 BattleCamera::CamPosition() const {
    return mCamContainer ? mCamContainer->position() : engine::Vector3::zero();
}

} // namespace rpg
