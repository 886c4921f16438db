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

namespace rpg {

void BattleCamera::Update(float /*deltaTime*/) {
    ++mUpdateCount;
}

void BattleCamera::Clear() {
    mCalls.emplace_back("Clear");
}

void BattleCamera::EnableBattleCam() {
    mCalls.emplace_back("EnableBattleCam");
}

void BattleCamera::DisableBattleCam() {
    mCalls.emplace_back("DisableBattleCam");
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

void BattleCamera::LockFighter(const Fighter* /*fighter*/, engine::Vector3 /*offset*/, engine::Vector3 /*forward*/,
                               float /*fov*/, float /*followDist*/, bool /*immediate*/) {
    mCalls.emplace_back("LockFighter");
}

void BattleCamera::SetCameraPosAndRot(engine::Vector3 /*position*/, engine::Vector3 /*rotation*/, float /*fov*/,
                                      float /*far*/) {
    mCalls.emplace_back("SetCameraPosAndRot");
}

} // namespace rpg
