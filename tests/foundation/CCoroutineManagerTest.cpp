/*
 * Checks the order, timing and lifetime rules of the coroutine scheduler by running small
 * coroutine tasks and comparing the recorded steps. SetUp creates a root object with a GameMgr and
 * swaps the scheduler's clock and sleep for functions working on the fixture's own time. Tests
 * start tasks, advance that time, call Update through Frame, and then read the call list, the hold
 * list or the scheduler's own fields. The last test goes through the engine's frame loop instead,
 * so the driver component calls the scheduler. The task started last runs first, which is why
 * expected lists show later tasks ahead of earlier ones.
 */
#include "foundation/CCoroutineManager.h"

#include "app/GameMgr.h"
#include "foundation/CCoroutineManagerDriver.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <vector>

namespace rpg {
namespace {

using namespace std::chrono_literals;
using Clock = CCoroutineManager::Clock;

// The scheduler, driven from the root object, on a fake clock: time moves only when a test, a
// step or a hold moves it.
class CCoroutineManagerTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        root = engine::GameObject::Create("GameMgr");
        root->AddComponent<GameMgr>();
        // Both functions work on the same time value, so a hold of 20 ms returns at once yet the
        // scheduler sees 20 ms gone by.
        Scheduler().SetTimeSource([this] { return now; },
                                  [this](int ms) {
                                      holds.push_back(ms);
                                      now += std::chrono::milliseconds(ms);
                                  });
        // Init marked its start on the real clock; the fake one starts after that mark.
        now = Clock::now();
    }

    static CCoroutineManager& Scheduler() { return CCoroutineManager::Instance(); }

    // One frame of the scheduler, 1 ms after the last one.
    void Frame() {
        now += 1ms;
        Scheduler().Update();
    }

    // Records "name:step" for each step, and waits for the next frame after each.
    CCoroutineSteps Ticker(std::string name, int steps) {
        for (int i = 1; i <= steps; ++i) {
            // The step is recorded before the yield, so a ticker of 3 steps needs a fourth resume
            // to run off the end of its loop and finish.
            calls.push_back(name + ":" + std::to_string(i));
            co_yield CWaitForNextFrame{};
        }
    }

    engine::GameObject* root = nullptr;
    Clock::time_point now;
    std::vector<int> holds;
    std::vector<std::string> calls;
};

TEST_F(CCoroutineManagerTest, NextFrameRunsOneStepPerFrameAndNothingEndsTheTask) {
    // A coroutine lambda reaches its captures through the closure object, not through a copy in
    // the coroutine. The closure is therefore a named local that outlives every resume; a
    // temporary one would dangle after the first statement.
    auto yieldsNothing = [this]() -> CCoroutineSteps {
        calls.push_back("once");
        co_yield nullptr;
        calls.push_back("never");
    };
    Scheduler().StartCoroutine(Ticker("tick", 3));
    Scheduler().StartCoroutine(yieldsNothing());
    EXPECT_TRUE(calls.empty()) << "starting runs no step";

    Frame(); // the top task ends after its first step; the loop goes on with the one below
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "tick:1"}));
    Frame();
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"once", "tick:1", "tick:2", "tick:3"}));
    // This frame resumes the ticker past its last yield, which adds no call but removes the task.
    Frame();
    EXPECT_EQ(Scheduler().CoroutineCount(), 0u);
}

TEST_F(CCoroutineManagerTest, ParentWaitsUntilItsChildHasGone) {
    auto parent = [this]() -> CCoroutineSteps {
        calls.push_back("parent:start");
        // The handle of the new task is yielded, which makes the parent wait for it. The child was
        // started last, so it already runs its first step in the same frame.
        co_yield Scheduler().StartCoroutine(Ticker("child", 2));
        calls.push_back("parent:resumed");
    };
    Scheduler().StartCoroutine(parent());
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"parent:start", "child:1"}));
    Frame();
    Frame(); // the child's sequence ends, it is removed, and the parent runs in the same frame
    EXPECT_EQ(calls, (std::vector<std::string>{"parent:start", "child:1", "child:2", "parent:resumed"}));
    EXPECT_EQ(Scheduler().CoroutineCount(), 0u);
}

TEST_F(CCoroutineManagerTest, WaitForSecondStopsEveryTaskForThatLongAndZeroOnlyEndsTheFrame) {
    auto waiter = [this](float seconds) -> CCoroutineSteps {
        calls.push_back("before");
        co_yield CWaitForSecond(seconds);
        calls.push_back("after");
    };
    Scheduler().StartCoroutine(Ticker("below", 5));
    Scheduler().StartCoroutine(waiter(0.5f));
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"before"});
    // The field holds milliseconds: 0.5 s becomes 500.
    EXPECT_EQ(Scheduler().WaitTime, 500);
    now += 500ms; // exactly when the wait ends: still waiting
    Scheduler().Update();
    EXPECT_EQ(calls.size(), 1u);
    now += 1ms;
    Scheduler().Update();
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after", "below:1"}));

    // The older ticker is still in the list with step 1 behind it, so it goes on at step 2 below.
    calls.clear();
    Scheduler().StartCoroutine(waiter(0.0f));
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"before"});
    Frame();
    EXPECT_EQ(calls, (std::vector<std::string>{"before", "after", "below:2"}));
    // A zero wait ends the frame without writing the field, so the 500 of the earlier wait
    // remains.
    EXPECT_EQ(Scheduler().WaitTime, 500);
}

TEST_F(CCoroutineManagerTest, WaitBeyondTheClockRangeLastsInsteadOfEndingAtOnce) {
    // Infinity and 1e30 have no millisecond count in 64 bits. 1e10 s is 1e13 ms, which does fit,
    // but it is 1e19 ns, above the 64-bit limit of about 9.2e18.
    for (const float seconds : {std::numeric_limits<float>::infinity(), 1e30f, 1e10f}) {
        SCOPED_TRACE(seconds);
        // A pass ends with its wait still running, so the next one begins from a fresh Init.
        Scheduler().Init();
        calls.clear();
        // This closure is a temporary, so it captures nothing; the list and the wait come in as
        // parameters, which the coroutine keeps for itself.
        const auto task = Scheduler().StartCoroutine([](std::vector<std::string>& out, float wait) -> CCoroutineSteps {
            out.push_back("before");
            co_yield CWaitForSecond(wait);
            out.push_back("after");
        }(calls, seconds));
        Frame();
        // A deadline that had overflowed into the past would let the task go on here, a year
        // later.
        now += std::chrono::hours(24 * 365);
        Frame();
        EXPECT_EQ(calls, std::vector<std::string>{"before"});
        Scheduler().StopCoroutine(task, true);
    }
}

TEST_F(CCoroutineManagerTest, HoldBlocksAndTheBudgetSpreadsCheapStepsOverFrames) {
    auto holder = [this]() -> CCoroutineSteps {
        // A hold keeps the task's turn: 0.02 s is passed to the sleep function as 20 ms, then the
        // same task goes on within the same frame.
        co_yield CHoldForSecond(0.02f);
        calls.push_back("held");
        co_yield CHoldForSecond(); // no interval: just goes on
        calls.push_back("again");
    };
    Scheduler().StartCoroutine(holder());
    Frame();
    EXPECT_EQ(holds, std::vector<int>{20});
    EXPECT_EQ(Scheduler().sleepTime, 20);
    EXPECT_EQ(calls, (std::vector<std::string>{"held", "again"}));

    // Steps of 10 ms each: four fit before 33.3 ms have passed.
    int steps = 0;
    // Yielding an empty hold never gives up the turn, so only the budget can end the frame. After
    // three steps 30 ms have passed and a fourth may start; it ends at 40 ms, over the budget.
    auto busy = [&]() -> CCoroutineSteps {
        for (int i = 0; i < 10; ++i) {
            now += 10ms;
            ++steps;
            co_yield CHoldForSecond();
        }
    };
    Scheduler().StartCoroutine(busy());
    Frame();
    EXPECT_EQ(steps, 4);
    Frame();
    EXPECT_EQ(steps, 8);
}

TEST_F(CCoroutineManagerTest, StoppingTasks) {
    // Children here are the tasks started after the stopped one. Of three tasks, stopping index 1
    // with children takes t1 and t2 and leaves t0, while stopping index 0 alone leaves two.
    struct Case {
        const char* name;
        int stopIndex;
        bool stopChild;
        std::size_t left;
    };
    const Case cases[] = {
        {"first with children", 0, true, 0},
        {"first alone", 0, false, 2},
        {"middle with children", 1, true, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::shared_ptr<CCoroutine>> tasks;
        for (int i = 0; i < 3; ++i) {
            tasks.push_back(Scheduler().StartCoroutine(Ticker("t" + std::to_string(i), 3)));
        }
        Scheduler().StopCoroutine(tasks[static_cast<std::size_t>(c.stopIndex)], c.stopChild);
        // A stopped task gives up its step sequence at once, even while a handle to it is still
        // held.
        EXPECT_FALSE(tasks[static_cast<std::size_t>(c.stopIndex)]->iter);
        EXPECT_EQ(Scheduler().CoroutineCount(), c.left);
        // Some of these were removed above, so this also stops tasks that are no longer listed.
        for (const auto& task : tasks) {
            Scheduler().StopCoroutine(task, false);
        }
        EXPECT_EQ(Scheduler().CoroutineCount(), 0u);
    }
    Scheduler().StopCoroutine(nullptr, true);

    // Stop() leaves the task listed; the run drops it without a step and goes on below.
    Scheduler().StartCoroutine(Ticker("below", 1));
    const auto stopped = Scheduler().StartCoroutine(Ticker("stopped", 1));
    stopped->Stop();
    EXPECT_EQ(Scheduler().CoroutineCount(), 2u);
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"below:1"});
}

TEST_F(CCoroutineManagerTest, UnsupportedYieldIsLoggedAndIgnored) {
    auto odd = [this]() -> CCoroutineSteps {
        // An int is no wait instruction: it is logged by type name and the task goes on in the
        // same frame.
        co_yield 5;
        calls.push_back("went on");
    };
    Scheduler().StartCoroutine(odd());
    Frame();
    EXPECT_TRUE(log.Has(engine::LogType::Error, "CCoroutine不支持int类型的yield return指令，请明确您需要做什么"));
    EXPECT_EQ(calls, std::vector<std::string>{"went on"});
}

TEST_F(CCoroutineManagerTest, TasksThatStopThemselvesThrowOrDestroyTheSchedulerDuringAStep) {
    // The task reads its own handle through this variable. It may be filled after the start
    // because starting runs no step.
    std::shared_ptr<CCoroutine> self;
    auto stopsItself = [&]() -> CCoroutineSteps {
        calls.push_back("stopping");
        // Stopping a running task does not cut its step short: the code runs on to the next yield
        // and is not resumed after it.
        Scheduler().StopCoroutine(self, false);
        calls.push_back("step finishes");
        co_yield CWaitForNextFrame{};
        calls.push_back("never");
    };
    auto throws = [this]() -> CCoroutineSteps {
        calls.push_back("throwing");
        throw std::runtime_error("step failed");
        // Not reached, but it makes the lambda a coroutine. Without it the exception would leave
        // the call itself, before the scheduler had a task.
        co_return;
    };
    Scheduler().StartCoroutine(Ticker("below", 1));
    Scheduler().StartCoroutine(throws());
    self = Scheduler().StartCoroutine(stopsItself());
    Frame();
    // The exception ends only the task that threw; the one below still gets its step in that
    // frame.
    EXPECT_EQ(calls, (std::vector<std::string>{"stopping", "step finishes", "throwing", "below:1"}));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "step failed"));

    auto destroys = [this]() -> CCoroutineSteps {
        // The scheduler goes away inside its own Update. The running step must still finish, and
        // the loop must not touch the remaining task.
        CCoroutineManager::DestroyInstance();
        calls.push_back("destroyed");
        co_yield CWaitForNextFrame{};
    };
    calls.clear();
    Scheduler().StartCoroutine(Ticker("dropped", 1));
    Scheduler().StartCoroutine(destroys());
    Frame();
    EXPECT_EQ(calls, std::vector<std::string>{"destroyed"});
    EXPECT_FALSE(CCoroutineManager::HasInstance());
}

TEST_F(CCoroutineManagerTest, BudgetAdaptsToTheTimeBetweenEvaluations) {
    struct Step {
        int afterMs;
        double budget;
    };
    const double standard = CCoroutineManager::standardDeltaTime();
    // With a standard of 33.33 the budgets are 33.33, then 33.33 - 16.67 = 16.67, then 17.67. The
    // 200 ms gap would give -133.33 and is raised to 10, and the 30 ms gap adds 1. Each row
    // depends on the one before, so their order matters.
    const Step steps[] = {
        {0, standard},                          // the first call only records the time
        {50, standard - (50.0 - standard)},     // a slow frame shrinks the budget
        {10, standard - (50.0 - standard) + 1}, // a fast one grows it by 1 while below 25
        {200, 10.0},                            // never below 10
        {30, 11.0},
    };
    EXPECT_FLOAT_EQ(static_cast<float>(standard), 1000.0f / 30.0f);
    for (const Step& s : steps) {
        now += std::chrono::milliseconds(s.afterMs);
        Scheduler().ReEvaluateTimeCost();
        EXPECT_DOUBLE_EQ(Scheduler().deltaMillSecondsPerFrame(), s.budget) << "after " << s.afterMs << " ms";
    }
    // From 11 the budget reaches 25 after 14 calls; the other 6 must leave it there.
    for (int i = 0; i < 20; ++i) {
        now += 1ms;
        Scheduler().ReEvaluateTimeCost();
    }
    EXPECT_DOUBLE_EQ(Scheduler().deltaMillSecondsPerFrame(), 25.0) << "growth stops at 25";
}

TEST_F(CCoroutineManagerTest, DriverOnTheRootObjectRunsTheSchedulerEveryFrame) {
    // RunFrame's argument does not move the fake clock, so the test moves it before each engine
    // frame.
    now += 1ms;
    EXPECT_NE(root->GetComponent<CCoroutineManagerDriver>(), nullptr);
    Scheduler().StartCoroutine(Ticker("frame", 2));
    engine::Engine::RunFrame(1.0f / 30.0f);
    now += 1ms;
    engine::Engine::RunFrame(1.0f / 30.0f);
    EXPECT_EQ(calls, (std::vector<std::string>{"frame:1", "frame:2"}));

    CCoroutineManager::DestroyInstance(); // the driver lives on without a scheduler
    engine::Engine::RunFrame(1.0f / 30.0f);
    // The driver holds only a weak reference, which yields null once the scheduler is destroyed.
    EXPECT_EQ(root->GetComponent<CCoroutineManagerDriver>()->s_smartCoroutine.lock(), nullptr);
}

} // namespace
} // namespace rpg
