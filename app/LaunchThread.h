// The launch worker: one background job at a time during start-up, polled once per frame.
#pragma once

#include "foundation/Singleton.h"

#include <atomic>
#include <functional>
#include <memory>
#include <stop_token>
#include <thread>

namespace rpg {

class TimerManager;

// The job runs on its own thread; everything else (the poll, the update and completion
// actions) runs on the main thread, from a frame-clock timer that fires every frame.
//
// A thread cannot be aborted: Stop asks the job to stop through its stop token, which long
// jobs poll, and then waits for the thread to end. Only the job's own data and the alive flag
// are shared with the worker.
class LaunchThread : public Singleton<LaunchThread>, public std::enable_shared_from_this<LaunchThread> {
public:
    enum class AsyncLaunchState : int { None = 0, ConfigInit = 1, LuaInit = 2 };

    using AsyncAction = std::function<void(std::stop_token)>;
    using Action = std::function<void()>;

    LaunchThread() = default;
    ~LaunchThread() override;

    // Refuses, with the error "The async thread is busy", while a worker is alive. Otherwise
    // stops the previous job (its completion, if not run yet, is dropped), stores the actions,
    // adds the poll timer and starts the worker running asyncAction once.
    bool Start(AsyncLaunchState asyncLaunchState, AsyncAction asyncAction, Action completeAction = {},
               Action updateAction = {});
    bool Start(AsyncLaunchState asyncLaunchState, Action asyncAction, Action completeAction = {},
               Action updateAction = {});

    // Asks a running job to stop and waits for its thread; state None, poll timer removed.
    void Stop();
    // Stop() only when the given kind is the current job's.
    void Stop(AsyncLaunchState asyncLaunchState);
    // Stop(), then drops the three actions.
    void Dispose();
    void UnInit() override;

    [[nodiscard]] AsyncLaunchState m_AsyncLaunchState() const noexcept { return m_state; }
    // Whether a worker thread exists and has not finished its job.
    [[nodiscard]] bool IsAlive() const noexcept;
    [[nodiscard]] int m_TimerSeqId() const noexcept { return m_timerSeqId; }

private:
    // The worker's body: runs the job, logs what it throws, then marks the thread ended.
    static void ThreadProc(const AsyncAction& job, const std::stop_token& stop,
                           const std::shared_ptr<std::atomic<bool>>& alive);
    // The poll, once per frame on the main thread.
    void UpdateTimer(int sequence);

    std::jthread m_Thread;
    std::shared_ptr<std::atomic<bool>> m_alive;
    Action m_UpdateAction;
    Action m_CompleteAction;
    // The manager the poll timer went to: the worker may outlive it (static destruction, a
    // test's reset), and its timer then went with it.
    std::weak_ptr<TimerManager> m_timers;
    int m_timerSeqId = 0;
    AsyncLaunchState m_state = AsyncLaunchState::None;
};

} // namespace rpg
