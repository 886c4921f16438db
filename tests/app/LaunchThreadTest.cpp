/*
 * Tests the worker that runs one launch job on its own thread and reports back on the main thread.
 * Start takes a kind, a job and optional completion and update actions; a timer polls the worker
 * from the frame loop, so those actions run only while frames run. The tests therefore steer two
 * clocks: the job through a gate or a stop token, and the main thread through RunFrames. They
 * cover the normal path, a refused start, cancelling, exceptions and destruction at awkward
 * moments.
 */
#include "app/LaunchThread.h"

#include "app/GameMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/TimerManager.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <stdexcept>
#include <thread>

namespace rpg {
namespace {

using State = LaunchThread::AsyncLaunchState;

// A job that holds its worker until the test opens the gate.
class Gate {
public:
    // May be called once only: a second set_value throws.
    void Open() { m_open.set_value(); }
    [[nodiscard]] LaunchThread::Action Job() {
        // The job holds its own copy of the shared future, so it does not refer to the Gate
        // itself.
        return [ready = m_ready] { ready.wait(); };
    }

private:
    // Must stay declared before m_ready, which is initialized from it. If a test leaves early
    // without opening the gate, destroying the promise also makes the future ready, so the job is
    // not stuck.
    std::promise<void> m_open;
    std::shared_future<void> m_ready = m_open.get_future().share();
};

class LaunchThreadTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        engine::GameObject::Create("GameMgr")->AddComponent<GameMgr>();
        // Has to follow the creation of the root object, which raises the level to errors only
        // when it wakes. At that level the warning expected from Stop would be filtered out.
        DebugHelper::set_LogLevel(LogLevel::Info);
    }

    // Asks for the instance each time, since some tests destroy it and the next call creates a new
    // one.
    static LaunchThread& Worker() { return LaunchThread::Instance(); }
};

TEST_F(LaunchThreadTest, JobRunsOnTheWorkerAndItsCompletionOnceOnTheMainThreadAfterIt) {
    const std::thread::id main = std::this_thread::get_id();
    // Atomic because the worker writes it while the main thread may read it. The plain jobThread
    // is read only after the completion, when the job has ended.
    std::atomic<bool> jobDone{false};
    std::thread::id jobThread;
    std::thread::id completionThread;
    int completions = 0;
    int updates = 0;
    Gate gate;

    ASSERT_TRUE(Worker().Start(
        State::ConfigInit,
        [&, job = gate.Job()] {
            jobThread = std::this_thread::get_id();
            job();
            jobDone = true;
        },
        [&] {
            EXPECT_TRUE(jobDone.load());
            completionThread = std::this_thread::get_id();
            ++completions;
        },
        [&] { ++updates; }));
    EXPECT_EQ(Worker().m_AsyncLaunchState(), State::ConfigInit);
    // Taken while the job runs, so that the end of the test can look for this same timer.
    const int timer = Worker().m_TimerSeqId();
    EXPECT_NE(TimerManager::Instance().GetTimer(timer), nullptr);

    RunFrames(3);
    EXPECT_EQ(completions, 0); // the gate still holds the job
    EXPECT_GE(updates, 3);

    gate.Open();
    ASSERT_TRUE(FramesUntilDone([&] { return completions > 0; }));
    // Extra frames would expose a completion that runs a second time.
    RunFrames(3);
    EXPECT_EQ(completions, 1);
    EXPECT_NE(jobThread, main);
    EXPECT_EQ(completionThread, main);
    EXPECT_EQ(Worker().m_AsyncLaunchState(), State::None);
    EXPECT_FALSE(Worker().IsAlive());
    RunFrames(1); // the finished poll timer is dropped by the next walk
    EXPECT_EQ(TimerManager::Instance().GetTimer(timer), nullptr);
}

TEST_F(LaunchThreadTest, SecondStartWhileAliveIsRefusedAndLeavesTheRunningJobsActions) {
    Gate gate;
    int first = 0;
    int second = 0;
    ASSERT_TRUE(Worker().Start(State::ConfigInit, gate.Job(), [&] { ++first; }));

    // The refused call must change nothing: the kind stays ConfigInit, and the first job's
    // completion is still the one that runs.
    EXPECT_FALSE(Worker().Start(
        State::LuaInit, [] {}, [&] { ++second; }));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "The async thread is busy"));
    EXPECT_EQ(Worker().m_AsyncLaunchState(), State::ConfigInit);

    gate.Open();
    ASSERT_TRUE(FramesUntilDone([&] { return first > 0; }));
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
}

TEST_F(LaunchThreadTest, StartAfterTheWorkerEndedButBeforeThePollDropsTheEarlierCompletion) {
    int first = 0;
    int second = 0;
    ASSERT_TRUE(Worker().Start(
        State::ConfigInit, [] {}, [&] { ++first; }));
    // Waits without running frames. The job has then ended, but the poll that would deliver its
    // completion has not come round yet.
    ASSERT_TRUE(rpgtest::WaitUntil([] { return !Worker().IsAlive(); }));

    ASSERT_TRUE(Worker().Start(
        State::LuaInit, [] {}, [&] { ++second; }));
    EXPECT_EQ(Worker().m_AsyncLaunchState(), State::LuaInit);
    ASSERT_TRUE(FramesUntilDone([&] { return second > 0; }));
    // Gives a late completion of the first job the chance to show itself.
    RunFrames(2);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST_F(LaunchThreadTest, StopOfAnotherKindDoesNothingStopOfItsKindCancelsAndJoins) {
    std::atomic<bool> sawStop{false};
    int completions = 0;
    // This job form receives a stop token and has to watch it: Stop waits for the thread, so a job
    // that ignored the token would keep Stop waiting.
    ASSERT_TRUE(Worker().Start(State::ConfigInit, LaunchThread::AsyncAction([&](std::stop_token stop) {
                                   while (!stop.stop_requested()) {
                                       std::this_thread::yield();
                                   }
                                   sawStop = true;
                               }),
                               [&] { ++completions; }));

    Worker().Stop(State::LuaInit);
    EXPECT_TRUE(Worker().IsAlive());
    EXPECT_EQ(Worker().m_AsyncLaunchState(), State::ConfigInit);

    Worker().Stop(State::ConfigInit); // returns only once the job has ended
    EXPECT_TRUE(sawStop.load());
    EXPECT_FALSE(Worker().IsAlive());
    EXPECT_EQ(Worker().m_AsyncLaunchState(), State::None);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "stopped"));
    // A cancelled job has no completion, not even in later frames.
    RunFrames(3);
    EXPECT_EQ(completions, 0);
}

TEST_F(LaunchThreadTest, FailuresOfJobUpdateAndCompletionAreLoggedAndTheCompletionStillRuns) {
    int completions = 0;
    int updates = 0;
    ASSERT_TRUE(Worker().Start(
        State::LuaInit, [] { throw std::runtime_error("job broke"); },
        [&] {
            // Counted before the throw, so a count of 1 shows that the completion is not retried
            // after it fails.
            ++completions;
            throw std::runtime_error("completion broke");
        },
        [&] {
            ++updates;
            // Only the first update throws. The worker must log that and carry on to the
            // completion.
            if (updates == 1) {
                throw std::runtime_error("update broke");
            }
        }));
    ASSERT_TRUE(FramesUntilDone([&] { return completions > 0; }));
    RunFrames(2);
    EXPECT_EQ(completions, 1);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "job broke"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "completion broke"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "update broke"));
    EXPECT_EQ(Worker().m_AsyncLaunchState(), State::None);
}

TEST_F(LaunchThreadTest, CompletionMayDestroyTheWorkerAndDestroyingItStopsARunningJob) {
    bool completed = false;
    ASSERT_TRUE(Worker().Start(
        State::LuaInit, [] {},
        [&] {
            completed = true;
            // Destroys the worker from inside its own callback, so whatever runs after the
            // completion must no longer rely on the object.
            LaunchThread::DestroyInstance();
        }));
    ASSERT_TRUE(FramesUntilDone([&] { return completed; }));
    EXPECT_FALSE(LaunchThread::HasInstance());

    std::atomic<bool> sawStop{false};
    ASSERT_TRUE(Worker().Start(State::ConfigInit, LaunchThread::AsyncAction([&](std::stop_token stop) {
                                   while (!stop.stop_requested()) {
                                       std::this_thread::yield();
                                   }
                                   sawStop = true;
                               })));
    LaunchThread::DestroyInstance();
    // Already true when DestroyInstance returns, because destruction waits for the job. The job
    // refers to a local of this test, so it must not run on after it.
    EXPECT_TRUE(sawStop.load());
    // A poll timer left behind would reach for the destroyed worker in these frames.
    RunFrames(2);
}

// A process that ends with the job still running tears the timer manager down before the
// worker; the worker's stop must not reach the manager that is gone, nor a later one.
TEST_F(LaunchThreadTest, AWorkerOutlivingItsTimerManagerStopsWithoutIt) {
    Gate gate;
    ASSERT_TRUE(Worker().Start(State::ConfigInit, gate.Job()));
    TimerManager::DestroyInstance();
    // Belongs to a new manager, whose numbering may give it the same number as the lost poll
    // timer. A worker that removed its timer by number alone would end this one.
    const int later = TimerManager::Instance().AddTimer(1000, 0, Timer::OnTimeUpHandler([](int) {}));
    // Opened first because this job does not watch the stop token, and destroying the worker waits
    // for it.
    gate.Open();
    LaunchThread::DestroyInstance();
    const auto timer = TimerManager::Instance().GetTimer(later);
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->IsFinished());
}

} // namespace
} // namespace rpg
