#include "skills/BulletGoCtrl.h"

#include "skills/Bullet.h"

#include "platform/engine/Time.h"

namespace rpg {

void BulletGoCtrl::Update() {
    // Held for the step: nothing in it disposes the bullet, but its owner may go meanwhile.
    if (const std::shared_ptr<rpg::Bullet> bullet = mBullet.lock();
        bullet != nullptr && !bullet->IsDisposed() && bullet->MoveProcessor() != nullptr) {
        bullet->FrameUpdate(engine::Time::deltaTime());
    }
}

void BulletGoCtrl::OnEnable() {
    if (const std::shared_ptr<rpg::Bullet> bullet = mBullet.lock()) {
        bullet->SyncCtrlPose();
    }
}

void BulletGoCtrl::OnDisable() {
    if (const std::shared_ptr<rpg::Bullet> bullet = mBullet.lock()) {
        bullet->UnbindCtrl();
    }
    mBullet.reset();
}

} // namespace rpg
