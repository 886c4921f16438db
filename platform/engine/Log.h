// The engine's log: every message goes to the installed hooks, from any thread.
#pragma once

#include <functional>
#include <string_view>

namespace engine {

enum class LogType { Error, Assert, Warning, Log, Exception };

[[nodiscard]] std::string_view LogTypeName(LogType type) noexcept;

// Receives every message. May be called from any thread, and concurrently.
using LogHook = std::function<void(LogType type, std::string_view message, std::string_view stackTrace)>;

class Debug {
public:
    static void Log(std::string_view message);
    static void LogWarning(std::string_view message);
    static void LogError(std::string_view message);
    static void LogException(std::string_view message, std::string_view stackTrace = {});
    static void LogAssertion(std::string_view message);
    static void Write(LogType type, std::string_view message, std::string_view stackTrace = {});

    // Returns an id for RemoveLogHook. A hook may log: it is called outside the hook lock.
    static int AddLogHook(LogHook hook);
    static void RemoveLogHook(int id);

    // When on (the default), messages are also written to stderr.
    static void SetEchoToStderr(bool on) noexcept;
};

} // namespace engine
