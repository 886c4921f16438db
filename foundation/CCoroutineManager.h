// The cooperative task scheduler: step-wise tasks run on the main thread under a time budget per frame.
//
// A task is a C++ coroutine returning CCoroutineSteps; each `co_yield` ends one step and tells the
// scheduler what to do next:
//
//     CCoroutineSteps Build(int parts) {
//         for (int i = 0; i < parts; ++i) {
//             BuildPart(i);
//             co_yield CWaitForNextFrame{};
//         }
//     }
//     CCoroutineManager::Instance().StartCoroutine(Build(10));
//
// The tasks form a stack: only the most recently started one runs, so a task that starts a child
// and yields the child's handle waits until the child has gone. Main thread only.
#pragma once

#include "foundation/Singleton.h"

#include <chrono>
#include <coroutine>
#include <cstddef>
#include <exception>
#include <functional>
#include <list>
#include <memory>
#include <string>
#include <typeinfo>
#include <utility>

namespace rpg {

class CCoroutine;

namespace internal {
// The unqualified name of a type, for the unsupported-yield message.
std::string YieldTypeName(const std::type_info& type);
} // namespace internal

class CCoroutineYieldBase {
public:
    virtual ~CCoroutineYieldBase() = default;
};

// Blocks the calling thread for m_interval seconds, then the budget loop goes on.
class CHoldForSecond : public CCoroutineYieldBase {
public:
    CHoldForSecond() = default;
    explicit CHoldForSecond(float interval) : m_interval(interval) {}
    float m_interval = -1.0f;
};

// No task runs until m_interval seconds of clock time have passed.
class CWaitForSecond : public CCoroutineYieldBase {
public:
    CWaitForSecond() = default;
    explicit CWaitForSecond(float interval) : m_interval(interval) {}
    float m_interval = -1.0f;
};

// No task runs again this frame.
class CWaitForNextFrame : public CCoroutineYieldBase {};

// What one step handed back.
struct CCoroutineYield {
    enum class Kind { Nothing, HoldForSecond, WaitForSecond, NextFrame, Coroutine, Unsupported };
    Kind kind = Kind::Nothing;
    float interval = -1.0f;
    std::string typeName; // of an unsupported value
};

// The step sequence of one task. It does not run until the scheduler advances it.
class CCoroutineSteps {
public:
    struct promise_type {
        CCoroutineYield current;
        std::exception_ptr error;

        CCoroutineSteps get_return_object() noexcept {
            return CCoroutineSteps(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }

        std::suspend_always yield_value(std::nullptr_t) noexcept { return Set({}); }
        std::suspend_always yield_value(const CHoldForSecond& y) noexcept {
            return Set({CCoroutineYield::Kind::HoldForSecond, y.m_interval, {}});
        }
        std::suspend_always yield_value(const CWaitForSecond& y) noexcept {
            return Set({CCoroutineYield::Kind::WaitForSecond, y.m_interval, {}});
        }
        std::suspend_always yield_value(const CWaitForNextFrame&) noexcept {
            return Set({CCoroutineYield::Kind::NextFrame, -1.0f, {}});
        }
        // An empty handle counts as nothing.
        std::suspend_always yield_value(const std::shared_ptr<CCoroutine>& child) noexcept {
            return Set({child ? CCoroutineYield::Kind::Coroutine : CCoroutineYield::Kind::Nothing, -1.0f, {}});
        }
        template <class V> std::suspend_always yield_value(const V&) {
            return Set({CCoroutineYield::Kind::Unsupported, -1.0f, internal::YieldTypeName(typeid(V))});
        }

    private:
        std::suspend_always Set(CCoroutineYield y) noexcept {
            current = std::move(y);
            return {};
        }
    };

    CCoroutineSteps() noexcept = default;
    CCoroutineSteps(CCoroutineSteps&& other) noexcept;
    CCoroutineSteps& operator=(CCoroutineSteps&& other) noexcept;
    CCoroutineSteps(const CCoroutineSteps&) = delete;
    CCoroutineSteps& operator=(const CCoroutineSteps&) = delete;
    ~CCoroutineSteps();

    // Runs one step; false when the sequence has ended, is empty or failed (see error()).
    bool MoveNext();
    [[nodiscard]] const CCoroutineYield& Current() const noexcept;
    // What the last step threw, if it threw.
    [[nodiscard]] std::exception_ptr error() const noexcept;

    // Drops the sequence. Asked from inside its own step, it takes effect when the step ends.
    void Clear() noexcept;
    [[nodiscard]] explicit operator bool() const noexcept { return m_handle && !m_clearRequested; }

private:
    explicit CCoroutineSteps(std::coroutine_handle<promise_type> handle) noexcept : m_handle(handle) {}
    void Destroy() noexcept;

    std::coroutine_handle<promise_type> m_handle;
    bool m_running = false;
    bool m_clearRequested = false;
};

// One task. Its step sequence is empty once the task has been stopped.
class CCoroutine {
public:
    explicit CCoroutine(CCoroutineSteps steps) : iter(std::move(steps)) {}
    CCoroutine(const CCoroutine&) = delete;
    CCoroutine& operator=(const CCoroutine&) = delete;

    // Clears the step sequence only; the scheduler drops the task when it next reaches it.
    void Stop() noexcept { iter.Clear(); }

    CCoroutineSteps iter;
};

class CCoroutineManager : public Singleton<CCoroutineManager>, public std::enable_shared_from_this<CCoroutineManager> {
public:
    using Clock = std::chrono::steady_clock;
    // The single-precision value of 1000 / 30.
    static constexpr double kStandardDeltaTime = static_cast<double>(1000.0f / 30.0f);

    CCoroutineManager();
    ~CCoroutineManager() override;

    // Binds the scheduler to its driver component, which calls Update every frame.
    void Init() override;
    // Unbinds from the driver and drops every task.
    void UnInit() override;

    // A new task on top of the stack; no step runs yet.
    std::shared_ptr<CCoroutine> StartCoroutine(CCoroutineSteps steps);
    // Clears c's step sequence; with stopChild, drops the tasks from the top of the stack down to
    // and including c, else only c.
    void StopCoroutine(const std::shared_ptr<CCoroutine>& c, bool stopChild);

    // The per-frame run: steps of the top task back to back until the budget has passed or a
    // step waits.
    void Update();

    [[nodiscard]] static constexpr double standardDeltaTime() noexcept { return kStandardDeltaTime; }
    // Adapts the budget to the time between two calls.
    void ReEvaluateTimeCost();

    [[nodiscard]] double deltaMillSecondsPerFrame() const noexcept { return m_deltaMillSecondsPerFrame; }
    [[nodiscard]] int frameRate() const noexcept { return m_frameRate; }
    [[nodiscard]] std::size_t CoroutineCount() const noexcept { return m_execlusiveCoroutineList.size(); }

    // The clock and the blocking sleep the scheduler uses; tests put fakes in. Empty restores the real ones.
    void SetTimeSource(std::function<Clock::time_point()> now, std::function<void(int milliseconds)> sleep);

    int sleepTime = 0; // ms blocked by CHoldForSecond
    int WaitTime = 0;  // ms waited for by CWaitForSecond

private:
    [[nodiscard]] Clock::time_point Now() const { return m_now ? m_now() : Clock::now(); }
    void Remove(const std::shared_ptr<CCoroutine>& task);
    // One step of the top task; false when the frame's loop ends.
    bool RunTopStep();

    Clock::time_point m_lastFrameTime;
    Clock::time_point m_waitTillTime;
    std::list<std::shared_ptr<CCoroutine>> m_execlusiveCoroutineList;
    int m_frameRate = 30;
    double m_deltaMillSecondsPerFrame = kStandardDeltaTime;
    Clock::time_point m_lastEvaluateTime;
    bool m_evaluateStart = false;
    std::function<Clock::time_point()> m_now;
    std::function<void(int)> m_sleep;
};

} // namespace rpg
