/*
 * Keeps the battle camera's state and applies it to a scene rig and the real camera inside it.
 * Initialize takes both from the battle scene and hands them to BindCameraRig; Clear has to run
 * before another rig can be bound. Position and angles are written to the rig, while field of
 * view, clip plane, layer mask and shake belong to the real camera. Mode changes set flags and the
 * move mode but write no pose themselves. Rig and camera are checked for null at each use, so a
 * call without them leaves the scene as it is.
 */
#include "presentation/BattleCamera.h"

#include "battle/LogicBattle.h"
#include "battle/LogicBattleScene.h"

#include "presentation/BattleCamConfig.h"
#include "presentation/Shake.h"

#include "platform/engine/Layers.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace rpg {

namespace {
// As the engine stores 1e-10 in single precision.
constexpr float kAngleChange = 9.9999994e-11f;
constexpr float kNoCameraFov = 60.0f;
constexpr float kMinFov = 0.1f;
constexpr float kZeroTimeCycle = 0.1f;
} // namespace

// Looked up on each read: the host may rename layers after start-up.
int BattleCamera::hideLayer() {
    return engine::LayerMask::NameToLayer("Hide");
}

int BattleCamera::defalutLayer() {
    return engine::LayerMask::NameToLayer("Default");
}

void BattleCamera::BindCameraRig(engine::GameObject* rig, engine::Camera* realCamera) {
    // While initialized is set, a new rig is ignored, the next battle's included, until Clear has
    // run.
    if (initialized || rig == nullptr) return;
    camContainer = rig;
    mCameraCfg = rig->GetComponent<BattleCamConfig>();
    if (!rig->activeSelf()) rig->SetActive(true);
    mRealCam = realCamera;
    if (realCamera != nullptr) {
        // Tagged only when there is no main camera yet, so a camera already in that role keeps it.
        if (engine::Camera::main() == nullptr) realCamera->gameObject()->set_tag("MainCamera");
        cullingMask = realCamera->cullingMask;
        ::rpg::Shake* shake = realCamera->GetComponent<::rpg::Shake>();
        if (shake == nullptr) shake = realCamera->gameObject()->AddComponent<::rpg::Shake>();
        mShake = shake;
    }
    // Set even without a real camera; the mask and field of view setters then do nothing and
    // CamFov returns 60.
    initialized = true;
}

void BattleCamera::Clear() {
    // Has to come before mRealCam is reset, since the mask is written through it.
    DisableBattleCam();
    initialized = false;
    camContainer.reset();
    mCameraCfg.reset();
    mRealCam.reset();
    currentCameraMode = CameraMode::Camera_None;
    enableUpdateTo = false;
    enableUpdateCurrent = false;
    mIsDoingSpecialCamera = false;
}

BattleCamConfig* BattleCamera::CamCfg() const {
    return mCameraCfg.get();
}

::rpg::Shake* BattleCamera::ShakeCom() const {
    return mShake.get();
}

void BattleCamera::SetCameraMode(CameraMode mode) {
    if (mode != currentCameraMode) SetCurrentCameraMode(mode);
}

void BattleCamera::SetCurrentCameraMode(CameraMode mode) {
    currentCameraMode = mode;
    const auto updates = [this](bool to, bool current) {
        enableUpdateTo = to;
        enableUpdateCurrent = current;
    };
    // Whatever a case does not set keeps its last value: Camera_LockFighter leaves moveMode alone,
    // and syncSpeed changes only for Camera_FollowLeftFighters and Camera_Move_BattleFieldCenter.
    switch (mode) {
    case CameraMode::Camera_None:
        updates(false, false);
        mIsDoingSpecialCamera = false;
        break;
    case CameraMode::Camera_BattleAuto:
        updates(true, true);
        moveMode = CameraMoveMode::Camera_SyncFocusPosition;
        mIsDoingSpecialCamera = false;
        enableDynamicSpeed = true;
        break;
    case CameraMode::Camera_FollowLeftFighters:
        updates(true, true);
        moveMode = CameraMoveMode::Camera_SyncFocusPosition;
        mIsDoingSpecialCamera = false;
        syncSpeed = true;
        enableDynamicSpeed = false;
        break;
    case CameraMode::Camera_LockFighter:
        updates(true, true);
        mIsDoingSpecialCamera = false;
        enableDynamicSpeed = true;
        break;
    case CameraMode::Camera_Fixed_Target:
        updates(false, false);
        moveMode = CameraMoveMode::Camera_Follow_FixedTarget;
        mIsDoingSpecialCamera = false;
        enableDynamicSpeed = false;
        break;
    case CameraMode::Camera_Move_BattleFieldCenter:
        updates(true, true);
        moveMode = CameraMoveMode::Camera_MoveFocusPosition;
        mIsDoingSpecialCamera = false;
        syncSpeed = false;
        enableDynamicSpeed = false;
        break;
    case CameraMode::Camera_TweeningMove:
        updates(false, true);
        moveMode = CameraMoveMode::Camera_SyncFocusPosition;
        mIsDoingSpecialCamera = true;
        enableDynamicSpeed = false;
        break;
    // Only the stored mode changes; update flags, move mode and speeds carry over from the mode
    // before.
    case CameraMode::Camera_TweeningJump: break;
    case CameraMode::Camera_ManualRotate:
        updates(true, true);
        moveMode = CameraMoveMode::Camera_ManualRotate;
        mIsDoingSpecialCamera = false;
        enableDynamicSpeed = false;
        break;
    }
}

void BattleCamera::SetCameraPosAndRot(engine::Vector3 pos, engine::Vector3 rot, float fov, float far) {
    toPosition = pos;
    toElerAngle = rot;
    // A view below 1 counts as not given: 0 becomes the config's bossCameraFov, or 75 when the rig
    // has no config.
    if (fov < 1.0f) {
        const BattleCamConfig* cfg = mCameraCfg.get();
        fov = cfg != nullptr ? cfg->bossCameraFov : BattleCamConfig::kDefaultFov;
    }
    toFov = fov;
    currentFov = fov;
    // Entering this mode turns both update flags off. Target and current pose receive the same
    // values here, so no distance is left between them.
    SetCameraMode(CameraMode::Camera_Fixed_Target);
    SetCamFov(fov);
    SetCamPosition(pos);
    SetCamEulerAngle(rot);
    currentPosition = pos;
    currentElerAngle = rot;
    if (far > 0.0f)
        if (engine::Camera* camera = mRealCam.get()) camera->farClipPlane = far;
}

// The component is written ::rpg::Shake because inside this class plain Shake names the method.
// Restart comes last, once all settings of the new shake are in place.
void BattleCamera::Shake(float leftRight, float upDown, float forwardBackward, float time, int cycle) {
    ::rpg::Shake* shake = mShake.get();
    if (shake == nullptr) return;
    shake->positionShake = engine::Vector3(leftRight, upDown, forwardBackward);
    shake->angleShake = engine::Vector3::zero();
    shake->unscaleTime = false;
    shake->bothDir = true;
    shake->cycleCount = cycle;
    // denorm_min is the smallest positive float, so only 0 and -0 fall below it; a time of 0.001
    // is kept as given.
    shake->cycleTime = std::fabs(time) < std::numeric_limits<float>::denorm_min() ? kZeroTimeCycle : time;
    shake->autoDisable = true;
    shake->Restart();
}

void BattleCamera::DisableBattleCam() {
    // A mask of 0 matches no layer. The saved cullingMask is not touched, so EnableBattleCam can
    // bring it back.
    if (engine::Camera* camera = mRealCam.get()) camera->cullingMask = 0;
}

void BattleCamera::EnableBattleCam() {
    if (engine::Camera* camera = mRealCam.get()) camera->cullingMask = cullingMask;
}

engine::Vector3 BattleCamera::CamPosition() const {
    const engine::GameObject* rig = camContainer.get();
    return rig != nullptr ? rig->transform()->position() : engine::Vector3::zero();
}

void BattleCamera::SetCamPosition(engine::Vector3 value) {
    if (engine::GameObject* rig = camContainer.get()) rig->transform()->set_position(value);
}

void BattleCamera::SetCamEulerAngle(engine::Vector3 value) {
    // The squared length is compared, so the limit is a change of about 0.00001 degrees: 0.001 on
    // one axis gives 1e-6 and is applied, 0.000001 gives 1e-12 and is skipped. The comparison is
    // with the last applied angles, so tiny steps in one direction add up until they pass.
    if ((value - mCurCamEulerAngle).sqrMagnitude() < kAngleChange) return;
    mCurCamEulerAngle = value;
    if (engine::GameObject* rig = camContainer.get()) rig->transform()->set_eulerAngles(value);
}

float BattleCamera::CamFov() const {
    const engine::Camera* camera = mRealCam.get();
    return camera != nullptr ? camera->fieldOfView : kNoCameraFov;
}

void BattleCamera::SetCamFov(float value) {
    if (engine::Camera* camera = mRealCam.get()) camera->fieldOfView = std::max(value, kMinFov);
}

} // namespace rpg

namespace rpg {

void BattleCamera::Update(float /*deltaTime*/) {
    ++mUpdateCount;
}

void BattleCamera::BeginCamRotate() {
    mCalls.emplace_back("BeginCamRotate");
}

void BattleCamera::RestoreCamRotate() {
    mCalls.emplace_back("RestoreCamRotate");
}

void BattleCamera::EnterBossIntroCam() {
    mCalls.emplace_back("EnterBossIntroCam");
}

void BattleCamera::ExitBossIntroCam() {
    mCalls.emplace_back("ExitBossIntroCam");
}

// Adds the name alone and drops the arguments; mode, flags and poses stay as they were.
void BattleCamera::LockFighter(const Fighter* /*fighter*/, engine::Vector3 /*offset*/, engine::Vector3 /*forward*/,
                               float /*fov*/, float /*followDist*/, bool /*immediate*/) {
    mCalls.emplace_back("LockFighter");
}

// start camera path
void BattleCamera::PerformStartCamera(const std::optional<std::vector<MapCameraConfig>>& /*cfgs*/, bool /*tweenTo*/) {
    mCalls.emplace_back("PerformStartCamera");
}

// ---- normal battle ----

void BattleCamera::Initialize(const LogicBattle& battle) {
    mCalls.emplace_back("Initialize");
    // Set before the rig is looked up, so the target follows the new battle even when there is no
    // rig or one is already bound.
    mRotateTarget = battle.TeamCenterPoint;
    const std::shared_ptr<LogicBattleScene>& scene = battle.BattleScene;
    // A battle without a scene gives a null rig, and the camera then keeps its present binding.
    engine::GameObject* rig = scene != nullptr ? scene->CameraContainer.get() : nullptr;
    if (rig != nullptr) {
        BindCameraRig(rig, rig->GetComponentInChildren<engine::Camera>(true));
    }
}

void BattleCamera::DisableDynamicCamera() {
    mCalls.emplace_back("DisableDynamicCamera");
    // Turns both update flags off through the mode; the rig stays where it is and drawing goes on.
    SetCameraMode(CameraMode::Camera_None);
}

void BattleCamera::SetBattleAuto(engine::Vector3 forward) {
    mCalls.emplace_back("SetBattleAuto");
    // Stored ahead of the mode check, so a new direction is kept even when the mode is already
    // Camera_BattleAuto and SetCameraMode returns early.
    mBattleAutoForward = forward;
    SetCameraMode(CameraMode::Camera_BattleAuto);
}

// ---- end normal battle ----

} // namespace rpg
