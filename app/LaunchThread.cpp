/*
 * Runs one job on a worker thread while a main-thread timer polls for its end. Start stores the
 * actions, adds the timer and launches the worker, which clears a shared alive flag when the job
 * is over. Each poll runs the update action and, once the flag is down, joins the thread, removes
 * the timer and runs the completion action. A job that throws is logged and still leads to
 * completion, so the completion action cannot take being called as proof of success.
 */
#include "app/LaunchThread.h"

#include "foundation/DebugHelper.h"
#include "foundation/TimerManager.h"

#include <exception>
#include <string>
#include <utility>

namespace rpg {

namespace {

// Rethrows the stored exception to recover its type; where is used only when it is not a
// std::exception.
void LogFailure(std::string_view where, const std::exception_ptr& failure) {
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        DebugHelper::LogException(e);
    } catch (...) {
        DebugHelper::LogException(std::string(where) + ": unknown exception");
    }
}

} // namespace

LaunchThread::~LaunchThread() {
    Dispose();
}

void LaunchThread::UnInit() {
    Dispose();
}

bool LaunchThread::Start(AsyncLaunchState asyncLaunchState, Action asyncAction, Action completeAction,
                         Action updateAction) {
    AsyncAction job;
    // An empty action must stay an empty job: wrapped in the lambda it would look callable to
    // ThreadProc and throw when called.
    if (asyncAction) {
        job = [action = std::move(asyncAction)](const std::stop_token&) { action(); };
    }
    return Start(asyncLaunchState, std::move(job), std::move(completeAction), std::move(updateAction));
}

bool LaunchThread::Start(AsyncLaunchState asyncLaunchState, AsyncAction asyncAction, Action completeAction,
                         Action updateAction) {
    if (IsAlive()) {
        DebugHelper::LogError("The async thread is busy");
        return false;
    }
    // A finished worker is still joinable and its timer may still be waiting, so both are cleared
    // before new ones are made.
    Stop();
    m_state = asyncLaunchState;
    m_CompleteAction = std::move(completeAction);
    m_UpdateAction = std::move(updateAction);
    const std::shared_ptr<TimerManager> timers = TimerManager::SharedInstance();
    m_timers = timers;
    m_timerSeqId = timers->AddTimer(0, 0, Timer::OnTimeUpHandler::Bind<&LaunchThread::UpdateTimer>(this));

    // Each job gets its own flag, shared with the worker by value, so a late store cannot touch a
    // later job's flag.
    m_alive = std::make_shared<std::atomic<bool>>(true);
    try {
        m_Thread = std::jthread(
            [job = std::move(asyncAction), alive = m_alive](std::stop_token stop) { ThreadProc(job, stop, alive); });
    } catch (const std::exception& e) {
        // No thread could be made: the poll finds no live worker and runs the completion.
        m_alive->store(false, std::memory_order_release);
        DebugHelper::LogException(e);
    }
    return true;
}

void LaunchThread::ThreadProc(const AsyncAction& job, const std::stop_token& stop,
                              const std::shared_ptr<std::atomic<bool>>& alive) {
    try {
        if (job) {
            job(stop);
        }
        if (stop.stop_requested()) {
            DebugHelper::LogWarning("[LaunchThread] the async job was stopped");
        }
    } catch (const std::exception& e) {
        // An exception after a stop request is taken as the job's way of quitting, hence only a
        // warning.
        if (stop.stop_requested()) {
            DebugHelper::LogWarning(e.what());
        } else {
            DebugHelper::LogException(e);
        }
    } catch (...) {
        DebugHelper::LogException("[LaunchThread] the async job failed: unknown exception");
    }
    alive->store(false, std::memory_order_release);
}

bool LaunchThread::IsAlive() const noexcept {
    return m_Thread.joinable() && m_alive && m_alive->load(std::memory_order_acquire);
}

void LaunchThread::Stop() {
    if (m_Thread.joinable()) {
        // Blocks the caller until the job returns, so a job that ignores its token holds up the
        // main thread. The job must not call this itself, since a thread cannot join itself.
        m_Thread.request_stop();
        m_Thread.join();
    }
    m_Thread = std::jthread();
    m_alive.reset();
    m_state = AsyncLaunchState::None;
    if (const std::shared_ptr<TimerManager> timers = m_timers.lock(); timers && m_timerSeqId != 0) {
        timers->RemoveTimerSafely(m_timerSeqId);
    }
    m_timers.reset();
    m_timerSeqId = 0;
}

void LaunchThread::Stop(AsyncLaunchState asyncLaunchState) {
    if (asyncLaunchState == m_state) {
        Stop();
    }
}

void LaunchThread::Dispose() {
    Stop();
    m_UpdateAction = nullptr;
    m_CompleteAction = nullptr;
}

void LaunchThread::UpdateTimer(int /*sequence*/) {
    // An action may destroy the singleton; keep this object until the poll is done.
    const std::shared_ptr<LaunchThread> keep = weak_from_this().lock();
    try {
        if (m_UpdateAction) {
            // Called through a copy, because the action may call Dispose or Start, which replace
            // the member while it runs.
            const Action update = m_UpdateAction;
            update();
        }
        if (IsAlive()) {
            return;
        }
        Stop();
        // Emptied before the call and after Stop, so the completion action can Start the next job
        // without its new actions being overwritten.
        const Action complete = std::exchange(m_CompleteAction, nullptr);
        if (complete) {
            complete();
        }
    } catch (...) {
        LogFailure("[LaunchThread] poll", std::current_exception());
    }
}

} // namespace rpg
