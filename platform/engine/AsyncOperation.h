// An operation that completes at the end of a later frame (loads, unloads, bundle opens).
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace engine {

class AsyncOperation;

namespace internal {
void StartAsyncOperation(const std::shared_ptr<AsyncOperation>& operation);
void AdvanceAsyncOperations();
} // namespace internal

class AsyncOperation : public std::enable_shared_from_this<AsyncOperation> {
public:
    using CompletedHandler = std::function<void(AsyncOperation&)>;

    AsyncOperation(const AsyncOperation&) = delete;
    AsyncOperation& operator=(const AsyncOperation&) = delete;
    virtual ~AsyncOperation();

    [[nodiscard]] bool isDone() const noexcept { return m_done; }
    // From 0 to 1; 1 once done.
    [[nodiscard]] float progress() const noexcept { return m_progress; }
    // Operations due at the same end of frame advance by descending priority, then start order.
    [[nodiscard]] int priority() const noexcept { return m_priority; }
    void set_priority(int value) noexcept { m_priority = value; }

    // Called once, at completion; at once when the operation is already done.
    void AddCompletedHandler(CompletedHandler handler);

protected:
    AsyncOperation() = default;

    // Called at the end of every frame, from the frame the operation began in (the next one
    // when it began during an end of frame), until it returns true: the work is complete.
    virtual bool Advance() { return true; }
    void set_progress(float value) noexcept { m_progress = value; }

    // Registers the operation with the frame loop; call once, right after making it.
    static void Begin(const std::shared_ptr<AsyncOperation>& operation) { internal::StartAsyncOperation(operation); }
    // Completes the operation now, its work done by the caller; the frame loop passes it over.
    void FinishNow() {
        if (!m_done) Finish();
    }

private:
    friend void internal::AdvanceAsyncOperations();
    void Finish();

    std::vector<CompletedHandler> m_handlers;
    float m_progress = 0.0f;
    int m_priority = 0;
    bool m_done = false;
};

} // namespace engine
