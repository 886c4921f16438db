// The battle camera manager: bound to one battle at a time through its camera rig; created on
// first use and kept for the process. The layer numbers are what scene code shares.
#pragma once

#include "foundation/Singleton.h"

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace rpg {

class BattleCamera : public Singleton<BattleCamera> {
public:
    BattleCamera() = default;

    // The layer named "Hide", which the battle camera does not draw; culled decoration goes there.
    [[nodiscard]] static int hideLayer();
    // The layer named "Default".
    [[nodiscard]] static int defalutLayer();

    // The rig's world position; the zero vector without a rig.
    [[nodiscard]] engine::Vector3 CamPosition() const;

private:
    engine::Ref<engine::Transform> mCamContainer; // the camera rig of the bound battle
};

} // namespace rpg
