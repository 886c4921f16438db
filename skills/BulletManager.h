// A fighter's live bullets in firing order, stepped once per logic step of its casting state.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class BattleBuff;
class Bullet;
class Fighter;
class SkillActionAttackInfo;

// Owned by the casting state. Main thread only.
class BulletManager {
public:
    using BulletList = std::vector<std::shared_ptr<Bullet>>;

    BulletManager() = default;
    ~BulletManager();
    BulletManager(const BulletManager&) = delete;
    BulletManager& operator=(const BulletManager&) = delete;

    // A new bullet from the caster at the target, last in the list.
    std::shared_ptr<Bullet> Add(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                                std::shared_ptr<SkillActionAttackInfo> attackInfo,
                                const std::shared_ptr<BattleBuff>& battleBuff);
    // From the last bullet to the first: a disposed one leaves the list, the others step. A
    // bullet's hit may clear this manager: the walk then ends.
    void Update(float deltaTime);
    // Every bullet not yet disposed is disposed without a hit, last to first; the list empties.
    void Clear();

    [[nodiscard]] const BulletList& AllBullets() const noexcept { return mBullets; }
    [[nodiscard]] int BulletCnt() const noexcept { return static_cast<int>(mBullets.size()); }

private:
    BulletList mBullets;
    // Counts the clears, so that a walk notices one made inside it.
    std::uint64_t mClears = 0;
};

} // namespace rpg
