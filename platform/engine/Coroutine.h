// Routines: work spread over frames, started on a component and written as C++ coroutines.
//
//     engine::Routine Blink() {
//         while (true) { Toggle(); co_yield engine::WaitForSeconds{0.5f}; }
//     }
//     StartCoroutine(Blink());
//
// `co_yield nullptr` waits one frame; other waits are the instruction types below, an
// asynchronous operation, or the handle of another routine.
#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace engine {

class AsyncOperation;

struct WaitForSeconds {
    float seconds = 0.0f; // scaled time
};
struct WaitForSecondsRealtime {
    float seconds = 0.0f; // unscaled time
};
struct WaitForEndOfFrame {};

// Handle of a started routine; empty when the routine could not be started.
class Coroutine {
public:
    Coroutine() noexcept = default;
    explicit Coroutine(std::uint32_t id) noexcept : m_id(id) {}
    [[nodiscard]] std::uint32_t id() const noexcept { return m_id; }
    explicit operator bool() const noexcept { return m_id != 0; }
    // True while the routine has not finished and has not been stopped.
    [[nodiscard]] bool IsRunning() const noexcept;
    friend bool operator==(Coroutine a, Coroutine b) noexcept { return a.m_id == b.m_id; }

private:
    std::uint32_t m_id = 0;
};

// What a routine waits for before it is resumed.
class YieldInstruction {
public:
    enum class Kind { NextFrame, Seconds, SecondsRealtime, EndOfFrame, Operation, Routine };

    YieldInstruction() noexcept = default;
    YieldInstruction(std::nullptr_t) noexcept {}
    YieldInstruction(WaitForSeconds wait) noexcept : m_kind(Kind::Seconds), m_seconds(wait.seconds) {}
    YieldInstruction(WaitForSecondsRealtime wait) noexcept : m_kind(Kind::SecondsRealtime), m_seconds(wait.seconds) {}
    YieldInstruction(WaitForEndOfFrame) noexcept : m_kind(Kind::EndOfFrame) {}
    template <class Op, class = std::enable_if_t<std::is_base_of_v<AsyncOperation, Op>>>
    YieldInstruction(std::shared_ptr<Op> operation) noexcept
        : m_kind(Kind::Operation), m_operation(std::move(operation)) {}
    YieldInstruction(Coroutine routine) noexcept : m_kind(Kind::Routine), m_routine(routine) {}

    [[nodiscard]] Kind kind() const noexcept { return m_kind; }
    [[nodiscard]] float seconds() const noexcept { return m_seconds; }
    [[nodiscard]] const std::shared_ptr<AsyncOperation>& operation() const noexcept { return m_operation; }
    [[nodiscard]] Coroutine routine() const noexcept { return m_routine; }

private:
    Kind m_kind = Kind::NextFrame;
    float m_seconds = 0.0f;
    std::shared_ptr<AsyncOperation> m_operation;
    Coroutine m_routine;
};

// The shape the scheduler drives; the binding layer can implement it for script routines.
class IEnumerator {
public:
    virtual ~IEnumerator() = default;
    // Runs to the next wait; false when the routine has ended. May throw.
    virtual bool MoveNext() = 0;
    [[nodiscard]] virtual YieldInstruction Current() const = 0;
};

// Return type of a routine written as a C++ coroutine. It does not run until started.
class Routine {
public:
    struct promise_type {
        YieldInstruction current;
        std::exception_ptr error;

        Routine get_return_object() noexcept {
            return Routine(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        std::suspend_always initial_suspend() noexcept { return {}; }
        std::suspend_always final_suspend() noexcept { return {}; }
        std::suspend_always yield_value(YieldInstruction instruction) noexcept {
            current = std::move(instruction);
            return {};
        }
        void return_void() noexcept {}
        void unhandled_exception() noexcept { error = std::current_exception(); }
    };

    Routine(Routine&& other) noexcept : m_handle(std::exchange(other.m_handle, {})) {}
    Routine& operator=(Routine&& other) noexcept;
    Routine(const Routine&) = delete;
    Routine& operator=(const Routine&) = delete;
    ~Routine();

    // Gives the coroutine to the scheduler's interface.
    [[nodiscard]] std::unique_ptr<IEnumerator> ToEnumerator() &&;

private:
    explicit Routine(std::coroutine_handle<promise_type> handle) noexcept : m_handle(handle) {}
    std::coroutine_handle<promise_type> m_handle;
};

} // namespace engine
