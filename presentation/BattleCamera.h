// The battle camera manager: bound to one battle at a time through its camera rig; created on
// first use and kept for the process. The layer numbers are what scene code shares. Headless, it
// keeps the calls the battle makes on it, by name, in order.
#pragma once

#include "foundation/Singleton.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <string>
#include <vector>

namespace rpg {

class Fighter;

// The camera's follow and speed settings.
struct BattleCamConfig {
    engine::Vector3 followCamOffset = engine::Vector3::zero();
    float followCameraFov = 0.0f;
    float followDist = 0.0f;
    float CamMoveSpeed = 0.0f;
};

class BattleCamera : public Singleton<BattleCamera> {
public:
    BattleCamera() = default;

    // The layer named "Hide", which the battle camera does not draw; culled decoration goes there.
    [[nodiscard]] static int hideLayer();
    // The layer named "Default".
    [[nodiscard]] static int defalutLayer();

    // The rig's world position; the zero vector without a rig.
    [[nodiscard]] engine::Vector3 CamPosition() const;

    void Update(float deltaTime);
    void Clear();
    void EnableBattleCam();
    void DisableBattleCam();
    void BeginCamRotate();
    void RestoreCamRotate();
    void EnterBossIntroCam();
    void ExitBossIntroCam();
    void LockFighter(const Fighter* fighter, engine::Vector3 offset, engine::Vector3 forward, float fov,
                     float followDist, bool immediate);
    void SetCameraPosAndRot(engine::Vector3 position, engine::Vector3 rotation, float fov, float far);

    // Each call above, by its name, oldest first; Update counts apart.
    std::vector<std::string> mCalls;
    int mUpdateCount = 0;
    bool mIsDoingSpecialCamera = false;
    float mMoveSpeed = 0.0f;
    engine::Ref<engine::GameObject> mComingCameraGo;
    BattleCamConfig mCameraCfg;

private:
    engine::Ref<engine::Transform> mCamContainer; // the camera rig of the bound battle
};

} // namespace rpg
