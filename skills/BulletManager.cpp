/*
 * Owns the live bullets and steps them. Update walks the list, removing bullets it finds disposed
 * and stepping the others; since a hit can call Clear from inside that walk, the two share the
 * counter mClears.
 */
#include "skills/BulletManager.h"

#include "skills/Bullet.h"

#include <utility>

namespace rpg {

BulletManager::~BulletManager() {
    Clear();
}

std::shared_ptr<Bullet> BulletManager::Add(const std::shared_ptr<Fighter>& caster,
                                           const std::shared_ptr<Fighter>& target,
                                           std::shared_ptr<SkillActionAttackInfo> attackInfo,
                                           const std::shared_ptr<BattleBuff>& battleBuff) {
    std::shared_ptr<Bullet> bullet = Bullet::Create(caster, target, std::move(attackInfo), battleBuff);
    mBullets.push_back(bullet);
    return bullet;
}

void BulletManager::Update(float deltaTime) {
    const std::uint64_t clears = mClears;
    // Backwards, so an erase moves no entry still to be visited, and a bullet added by a hit waits
    // for the next pass.
    for (std::size_t i = mBullets.size(); i-- > 0;) {
        if (i >= mBullets.size()) {
            continue;
        }
        // Held: its own hit may clear this list.
        const std::shared_ptr<Bullet> bullet = mBullets[i];
        if (bullet == nullptr || bullet->IsDisposed()) {
            mBullets.erase(mBullets.begin() + static_cast<std::ptrdiff_t>(i));
            continue;
        }
        bullet->Update(deltaTime);
        // The count reveals a clear even if new bullets have since refilled the list.
        if (mClears != clears) {
            return;
        }
    }
}

void BulletManager::Clear() {
    ++mClears;
    // Taken out first: a disposal that reaches back here finds an empty list.
    BulletList bullets = std::exchange(mBullets, {});
    for (std::size_t i = bullets.size(); i-- > 0;) {
        if (bullets[i] != nullptr && !bullets[i]->IsDisposed()) {
            bullets[i]->Dispose();
        }
    }
}

} // namespace rpg
