/*
 * Checks the queue of work that BackgroundWorker runs on its own thread: order, failing items,
 * stopping, and many producers at once. The items write to locals of the test, so a test waits for
 * the queue to drain, or for the worker to be destroyed, before it reads them.
 */
#include "foundation/BackgroundWorker.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace rpg {
namespace {

using BackgroundWorkerTest = rpgtest::FoundationTest;

TEST_F(BackgroundWorkerTest, RunsItemsInOrderOffTheCallingThreadAndSurvivesAFailingItem) {
    // Guards ran and ranOn, which the worker writes and the test thread reads.
    std::mutex lock;
    std::vector<int> ran;
    std::thread::id ranOn;
    BackgroundWorker& worker = BackgroundWorker::Instance();
    worker.AddBackgroudOperation([&] {
        std::lock_guard guard(lock);
        ran.push_back(1);
        ranOn = std::this_thread::get_id();
    });
    // The exception has to be caught on the worker: escaping from a thread it would end the whole
    // program, and item 3 would not run.
    worker.AddBackgroudOperation([] { throw std::runtime_error("item failed"); });
    worker.AddBackgroudOperation([&] {
        std::lock_guard guard(lock);
        ran.push_back(3);
    });
    ASSERT_TRUE(rpgtest::DrainLogWriter());

    std::lock_guard guard(lock);
    EXPECT_EQ(ran, (std::vector<int>{1, 3}));
    EXPECT_NE(ranOn, std::this_thread::get_id());
    EXPECT_EQ(ranOn, worker.ThreadID());
}

TEST_F(BackgroundWorkerTest, StoppingRunsWhatIsStillPending) {
    std::promise<void> started;
    int after = 0;
    BackgroundWorker& worker = BackgroundWorker::Instance();
    // Holds the worker inside a batch until the stop has been asked for, so the next item is
    // still pending when it comes.
    worker.AddBackgroudOperation([&started, &worker] {
        started.set_value();
        (void)rpgtest::WaitUntil([&worker] { return worker.ExitRequested(); }, std::chrono::seconds(5));
    });
    // Once this is ready the worker is inside the first item, so the item added next cannot run
    // before the stop.
    ASSERT_EQ(started.get_future().wait_for(std::chrono::seconds(5)), std::future_status::ready);
    worker.AddBackgroudOperation([&after] { ++after; });

    // The stop request releases the first item. The call must not return before the pending item
    // has run, since after is read right below without a lock.
    BackgroundWorker::DestroyInstance();
    EXPECT_EQ(after, 1);
    EXPECT_FALSE(BackgroundWorker::HasInstance());
}

TEST_F(BackgroundWorkerTest, ItemsFromManyThreadsAllRunInEachProducersOrder) {
    constexpr int kThreads = 6;
    constexpr int kItems = 300;
    // Sized before any thread starts, so the outer vector does not move while items append to its
    // parts.
    std::vector<std::vector<int>> seen(kThreads);
    std::vector<std::thread> producers;
    for (int t = 0; t < kThreads; ++t) {
        // t is copied because the loop changes it while the thread runs; the items copy t and i
        // for the same reason.
        producers.emplace_back([t, &seen] {
            for (int i = 0; i < kItems; ++i) {
                // Only the worker thread writes seen[t], and items run one at a time.
                BackgroundWorker::Instance().AddBackgroudOperation([t, i, &seen] { seen[t].push_back(i); });
            }
        });
    }
    // After the joins all 1800 items have been added, so the drain below covers them all.
    for (auto& p : producers) {
        p.join();
    }
    ASSERT_TRUE(rpgtest::DrainLogWriter());
    for (int t = 0; t < kThreads; ++t) {
        ASSERT_EQ(seen[t].size(), static_cast<std::size_t>(kItems));
        for (int i = 0; i < kItems; ++i) {
            EXPECT_EQ(seen[t][i], i);
        }
    }
}

} // namespace
} // namespace rpg
