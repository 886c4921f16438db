/*
 * Moves a transform around a recorded start pose along a sine wave for a counted number of cycles.
 * Enabling records the pose through Init, Update passes frame time to UpdateFrame, and
 * AdvanceCycles turns it into finished cycles and a smaller amplitude. The start pose is written
 * back once the last cycle is counted.
 */
#include "presentation/Shake.h"

#include "foundation/NumericUtil.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

#include <cmath>
#include <numbers>

namespace rpg {

namespace {

// Compared with a squared length, so it stands for an amplitude of about 0.00001.
constexpr float kZeroAmplitude = 1e-10f;

bool IsShaking(engine::Vector3 amplitude) {
    return amplitude.sqrMagnitude() >= kZeroAmplitude;
}

// A frame covering more cycles than this is counted in one step instead of one cycle at a time,
// so a tiny or non-positive cycle time cannot stall the frame.
constexpr int kCyclesCountedOneByOne = 1024;

} // namespace

void Shake::TakeCycleCount() {
    if (fCycleCount > 0.0f) cycleCount = RoundToInt32(fCycleCount);
}

void Shake::RestorePose() {
    if (engine::Transform* trans = myTransform.get()) {
        trans->set_localPosition(startPosition);
        trans->set_localEulerAngles(startAngles);
    }
}

void Shake::Init(engine::Transform* trans) {
    myTransform = trans;
    currentTime = 0.0f;
    curCycle = 0;
    curPositonShake = positionShake;
    curAngleShake = angleShake;
    if (trans != nullptr) {
        startPosition = trans->localPosition();
        startAngles = trans->localEulerAngles();
    }
    TakeCycleCount();
}

void Shake::Restart() {
    if (!enabled()) {
        set_enabled(true);
        return;
    }
    currentTime = 0.0f;
    curCycle = 0;
    curPositonShake = positionShake;
    curAngleShake = angleShake;
    RestorePose();
    TakeCycleCount();
}

bool Shake::AdvanceCycles() {
    const bool oneByOne = cycleTime > 0.0f && currentTime / cycleTime <= static_cast<float>(kCyclesCountedOneByOne);
    if (!oneByOne) {
        // The negated test also returns for a NaN time, which a plain less-than would let through.
        if (!(currentTime >= cycleTime)) return false;
        // With a cycle time of zero or less every cycle is due at once.
        int due = cycleCount - curCycle;
        if (cycleTime > 0.0f) {
            // With a cycle time of 0.0001 and 0.2 elapsed, about 2000 cycles are whole; if 6
            // remain, due stays 6 and the run ends.
            const int whole = TruncateToInt32(std::floor(currentTime / cycleTime));
            if (whole < due) due = whole;
        }
        currentTime -= static_cast<float>(due) * cycleTime;
        curCycle += due;
        if (curCycle >= cycleCount) {
            RestorePose();
            return true;
        }
    } else {
        bool counted = false;
        while (currentTime >= cycleTime) {
            currentTime -= cycleTime;
            ++curCycle;
            counted = true;
            if (curCycle >= cycleCount) {
                RestorePose();
                return true;
            }
        }
        if (!counted) return false;
    }
    if (!fixShake) {
        // After 2 of 6 cycles the amplitude is 4/6 of the full one. It is taken from the
        // configured shake each time, so the reductions do not compound.
        const float left = static_cast<float>(cycleCount - curCycle) / static_cast<float>(cycleCount);
        if (IsShaking(positionShake)) curPositonShake = positionShake * left;
        if (IsShaking(angleShake)) curAngleShake = angleShake * left;
    }
    return false;
}

void Shake::UpdateFrame(float deltaTime) {
    // Reached on the update after the run ended, so disabling happens a frame later than the pose
    // is restored.
    if (curCycle >= cycleCount) {
        if (autoDisable) set_enabled(false);
        return;
    }
    currentTime += deltaTime;
    if (AdvanceCycles()) return;

    // A full turn swings to both sides of the start pose within one cycle, a half turn to one side
    // only. At a quarter of the cycle the sine is 1 with bothDir and about 0.71 without.
    const float k = bothDir ? 2.0f * std::numbers::pi_v<float> : std::numbers::pi_v<float>;
    const float s = std::sin(currentTime * k / cycleTime);
    engine::Transform* trans = myTransform.get();
    if (trans == nullptr) return;
    if (IsShaking(positionShake)) trans->set_localPosition(startPosition + curPositonShake * s);
    if (IsShaking(angleShake)) trans->set_localEulerAngles(startAngles + curAngleShake * s);
}

void Shake::OnEnable() {
    Init(transform());
}

void Shake::Update() {
    UpdateFrame(unscaleTime ? engine::Time::unscaledDeltaTime() : engine::Time::deltaTime());
}

void Shake::OnDisable() {
    if (onShakeStopCb) {
        // The callback may replace itself or destroy this component.
        const auto callback = onShakeStopCb;
        callback(this);
        return;
    }
    RestorePose();
}

} // namespace rpg
