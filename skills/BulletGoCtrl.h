// The view of a bullet: a component on its pooled effect object that flies the bullet every
// rendered frame while bound to it.
#pragma once

#include "platform/engine/Component.h"

#include <memory>

namespace rpg {

class Bullet;

// The bullet is held weakly and unbinds itself when disposed. Main thread only.
class BulletGoCtrl final : public engine::Component {
public:
    [[nodiscard]] std::shared_ptr<rpg::Bullet> Bullet() const { return mBullet.lock(); }
    void set_Bullet(const std::shared_ptr<rpg::Bullet>& value) { mBullet = value; }

    // Bound to a bullet with a mover: the bullet's view step with the engine's frame time.
    void Update() override;
    // While bound, the object takes the logic pose.
    void OnEnable() override;
    // Unbinds.
    void OnDisable() override;

private:
    std::weak_ptr<rpg::Bullet> mBullet;
};

} // namespace rpg
