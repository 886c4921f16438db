/*
 * Keeps a fighter's health bar state as flags, counters and the last reported life, and draws
 * nothing itself. Born resets everything, so it must come before Prepare, which does nothing
 * without a live owner.
 */
#include "presentation/FighterHPBar.h"

namespace rpg {

void FighterHPBar::Born(const std::shared_ptr<Fighter>& owner) {
    *this = FighterHPBar();
    // Set after the reset, which would otherwise clear it.
    mFighter = owner;
}

void FighterHPBar::Prepare() {
    if (mFighter.expired()) {
        return;
    }
    mPrepared = true;
    mReleased = false;
    mHudLogicVisible = false;
    ++mPrepareCount;
}

void FighterHPBar::Fight() {
    mFighting = true;
    mDead = false;
}

void FighterHPBar::Deactive() {
    mFighting = false;
    mHudLogicVisible = false;
}

void FighterHPBar::Dispose() {
    mReleased = true;
    mPrepared = false;
    mHudLogicVisible = false;
}

void FighterHPBar::Destroy() {
    Dispose();
}

void FighterHPBar::LateUpdate(float /*deltaTime*/) {
    ++mStepCount;
}

void FighterHPBar::OnLifeChanged(std::int64_t life, std::int64_t maxLife) {
    mLife = life;
    mMaxLife = maxLife;
    // Healing back to full does not hide a bar already shown.
    if (life < maxLife) {
        mHudLogicVisible = true;
    }
}

void FighterHPBar::OnActorDead() {
    mDead = true;
    mHudLogicVisible = false;
}

void FighterHPBar::OnActorRevive() {
    // The bar stays hidden until a life report below the maximum.
    mDead = false;
}

float FighterHPBar::Fill() const noexcept {
    if (mMaxLife <= 0) {
        return 0.0f;
    }
    // Not clamped: 30 of 120 gives 0.25, 150 of 120 gives 1.25.
    return static_cast<float>(static_cast<double>(mLife) / static_cast<double>(mMaxLife));
}

} // namespace rpg
