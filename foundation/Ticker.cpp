/*
 * Accumulates frame time per call and drops any overshoot when the period is reached.
 */
#include "foundation/Ticker.h"

#include "platform/engine/Time.h"

namespace rpg {

bool Ticker::Count(float time) noexcept {
    mTime += engine::Time::deltaTime();
    if (mTime >= time) {
        mTime = 0.0f;
        return true;
    }
    return false;
}

} // namespace rpg
