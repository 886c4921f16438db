// An emitter placed on template objects: asks the audio proxy for its clip after a delay,
// once or at random intervals up to a count.
#pragma once

#include "foundation/ComponentBase.h"

#include <cstdint>
#include <string>

namespace rpg {

class AudioAttach : public ComponentBase {
public:
    // From content.
    std::string clipName;
    std::string clipPackageName;
    bool repeat = false;
    float delayTime = 0.0f;
    float minInterval = 0.0f;
    float maxInterval = 0.0f;
    std::int32_t countLimit = 0;
    bool playOnAwake = false;
    bool continuePlayAfterDestroy = false;

    // Run time.
    float timeFromEnable = 0.0f;
    float nextInterval = 0.0f;
    std::int32_t playCount = 0;
    std::uint64_t mClipOrder = 0;

    // Plays more than once: either interval is above 0.
    [[nodiscard]] bool MultiPlay() const noexcept { return minInterval > 0.0f || maxInterval > 0.0f; }

    void Awake() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Check();
    void Request();
    void CancelUnlessContinuing();
};

} // namespace rpg
