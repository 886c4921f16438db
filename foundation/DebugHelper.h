// The system's logging interface, and the file logger behind it.
#pragma once

#include "foundation/ComponentBase.h"
#include "foundation/StringFormat.h"

#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"

#include <chrono>
#include <cstdint>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <string_view>

namespace rpg {

class SLogObj;

enum class LogLevel : int { Error = 0, Warning = 1, Info = 2 };

enum class SLogTypeDef : int { LogType_None = 0, LogType_System = 1, LogType_Custom = 2 };

enum class SLogCategory : int { Normal = 0, Max = 1 };

// One log message as the engine reports it. Defined for log sinks; the system makes none.
struct LogInfo {
    std::string content;
    std::string stackTree;
    engine::LogType type = engine::LogType::Log;
    std::string channel;

    // "Warning" for a warning, "Log" for a plain message, "Error" for every other type.
    [[nodiscard]] static std::string_view ChannelOf(engine::LogType type) noexcept;
};

// An extra log sink (a logger window of the scripting side), held weakly.
class ILoggerWnd {
public:
    virtual ~ILoggerWnd() = default;
};

// Messages pass through a level filter to the engine's log; the engine hands every
// message, from any thread, back to the receive hook, which filters again, stamps
// the local time on it and queues it. Once per frame the component flushes the
// queue to a file writer that runs on BackgroundWorker's thread. Files lie in
// "<persistent root>/Log/", one numbered series per run; a file that has grown past
// 200 KiB is followed by the next number. A run never truncates a file another run
// started in the same second: it takes the next number whose file does not exist yet.
// The folder is kept under a total size (oldest files first) as well as by age.
class DebugHelper : public ComponentBase {
public:
    using Clock = std::chrono::system_clock::time_point (*)() noexcept;

    static constexpr std::int64_t kRotateAboveKiB = 200;
    static constexpr int kKeepMinutes = 180;
    static constexpr std::int64_t kDefaultMaxLogFolderKiB = 64 * 1024;

    // --- static state ---
    [[nodiscard]] static engine::Ref<DebugHelper> instance();
    static void set_instance(engine::Ref<DebugHelper> value);
    [[nodiscard]] static int LogLevel();
    static void set_LogLevel(int value);
    static void set_LogLevel(rpg::LogLevel value) { set_LogLevel(static_cast<int>(value)); }
    [[nodiscard]] static int logMode();
    static void set_logMode(int value);
    [[nodiscard]] static bool enableLog();
    static void set_enableLog(bool value);
    // Number of the next log file of this run.
    [[nodiscard]] static std::int64_t logCnt();
    // Base path of this run's files; empty until the first BeginLogs.
    [[nodiscard]] static std::string s_path();
    // A free text for scripts; the system does not read it.
    [[nodiscard]] static std::string logTag();
    static void set_logTag(std::string value);

    // --- messages ---
    static void Log(std::string_view logmsg);
    static void Log(std::string_view logmsg, std::span<const FormatArg> args);
    static void LogWarning(std::string_view warmsg);
    static void LogWarning(std::string_view warmsg, std::span<const FormatArg> args);
    static void LogError(std::string_view errmsg);
    static void LogError(std::string_view errmsg, std::span<const FormatArg> args);
    static void LogException(const std::exception& ex);
    static void LogException(std::string_view message, std::string_view stackTrace = {});

    template <class... Args>
        requires(sizeof...(Args) > 0)
    static void Log(std::string_view logmsg, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)...};
        Log(logmsg, std::span<const FormatArg>(list));
    }
    template <class... Args>
        requires(sizeof...(Args) > 0)
    static void LogWarning(std::string_view warmsg, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)...};
        LogWarning(warmsg, std::span<const FormatArg>(list));
    }
    template <class... Args>
        requires(sizeof...(Args) > 0)
    static void LogError(std::string_view errmsg, const Args&... args) {
        const FormatArg list[] = {FormatArg(args)...};
        LogError(errmsg, std::span<const FormatArg>(list));
    }

    // A failed assertion goes straight to the log file as "Assert : <message>".
    static void Assert(bool InCondition);
    static void Assert(bool InCondition, std::string_view InFormat);
    static void Assert(bool InCondition, std::string_view InFormat, std::span<const FormatArg> InParameters);
    static void EditorAssert(bool InCondition, std::string_view InFormat, std::span<const FormatArg> InParameters);
    template <class... Args>
        requires(sizeof...(Args) > 0)
    static void Assert(bool InCondition, std::string_view InFormat, const Args&... args) {
        if (InCondition) {
            return;
        }
        const FormatArg list[] = {FormatArg(args)...};
        Assert(InCondition, InFormat, std::span<const FormatArg>(list));
    }

    // --- file logging ---
    static void BeginLogs();
    static void CloseLogs();
    static void ClearLogs(int passedMinutes);
    static void OpenLoger(SLogCategory logType, const std::string& logFile);
    static void CloseLoger(SLogCategory logType);
    // Null for a category outside the table.
    [[nodiscard]] static SLogObj* GetLoger(SLogCategory logType);
    [[nodiscard]] static std::string GetLogerPath(SLogCategory logType);
    static void LogInternal(SLogCategory logType, std::string_view logmsg);
    // The log folder, "<persistent root>/Log/", created when missing.
    [[nodiscard]] static std::string logRootPath();
    static void AddLoggerWnd(const std::shared_ptr<ILoggerWnd>& logger);

    // Where a flush with no target goes: "<data path>/../vantu_debug.txt".
    [[nodiscard]] static std::string FallbackLogPath();

    // The most the run log files in the log folder may take together; when a file is begun,
    // the oldest go until the rest fit. Values below 1 are taken as 1.
    [[nodiscard]] static std::int64_t MaxLogFolderKiB();
    static void set_MaxLogFolderKiB(std::int64_t value);
    // Removes the oldest run log files of the log folder until those left take at most
    // maxBytes together; links and other files are left alone.
    static void PruneLogFolder(std::int64_t maxBytes);

    // The first failure of file logging in this run (the log folder could not be made, a
    // file could not be created, opened or written); empty while there was none. Only that
    // first failure is logged, as an error, so a full disk does not flood the log.
    [[nodiscard]] static std::string FileLogError();
    static void ReportFileLogError(const std::string& what);

    // The time stamped on lines and file names; null restores the system clock.
    static void SetClock(Clock clock) noexcept;
    // Back to the state of a fresh process (tests): levels, paths, counters, sinks, clock.
    static void ResetStatics();

    // --- component callbacks ---
    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    static void OnEngineLog(engine::LogType type, std::string_view condition, std::string_view stackTrace);
};

} // namespace rpg
