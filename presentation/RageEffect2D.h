// The rage image over a boss. Until its widget exists it keeps what the fighter last told it.
#pragma once

#include <memory>

namespace rpg {

class Fighter;

// Owned by its fighter, which it refers to weakly. Main thread only.
class RageEffect2D {
public:
    RageEffect2D() = default;

    void Born(const std::shared_ptr<Fighter>& owner);
    void Prepare();
    void Fight();
    void Deactive();
    void Dispose();
    void Destroy();
    void LateUpdate();
    void OnActorDead();
    void OnActorRevive();
    void SetVisible(bool vis) { mVisible = vis; }
    // Shown while rage is on.
    void OnShowRage(bool rage) { mVisible = rage; }

    [[nodiscard]] std::shared_ptr<Fighter> Owner() const { return mFighter.lock(); }
    [[nodiscard]] bool IsVisible() const noexcept { return mVisible; }
    [[nodiscard]] bool IsPrepared() const noexcept { return mPrepared; }
    [[nodiscard]] bool IsFighting() const noexcept { return mFighting; }
    [[nodiscard]] bool IsDead() const noexcept { return mDead; }
    [[nodiscard]] bool IsReleased() const noexcept { return mReleased; }
    [[nodiscard]] int StepCount() const noexcept { return mStepCount; }

private:
    std::weak_ptr<Fighter> mFighter;
    bool mVisible = false;
    bool mPrepared = false;
    bool mFighting = false;
    bool mDead = false;
    bool mReleased = false;
    int mStepCount = 0;
};

} // namespace rpg
