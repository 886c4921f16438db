/*
 * Counts a start delay and then the waits between plays in unscaled time, and queues a request
 * with AudioProxy when neither is running and the count allows it. Enabling restarts the delay,
 * the wait and the play count. Disabling or destroying queues a cancel by clip name unless the
 * emitter is set to continue.
 */
#include "resources/AudioAttach.h"

#include "foundation/StringUtil.h"
#include "resources/AudioProxy.h"

#include "platform/engine/Random.h"
#include "platform/engine/Time.h"

namespace rpg {

void AudioAttach::Awake() {
    if (clipName.empty()) {
        set_enabled(false);
        return;
    }
    clipName = StringUtil::Trim(clipName);
    clipPackageName = StringUtil::Trim(clipPackageName);
    if (playOnAwake) {
        Check();
    }
}

void AudioAttach::OnEnable() {
    timeFromEnable = 0.0f;
    nextInterval = 0.0f;
    playCount = 0;
}

void AudioAttach::Update() {
    Check();
}

void AudioAttach::Check() {
    if (clipName.empty()) {
        return;
    }
    const float delta = engine::Time::unscaledDeltaTime();
    if (timeFromEnable < delayTime) {
        timeFromEnable += delta;
        return;
    }
    // A countLimit of 0 or less sets no limit; without intervals, one play is allowed until the
    // count is reset.
    const bool allowed = MultiPlay() ? (countLimit <= 0 || playCount < countLimit) : playCount == 0;
    if (!allowed) {
        return;
    }
    if (nextInterval > 0.0f) {
        nextInterval -= delta;
        return;
    }
    Request();
    ++playCount;
    // Bounds of 3 and 0 give a fixed wait of 3.
    if (minInterval < maxInterval) {
        nextInterval = engine::Random::Range(minInterval, maxInterval);
    } else if (minInterval > 0.0f) {
        nextInterval = minInterval;
    }
}

void AudioAttach::Request() {
    // An emitter with intervals repeats by asking again, so its requests carry repeat as false.
    mClipOrder = AudioProxy::Instance().Add(clipName, clipPackageName, repeat && !MultiPlay());
}

void AudioAttach::CancelUnlessContinuing() {
    if (!continuePlayAfterDestroy) {
        AudioProxy::Instance().Cancel(clipName);
    }
}

void AudioAttach::OnDisable() {
    CancelUnlessContinuing();
}

void AudioAttach::OnDestroy() {
    CancelUnlessContinuing();
}

} // namespace rpg
