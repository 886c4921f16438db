// The life bar over a fighter. Until its widget exists it keeps what the fighter last told it:
// the life shown, whether it is prepared, fighting, shown, dead.
#pragma once

#include <cstdint>
#include <memory>

namespace rpg {

class Fighter;

// Owned by its fighter, which it refers to weakly. Main thread only.
class FighterHPBar {
public:
    FighterHPBar() = default;

    // Binds the fighter and forgets what was shown.
    void Born(const std::shared_ptr<Fighter>& owner);
    // Made and hidden.
    void Prepare();
    // Reset for a fight.
    void Fight();
    void Deactive();
    void Dispose();
    void Destroy();
    void LateUpdate(float deltaTime);
    // Shown once life is below the maximum.
    void OnLifeChanged(std::int64_t life, std::int64_t maxLife);
    void OnActorDead();
    void OnActorRevive();
    void setHudLogicVisible(bool isVisible) { mHudLogicVisible = isVisible; }

    [[nodiscard]] std::shared_ptr<Fighter> Owner() const { return mFighter.lock(); }
    [[nodiscard]] std::int64_t Life() const noexcept { return mLife; }
    [[nodiscard]] std::int64_t MaxLife() const noexcept { return mMaxLife; }
    // life / maxLife, 0 for a maximum of 0 or less.
    [[nodiscard]] float Fill() const noexcept;
    [[nodiscard]] bool IsShown() const noexcept { return mHudLogicVisible; }
    [[nodiscard]] bool IsPrepared() const noexcept { return mPrepared; }
    [[nodiscard]] bool IsFighting() const noexcept { return mFighting; }
    [[nodiscard]] bool IsDead() const noexcept { return mDead; }
    [[nodiscard]] bool IsReleased() const noexcept { return mReleased; }
    [[nodiscard]] int PrepareCount() const noexcept { return mPrepareCount; }
    [[nodiscard]] int StepCount() const noexcept { return mStepCount; }

private:
    std::weak_ptr<Fighter> mFighter;
    std::int64_t mLife = 0;
    std::int64_t mMaxLife = 0;
    bool mHudLogicVisible = false;
    bool mPrepared = false;
    bool mFighting = false;
    bool mDead = false;
    bool mReleased = false;
    int mPrepareCount = 0;
    int mStepCount = 0;
};

} // namespace rpg
