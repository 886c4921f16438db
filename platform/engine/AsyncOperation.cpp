/*
 * Steps long-running operations once per pass until they report completion, then calls their
 * handlers. Started operations wait in one shared list, which also keeps them alive if the caller
 * lets go. Exceptions from operations and handlers are logged, so one failure does not stop the
 * rest of the pass.
 */
#include "platform/engine/AsyncOperation.h"

#include "platform/engine/EngineInternal.h"
#include "platform/engine/Log.h"

#include <algorithm>
#include <exception>
#include <string>

namespace engine {
namespace {

std::vector<std::shared_ptr<AsyncOperation>>& Pending() {
    static std::vector<std::shared_ptr<AsyncOperation>> pending;
    return pending;
}

void RunHandler(const AsyncOperation::CompletedHandler& handler, AsyncOperation& operation) {
    try {
        handler(operation);
    } catch (const std::exception& e) {
        Debug::LogException(std::string("Completion handler failed: ") + e.what());
    } catch (...) {
        Debug::LogException("Completion handler failed: unknown exception");
    }
}

} // namespace

AsyncOperation::~AsyncOperation() = default;

void AsyncOperation::AddCompletedHandler(CompletedHandler handler) {
    if (!handler) return;
    if (m_done) {
        RunHandler(handler, *this);
        return;
    }
    m_handlers.push_back(std::move(handler));
}

void AsyncOperation::Finish() {
    // Set before the handlers run, so a handler that adds another gets it called at once.
    m_done = true;
    m_progress = 1.0f;
    // Taking the list out means that a second Finish() finds no handlers to call again.
    auto handlers = std::move(m_handlers);
    m_handlers.clear();
    for (const auto& handler : handlers) RunHandler(handler, *this);
}

namespace internal {

void StartAsyncOperation(const std::shared_ptr<AsyncOperation>& operation) {
    if (operation && !operation->isDone()) Pending().push_back(operation);
}

void AdvanceAsyncOperations() {
    // Operations begun by a completion handler wait for the next frame.
    auto due = std::move(Pending());
    Pending().clear();
    // Higher priority goes first; the stable sort keeps equal priorities in list order.
    std::stable_sort(due.begin(), due.end(),
                     [](const auto& a, const auto& b) { return a->priority() > b->priority(); });
    std::vector<std::shared_ptr<AsyncOperation>> unfinished;
    for (auto& operation : due) {
        if (operation->isDone()) continue; // finished early by its owner
        // Stays true when Advance() throws, so a failed operation is finished and its handlers
        // run, instead of failing again every pass.
        bool complete = true;
        try {
            complete = operation->Advance();
        } catch (const std::exception& e) {
            Debug::LogException(std::string("Asynchronous operation failed: ") + e.what());
        } catch (...) {
            Debug::LogException("Asynchronous operation failed: unknown exception");
        }
        if (complete)
            operation->Finish();
        else
            unfinished.push_back(std::move(operation));
    }
    auto& pending = Pending();
    // Unfinished operations go ahead of those begun during this pass, which keeps older ones first
    // among equal priorities.
    pending.insert(pending.begin(), std::make_move_iterator(unfinished.begin()),
                   std::make_move_iterator(unfinished.end()));
}

// Dropped operations are not finished, so their handlers do not run.
void ResetAsyncOperations() {
    Pending().clear();
}

} // namespace internal
} // namespace engine
