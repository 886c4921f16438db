/*
 * Runs queued closures in batches on one thread of its own. AddBackgroudOperation fills
 * PendingWork under m_queueLock; Entry repeats RunBatch, which swaps that list with WorkingList
 * and runs it unlocked, so an item may queue more work without deadlocking.
 */
#include "foundation/BackgroundWorker.h"

#include <chrono>
#include <utility>

namespace rpg {

namespace {
constexpr auto kBatchPause = std::chrono::milliseconds(60);
}

BackgroundWorker::~BackgroundWorker() {
    Stop();
}

void BackgroundWorker::AddBackgroudOperation(BackgroudDelegate InDelegate) {
    if (!InDelegate) {
        return;
    }
    std::lock_guard lock(m_queueLock);
    PendingWork.push_back(std::move(InDelegate));
}

void BackgroundWorker::Init() {
    if (WorkingThread.joinable()) {
        return;
    }
    bRequestExit = false;
    WorkingThread = std::thread([this] { Entry(); });
    m_threadId = WorkingThread.get_id();
}

void BackgroundWorker::UnInit() {
    Stop();
}

void BackgroundWorker::Swap(std::vector<BackgroudDelegate>& a, std::vector<BackgroudDelegate>& b) noexcept {
    a.swap(b);
}

void BackgroundWorker::Entry() {
    while (!bRequestExit.load()) {
        RunBatch();
        std::unique_lock lock(m_queueLock);
        // Only a stop request cuts the pause short; newly queued work does not, so an item may
        // wait about 60 ms before it runs.
        m_exitSignal.wait_for(lock, kBatchPause, [this] { return bRequestExit.load(); });
    }
    RunBatch();
}

void BackgroundWorker::RunBatch() {
    {
        std::lock_guard lock(m_queueLock);
        Swap(PendingWork, WorkingList);
    }
    for (auto& item : WorkingList) {
        try {
            item();
        } catch (...) {
            // One failing item must not stop the writer.
        }
    }
    WorkingList.clear();
}

void BackgroundWorker::Stop() {
    if (!WorkingThread.joinable()) {
        return;
    }
    {
        std::lock_guard lock(m_queueLock);
        // Set under the lock so the flag cannot change between the worker's check and its going to
        // sleep; the notification would otherwise be missed and the stop would wait out the pause.
        bRequestExit = true;
    }
    m_exitSignal.notify_all();
    if (WorkingThread.get_id() == std::this_thread::get_id()) {
        // Destroyed from one of its own items: the thread ends by itself.
        WorkingThread.detach();
    } else {
        WorkingThread.join();
    }
    m_threadId = std::thread::id{};
}

} // namespace rpg
