/*
 * Keeps the engine clocks, advanced once per frame, and runs the fixed clock after them in equal
 * steps. AdvanceFrameTime moves the frame clocks first; BeginFixedStep is then called until it
 * returns false, each true standing for one fixed step. While a step is open, deltaTime and time
 * answer from the fixed clock. The state has no lock, so driving and reading it must not overlap
 * between threads.
 */
#include "platform/engine/Time.h"

#include "platform/engine/EngineInternal.h"

#include <algorithm>

namespace engine {
namespace {

// The clocks are doubles so that small frame times still add up precisely after a long run; the
// float getters narrow them only on return.
struct TimeState {
    double time = 0.0;
    double unscaledTime = 0.0;
    double realtime = 0.0;
    double fixedTime = 0.0;
    float deltaTime = 0.0f;
    float unscaledDeltaTime = 0.0f;
    float timeScale = 1.0f;
    float fixedDeltaTime = 0.02f;
    float maximumDeltaTime = 1.0f / 3.0f;
    int frameCount = 0;
    bool inFixedStep = false;
};

TimeState g_time;

} // namespace

float Time::deltaTime() noexcept {
    return g_time.inFixedStep ? g_time.fixedDeltaTime : g_time.deltaTime;
}
float Time::unscaledDeltaTime() noexcept {
    return g_time.unscaledDeltaTime;
}
float Time::time() noexcept {
    return static_cast<float>(g_time.inFixedStep ? g_time.fixedTime : g_time.time);
}
double Time::timeAsDouble() noexcept {
    return g_time.inFixedStep ? g_time.fixedTime : g_time.time;
}
float Time::unscaledTime() noexcept {
    return static_cast<float>(g_time.unscaledTime);
}
double Time::unscaledTimeAsDouble() noexcept {
    return g_time.unscaledTime;
}
float Time::realtimeSinceStartup() noexcept {
    return static_cast<float>(g_time.realtime);
}
double Time::realtimeSinceStartupAsDouble() noexcept {
    return g_time.realtime;
}
int Time::frameCount() noexcept {
    return g_time.frameCount;
}
float Time::timeScale() noexcept {
    return g_time.timeScale;
}
void Time::set_timeScale(float value) noexcept {
    // NaN fails the comparison too and becomes 0, which stops scaled time while the unscaled
    // clocks run on.
    g_time.timeScale = value > 0.0f ? value : 0.0f;
}
float Time::fixedDeltaTime() noexcept {
    return g_time.fixedDeltaTime;
}
void Time::set_fixedDeltaTime(float value) noexcept {
    // A step of 0 would never move fixedTime past time, and a loop on BeginFixedStep would not
    // end.
    if (value > 0.0f) g_time.fixedDeltaTime = value;
}
float Time::fixedTime() noexcept {
    return static_cast<float>(g_time.fixedTime);
}
bool Time::inFixedTimeStep() noexcept {
    return g_time.inFixedStep;
}
float Time::maximumDeltaTime() noexcept {
    return g_time.maximumDeltaTime;
}
void Time::set_maximumDeltaTime(float value) noexcept {
    if (value > 0.0f) g_time.maximumDeltaTime = value;
}
void Time::Reset() noexcept {
    g_time = TimeState{};
}

namespace internal {

void AdvanceFrameTime(float unscaledDeltaTime) {
    const float unscaled = unscaledDeltaTime > 0.0f ? unscaledDeltaTime : 0.0f;
    g_time.unscaledDeltaTime = unscaled;
    // The cap comes before the scale: a 0.5 s frame with a cap of 1/3 and a scale of 2 gives about
    // 0.667 s, which is above the cap.
    g_time.deltaTime = std::min(unscaled, g_time.maximumDeltaTime) * g_time.timeScale;
    g_time.time += g_time.deltaTime;
    g_time.unscaledTime += unscaled;
    g_time.realtime += unscaled;
    ++g_time.frameCount;
}

bool BeginFixedStep() {
    // A small tolerance so that, say, 30 frames of 1/30 s give exactly 50 steps of 0.02 s.
    const double step = g_time.fixedDeltaTime;
    // With time at 0.05 and a step of 0.02, steps end at 0.02 and 0.04; the third would reach 0.06
    // and is refused. The remaining 0.01 stays as the gap between the clocks and counts towards
    // the next frame.
    if (g_time.fixedTime + step > g_time.time + 1e-7) {
        g_time.inFixedStep = false;
        return false;
    }
    g_time.fixedTime += step;
    g_time.inFixedStep = true;
    return true;
}

void EndFixedSteps() {
    // Needed when the stepping loop is left before BeginFixedStep returns false; otherwise
    // deltaTime and time would keep giving fixed values.
    g_time.inFixedStep = false;
}

void ResetTime() {
    Time::Reset();
}

} // namespace internal
} // namespace engine
