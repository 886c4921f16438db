/*
 * Keeps the state flags of a fighter's rage image; dying, deactivating and disposing all hide it.
 */
#include "presentation/RageEffect2D.h"

namespace rpg {

void RageEffect2D::Born(const std::shared_ptr<Fighter>& owner) {
    *this = RageEffect2D();
    // Set after the reset above, which would otherwise clear it.
    mFighter = owner;
}

void RageEffect2D::Prepare() {
    // With the owner gone nothing changes, so a disposed image stays released.
    if (mFighter.expired()) {
        return;
    }
    mPrepared = true;
    mReleased = false;
    mVisible = false;
}

void RageEffect2D::Fight() {
    mFighting = true;
    mDead = false;
}

void RageEffect2D::Deactive() {
    mFighting = false;
    mVisible = false;
}

void RageEffect2D::Dispose() {
    mReleased = true;
    mPrepared = false;
    mVisible = false;
}

void RageEffect2D::Destroy() {
    Dispose();
}

void RageEffect2D::LateUpdate() {
    ++mStepCount;
}

void RageEffect2D::OnActorDead() {
    mDead = true;
    mVisible = false;
}

void RageEffect2D::OnActorRevive() {
    mDead = false;
}

} // namespace rpg
