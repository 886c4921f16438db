// The camera rig's tuning values, set on the battle scene's rig; the defaults apply where the
// scene leaves them.
#pragma once

#include "foundation/ComponentBase.h"

#include "platform/engine/Vector3.h"

namespace rpg {

class BattleCamConfig : public ComponentBase {
public:
    static constexpr float kDefaultFov = 75.0f;

    void Start() override;

    // Sets CamMoveSpeed; RestoreMoveSpeed puts back the value it had when the component started.
    void ChangeMoveSpeed(float speed) { CamMoveSpeed = speed; }
    void RestoreMoveSpeed() { CamMoveSpeed = bInitCamMoveSpeed; }

    float speedRate = 1.0f;
    float offsetDist = 2.0f;
    engine::Vector3 followCamOffset = engine::Vector3::zero();
    engine::Vector3 batttleCamOffset = engine::Vector3::zero();
    engine::Vector3 rotateCamOffset{0.0f, 6.0f, 0.0f};
    float followCameraFov = kDefaultFov;
    float battleCameraFov = kDefaultFov;
    float bossCameraFov = kDefaultFov;
    float followDist = 15.0f;
    float CamMoveSpeed = 30.0f;
    float CamRotSpeed = 30.0f;
    float CamFovSpeed = 30.0f;
    float CamMoveSpeedInBattle = 20.0f;
    float CamRotSpeedInBattle = 20.0f;
    float BossCamPosChangeTime = 0.25f;
    float BossCamRotChangeTime = 0.25f;
    float ManualRotateMoveSpeed = 60.0f;
    float bInitCamMoveSpeed = 30.0f;
};

} // namespace rpg
