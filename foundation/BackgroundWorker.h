// The log writer thread: runs queued work items in order, away from the main thread.
#pragma once

#include "foundation/Singleton.h"

#include <atomic>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace rpg {

// Producers on any thread append work under the queue lock; the worker thread
// swaps the pending and working lists under that lock, runs the batch outside it
// and then sleeps 60 ms. Stopping runs what is still pending once more, so work
// queued just before shut-down (the logger's last flush and close) still happens.
class BackgroundWorker : public Singleton<BackgroundWorker> {
public:
    using BackgroudDelegate = std::function<void()>;

    BackgroundWorker() = default;
    ~BackgroundWorker() override;

    void AddBackgroudOperation(BackgroudDelegate InDelegate);

    // Starts the worker thread.
    void Init() override;
    // Stops the worker thread after it has run the pending work.
    void UnInit() override;

    static void Swap(std::vector<BackgroudDelegate>& a, std::vector<BackgroudDelegate>& b) noexcept;

    [[nodiscard]] std::thread::id ThreadID() const noexcept { return m_threadId.load(); }
    // True from the moment a stop is asked for; the pending work still runs after it.
    [[nodiscard]] bool ExitRequested() const noexcept { return bRequestExit.load(); }

private:
    void Entry();
    void RunBatch();
    void Stop();

    std::thread WorkingThread;
    std::atomic<std::thread::id> m_threadId{};
    std::atomic<bool> bRequestExit{false};
    std::mutex m_queueLock;
    std::condition_variable m_exitSignal;
    std::vector<BackgroudDelegate> PendingWork;
    std::vector<BackgroudDelegate> WorkingList;
};

} // namespace rpg
