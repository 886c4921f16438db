// The reconnect policy of the game server: a limited number of timed connection attempts after a
// connection was lost, run in every frame in which the connection is down.
//
// Armed, the first attempt starts at the next run when no attempt was made yet (else 3 s later);
// each attempt restarts the connector, whose connect has its own time-out, and the next follows
// connectTimeout seconds after it. When the attempts are used up, the policy is reset and the
// completion handler reports the failure. Time is the engine's unscaled frame time.
//
// A connection that comes up only stops the attempts: they stay counted until it has confirmed
// a message (Confirmed), and attempts never start closer than connectTimeout apart, so a server
// that accepts and drops every connection is tried the usual few times, spaced out.
#pragma once

#include <functional>

namespace rpg {

class GameBaseConnector;

enum class enNetResult : int {
    Success = 0,
    Error = 1,
    ConnectFailed = 2,
    NetworkException = 3,
    Timeout = 4,
    InvalidArgument = 5,
    LengthError = 6,
    Unknown = 7,
    Empty = 8,
};

class ReconnectPolicy {
public:
    // (attempt number, maximum) -> the attempt number to use.
    using TryHook = std::function<int(int, int)>;
    using Completed = std::function<void()>;

    static constexpr float kRearmWait = 3.0f;

    // Stores them, clears both flags and logs "connector:{0}, tryMax:{1}".
    void SetConnector(GameBaseConnector* connector_, TryHook callback_, Completed policyCompleted_, int max);
    // One run: counts the frame's unscaled time down while armed and the connector is down, and
    // restarts the connector or reports the failure when it runs out.
    void UpdatePolicy(bool force);
    // Success clears both flags; any other result arms the policy with that wait once an
    // attempt was made.
    void StartPolicy(enNetResult result, float wait);
    void StopPolicy() { Reset(); }

    // Armed: both flags set, the wait 0 before the first attempt, else 3 s.
    void Arm();
    // Both flags cleared, no attempt made, the wait back to connectTimeout.
    void Reset();
    // The connection is up: no more attempts for now; the count stands.
    void Connected();
    // The connection confirmed a message: the count starts again.
    void Confirmed();
    // Forgets when the last attempt began (a connect Lua asked for).
    void ForgetAttempts() noexcept { lastAttemptAt = -1.0; }

    GameBaseConnector* connector = nullptr;
    TryHook callback;
    Completed policyCompleted;
    bool shouldReconnect = false;
    bool sessionStopped = false;
    float reconnectTime = 0.0f;
    int reconnectCount = 4;
    int tryCount = 0;
    float connectTimeout = 10.0f;
    // Engine unscaled time when the last attempt began, -1 for none.
    double lastAttemptAt = -1.0;
};

} // namespace rpg
