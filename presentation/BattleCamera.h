// The battle camera manager: bound to one battle at a time through its camera rig; created on
// first use and kept for the process. The layer numbers are what scene code shares.
#pragma once

#include "battle/MapCameraConfig.h"
#include "foundation/Singleton.h"

#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <optional>
#include <string>
#include <vector>

namespace rpg {

class BattleCamConfig;
class Fighter;
class LogicBattle;
class Shake;

enum class CameraMode : int {
    Camera_None = 0,
    Camera_BattleAuto = 1,
    Camera_FollowLeftFighters = 2,
    Camera_LockFighter = 3,
    Camera_Fixed_Target = 4,
    Camera_Move_BattleFieldCenter = 5,
    Camera_TweeningMove = 6,
    Camera_TweeningJump = 7,
    Camera_ManualRotate = 8,
};

// How the current pose moves toward the target; there is no 4.
enum class CameraMoveMode : int {
    Camera_SyncFocusPosition = 0,
    Camera_MoveFocusPosition = 1,
    Camera_MoveFocusFirst = 2,
    Camera_MovePositionFirst = 3,
    Camera_FollowFighterPosition = 5,
    Camera_Follow_FixedTarget = 6,
    Camera_SyncRotPosition = 7,
    Camera_ManualRotate = 8,
};

class BattleCamera : public Singleton<BattleCamera> {
public:
    BattleCamera() = default;

    // The layer named "Hide", which the battle camera does not draw; culled decoration goes there.
    [[nodiscard]] static int hideLayer();
    // The layer named "Default".
    [[nodiscard]] static int defalutLayer();

    // What every battle kind's binding shares: the rig, its tuning values, the real camera with
    // its saved layer mask, and the real camera's shake (added when missing). Nothing while
    // bound; without a rig the camera stays unbound.
    void BindCameraRig(engine::GameObject* rig, engine::Camera* realCamera);
    // Unbinds: drawing off, rig and real camera forgotten, mode Camera_None with the updates and
    // the tween flag off. Speeds, poses and the shake stay.
    void Clear();
    [[nodiscard]] bool Initialized() const noexcept { return initialized; }

    // Applies a different mode through CurrentCameraMode; the same mode again changes nothing.
    void SetCameraMode(CameraMode mode);
    [[nodiscard]] CameraMode CurrentCameraMode() const noexcept { return currentCameraMode; }
    // Stores the mode and applies its update and move flags, without stopping anything.
    void SetCurrentCameraMode(CameraMode mode);

    // Jumps to a fixed pose and stays there. A field of view below 1 takes the rig's boss view;
    // far above 0 becomes the real camera's far clip plane.
    void SetCameraPosAndRot(engine::Vector3 pos, engine::Vector3 rot, float fov, float far);
    // Shakes the real camera along its own axes; a time of 0 takes 0.1 s per cycle.
    void Shake(float leftRight, float upDown, float forwardBackward, float time, int cycle);

    // Drawing off (layer mask 0) and back on with the saved mask; nothing without a real camera.
    void DisableBattleCam();
    void EnableBattleCam();

    [[nodiscard]] engine::Camera* RealCamera() const { return mRealCam.get(); }
    [[nodiscard]] engine::GameObject* CamContainer() const { return camContainer.get(); }
    [[nodiscard]] BattleCamConfig* CamCfg() const;
    [[nodiscard]] ::rpg::Shake* ShakeCom() const;
    [[nodiscard]] int CullingMask() const noexcept { return cullingMask; }

    // The rig's world position; the zero vector, and no effect, without a rig.
    [[nodiscard]] engine::Vector3 CamPosition() const;
    void SetCamPosition(engine::Vector3 value);
    // The last applied Euler angles; a change smaller than 1e-10 squared is not applied.
    [[nodiscard]] engine::Vector3 CamEulerAngle() const noexcept { return mCurCamEulerAngle; }
    void SetCamEulerAngle(engine::Vector3 value);
    // The real camera's field of view, 60 without one; written at least 0.1.
    [[nodiscard]] float CamFov() const;
    void SetCamFov(float value);

    // The pose the camera moves toward and the pose it is at.
    engine::Vector3 toFocus = engine::Vector3::zero();
    engine::Vector3 toPosition = engine::Vector3::zero();
    engine::Vector3 toElerAngle = engine::Vector3::zero();
    float toFov = 0.0f;
    engine::Vector3 currentFocus = engine::Vector3::zero();
    engine::Vector3 currentPosition = engine::Vector3::zero();
    engine::Vector3 currentElerAngle = engine::Vector3::zero();
    float currentFov = 0.0f;

    CameraMoveMode moveMode = CameraMoveMode::Camera_FollowFighterPosition;
    bool enableUpdateTo = false;
    bool enableUpdateCurrent = false;
    bool enableDynamicSpeed = true;
    bool syncSpeed = true;
    bool mIsDoingSpecialCamera = false;

    // --- what the battle manager calls that is headless so far: kept by name, in order ---
    void Update(float deltaTime);
    void BeginCamRotate();
    void RestoreCamRotate();
    void EnterBossIntroCam();
    void ExitBossIntroCam();
    void LockFighter(const Fighter* fighter, engine::Vector3 offset, engine::Vector3 forward, float fov,
                     float followDist, bool immediate);
    // start camera path
    void PerformStartCamera(const std::optional<std::vector<MapCameraConfig>>& cfgs, bool tweenTo);
    // ---- normal battle ----
    // Binds the battle scene's rig (its camera container and the real camera in it) and keeps
    // the battle's team centre as the rotation target.
    void Initialize(const LogicBattle& battle);
    // Camera_None, the static camera.
    void DisableDynamicCamera();
    // The forward kept for the auto mode; battle-auto becomes the mode.
    void SetBattleAuto(engine::Vector3 forward);
    // The effect layer of battles.
    static inline std::string CurrentEffectLayerName = "FX";
    static void ResetStatics() { CurrentEffectLayerName = "FX"; }
    engine::Ref<engine::Transform> mRotateTarget;
    engine::Vector3 mBattleAutoForward = engine::Vector3::zero();
    // ---- end normal battle ----
    std::vector<std::string> mCalls;
    int mUpdateCount = 0;
    float mMoveSpeed = 0.0f;
    engine::Ref<engine::GameObject> mComingCameraGo;

private:
    engine::Ref<engine::Camera> mRealCam;
    engine::Ref<engine::GameObject> camContainer; // the camera rig of the bound battle
    engine::Ref<BattleCamConfig> mCameraCfg;
    engine::Ref<::rpg::Shake> mShake;
    bool initialized = false;
    CameraMode currentCameraMode = CameraMode::Camera_BattleAuto;
    engine::Vector3 mCurCamEulerAngle = engine::Vector3::zero();
    int cullingMask = 0;
};

} // namespace rpg
