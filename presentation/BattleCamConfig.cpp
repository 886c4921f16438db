/*
 * Saves CamMoveSpeed at start, the value that RestoreMoveSpeed later puts back.
 */
#include "presentation/BattleCamConfig.h"

namespace rpg {

void BattleCamConfig::Start() {
    bInitCamMoveSpeed = CamMoveSpeed;
}

} // namespace rpg
