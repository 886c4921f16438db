#include "network/ReconnectPolicy.h"

#include "foundation/DebugHelper.h"
#include "network/GameBaseConnector.h"

#include "platform/engine/Time.h"

#include <algorithm>
#include <string>

namespace rpg {

void ReconnectPolicy::SetConnector(GameBaseConnector* connector_, TryHook callback_, Completed policyCompleted_,
                                   int max) {
    connector = connector_;
    callback = std::move(callback_);
    policyCompleted = std::move(policyCompleted_);
    reconnectCount = max;
    shouldReconnect = false;
    sessionStopped = false;
    DebugHelper::Log("connector:{0}, tryMax:{1}",
                     connector != nullptr ? std::string("GameServerConnector") : std::string("null"), max);
}

void ReconnectPolicy::Arm() {
    shouldReconnect = true;
    sessionStopped = true;
    reconnectTime = tryCount == 0 ? 0.0f : kRearmWait;
    if (lastAttemptAt >= 0.0) {
        const double since = engine::Time::unscaledTimeAsDouble() - lastAttemptAt;
        reconnectTime = std::max(reconnectTime, static_cast<float>(connectTimeout - since));
    }
}

void ReconnectPolicy::Connected() {
    shouldReconnect = false;
    sessionStopped = false;
}

void ReconnectPolicy::Confirmed() {
    if (tryCount != 0) {
        tryCount = 0;
        reconnectTime = connectTimeout;
    }
}

void ReconnectPolicy::Reset() {
    shouldReconnect = false;
    sessionStopped = false;
    tryCount = 0;
    reconnectTime = connectTimeout;
}

void ReconnectPolicy::StartPolicy(enNetResult result, float wait) {
    if (result == enNetResult::Success) {
        shouldReconnect = false;
        sessionStopped = false;
        return;
    }
    if (tryCount != 0) {
        shouldReconnect = true;
        sessionStopped = true;
        reconnectTime = wait;
    }
}

void ReconnectPolicy::UpdatePolicy(bool force) {
    if (!shouldReconnect || connector == nullptr || connector->Connected()) {
        return;
    }
    if (force) {
        reconnectTime = connectTimeout;
        tryCount = reconnectCount;
        lastAttemptAt = engine::Time::unscaledTimeAsDouble();
        connector->RestartConnector();
        return;
    }
    reconnectTime -= engine::Time::unscaledDeltaTime();
    if (reconnectTime >= 0.0f) {
        return;
    }
    int attempt = tryCount + 1;
    reconnectTime = connectTimeout;
    if (callback) {
        attempt = callback(attempt, reconnectCount);
    }
    if (attempt <= reconnectCount) {
        tryCount = attempt;
        lastAttemptAt = engine::Time::unscaledTimeAsDouble();
        connector->RestartConnector();
        return;
    }
    Reset();
    // Copied: the handler may detach this policy.
    const Completed completed = policyCompleted;
    if (completed) {
        completed();
    }
}

} // namespace rpg
