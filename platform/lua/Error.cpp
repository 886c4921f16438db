#include "platform/lua/Error.h"

#include "platform/engine/Log.h"

#include <memory>
#include <mutex>

namespace luabind {
namespace {

std::mutex g_hookLock;
std::shared_ptr<const LogHook> g_hook;

} // namespace

void SetLogHook(LogHook hook) {
    auto next = hook ? std::make_shared<const LogHook>(std::move(hook)) : nullptr;
    std::lock_guard lock(g_hookLock);
    g_hook = std::move(next);
}

void LogError(std::string_view text) {
    std::shared_ptr<const LogHook> hook;
    {
        std::lock_guard lock(g_hookLock);
        hook = g_hook;
    }
    if (!hook) {
        engine::Debug::LogError(text);
        return;
    }
    try {
        (*hook)(text);
    } catch (...) {
        // A failing hook must not turn a reported error into a crash.
    }
}

} // namespace luabind
