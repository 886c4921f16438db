#include "fighter/FighterStateData.h"

#include "fighter/Fighter.h"

#include <algorithm>

namespace rpg {

void FighterStateData::set_Life(std::int64_t value) noexcept {
    if (IsFixLife) {
        return;
    }
    value = std::max<std::int64_t>(value, 0);
    if (value == mLife) {
        return;
    }
    mLife = value;
    mIsAlive = mLife > 0 || mIsUnead;
}

void FighterStateData::set_IsUnead(bool value) noexcept {
    mIsUnead = value;
    mIsAlive = mLife > 0 || mIsUnead;
}

void FighterStateData::ChangeState(FighterStateType state) noexcept {
    if (state == mStateId) {
        return;
    }
    mStateId = state;
    mStateFrame = 0;
}

void FighterStateData::Update(float, bool) noexcept {
    if (IsDisposed) {
        return;
    }
    ++mStateFrame;
}

void FighterStateData::Clear() {
    if (mFighter != nullptr) {
        mFighter->ClearTriggerBuff();
    }
    mStarkTime = Fix64::Zero;
}

void FighterStateData::Dispose() noexcept {
    if (IsDisposed) {
        return;
    }
    IsDisposed = true;
    mFighter = nullptr;
}

} // namespace rpg
