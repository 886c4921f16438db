// Shakes a transform for a number of cycles with a shrinking (or fixed) amplitude around the
// pose it had when the run began, and puts it back when the run ends.
#pragma once

#include "foundation/ComponentBase.h"

#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <functional>

namespace rpg {

class Shake : public ComponentBase {
public:
    // Begins a run on trans from its present local pose.
    void Init(engine::Transform* trans);
    // Advances the run; the component calls it once per frame.
    void UpdateFrame(float deltaTime);
    // A disabled shake is enabled (which runs Init); a running one starts over from its start pose.
    void Restart();

    void OnEnable() override;
    void Update() override;
    void OnDisable() override;

    engine::Vector3 positionShake = engine::Vector3::zero();
    engine::Vector3 angleShake = engine::Vector3::zero(); // degrees
    float cycleTime = 0.2f;
    int cycleCount = 6;
    float fCycleCount = 0.0f; // above 0: cycleCount is taken from it, halves to even
    bool fixShake = false;
    bool unscaleTime = false;
    bool bothDir = true;
    bool autoDisable = false;
    // Called instead of restoring the pose when the component is disabled.
    std::function<void(Shake*)> onShakeStopCb;

    float currentTime = 0.0f;
    int curCycle = 0;
    engine::Vector3 curPositonShake = engine::Vector3::zero();
    engine::Vector3 curAngleShake = engine::Vector3::zero();
    engine::Vector3 startPosition = engine::Vector3::zero();
    engine::Vector3 startAngles = engine::Vector3::zero();
    engine::Ref<engine::Transform> myTransform;

private:
    void TakeCycleCount();
    void RestorePose();
    // Counts the whole cycles in currentTime; true when the run ended with them.
    bool AdvanceCycles();
};

} // namespace rpg
