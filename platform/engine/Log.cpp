/*
 * Sends each message to stderr, if echo is on, and then to the installed hooks. The hook list is
 * never changed in place: adding or removing builds a new list and swaps the shared pointer under
 * a lock. Write takes a snapshot of that pointer and calls the hooks without the lock, so a hook
 * may log, add or remove hooks itself.
 */
#include "platform/engine/Log.h"

#include <atomic>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace engine {
namespace {

struct HookEntry {
    int id;
    LogHook hook;
};
using HookList = std::vector<HookEntry>;

std::mutex g_hookLock;
std::shared_ptr<const HookList> g_hooks = std::make_shared<HookList>();
int g_nextHookId = 1;
std::atomic<bool> g_echo{true};
// Separate from the hook lock; it keeps a message and its stack trace together when several
// threads write.
std::mutex g_echoLock;

std::shared_ptr<const HookList> SnapshotHooks() {
    std::lock_guard lock(g_hookLock);
    return g_hooks;
}

} // namespace

std::string_view LogTypeName(LogType type) noexcept {
    switch (type) {
    case LogType::Error: return "Error";
    case LogType::Assert: return "Assert";
    case LogType::Warning: return "Warning";
    case LogType::Log: return "Log";
    case LogType::Exception: return "Exception";
    }
    // Reached only for a value outside the enumeration.
    return "Log";
}

void Debug::Log(std::string_view message) {
    Write(LogType::Log, message);
}
void Debug::LogWarning(std::string_view message) {
    Write(LogType::Warning, message);
}
void Debug::LogError(std::string_view message) {
    Write(LogType::Error, message);
}
void Debug::LogException(std::string_view message, std::string_view stackTrace) {
    Write(LogType::Exception, message, stackTrace);
}
void Debug::LogAssertion(std::string_view message) {
    Write(LogType::Assert, message);
}

void Debug::Write(LogType type, std::string_view message, std::string_view stackTrace) {
    if (g_echo.load(std::memory_order_relaxed)) {
        std::lock_guard lock(g_echoLock);
        // The precision arguments are needed because a string_view need not end in a null
        // character.
        std::fprintf(stderr, "[%.*s] %.*s\n", static_cast<int>(LogTypeName(type).size()), LogTypeName(type).data(),
                     static_cast<int>(message.size()), message.data());
        if (!stackTrace.empty()) std::fprintf(stderr, "%.*s\n", static_cast<int>(stackTrace.size()), stackTrace.data());
    }
    // Holding the shared pointer keeps this list alive through the loop, even if another thread
    // replaces it meanwhile.
    const auto hooks = SnapshotHooks();
    for (const auto& entry : *hooks) {
        try {
            entry.hook(type, message, stackTrace);
        } catch (...) {
            // A failing hook must not take the caller down with it.
        }
    }
}

int Debug::AddLogHook(LogHook hook) {
    std::lock_guard lock(g_hookLock);
    auto next = std::make_shared<HookList>(*g_hooks);
    const int id = g_nextHookId++;
    next->push_back({id, std::move(hook)});
    g_hooks = std::move(next);
    return id;
}

// An unknown id changes nothing. A Write that took its snapshot earlier may still call the removed
// hook, so what the hook uses must outlive such calls.
void Debug::RemoveLogHook(int id) {
    std::lock_guard lock(g_hookLock);
    auto next = std::make_shared<HookList>();
    for (const auto& entry : *g_hooks)
        if (entry.id != id) next->push_back(entry);
    g_hooks = std::move(next);
}

void Debug::SetEchoToStderr(bool on) noexcept {
    g_echo.store(on, std::memory_order_relaxed);
}

} // namespace engine
