/*
 * Filters log messages by level, passes them to the engine log, and copies what the engine reports
 * into numbered, time-stamped files. A message goes from Log, LogWarning or LogError to
 * engine::Debug, comes back through the hook OnEngineLog, and is stamped and written by
 * LogInternal; Assert calls LogInternal directly. Awake must have installed the hook and BeginLogs
 * must have switched file logging on before engine messages reach a file. All of this shares one
 * LoggerState, in which the lock of the Normal log object covers the run's base path, the file
 * number and the switch between files. Old files are removed by age and by total size whenever
 * BeginLogs runs, which includes each rotation.
 */
#include "foundation/DebugHelper.h"

#include "foundation/BackgroundWorker.h"
#include "foundation/SLogObj.h"

#include "platform/engine/Application.h"

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <vector>

namespace rpg {

namespace {

namespace fs = std::filesystem;

// The filters compare levels as ordered numbers: a setting equal to Error keeps errors, one above
// Error adds warnings, and one above Warning adds plain messages.
constexpr int kLevelError = static_cast<int>(rpg::LogLevel::Error);
constexpr int kLevelWarning = static_cast<int>(rpg::LogLevel::Warning);
// LogInternal writes only in the Custom mode, so None switches the files off while the engine log
// goes on.
constexpr int kModeNone = static_cast<int>(SLogTypeDef::LogType_None);
constexpr int kModeCustom = static_cast<int>(SLogTypeDef::LogType_Custom);

// Settings read for each message are atomics, so a suppressed message takes no lock. The strings
// and the window list have mutexes of their own.
struct LoggerState {
    std::atomic<int> logLevel{kLevelWarning};
    std::atomic<int> logMode{kModeNone};
    std::atomic<bool> enableLog{true};
    std::atomic<DebugHelper::Clock> clock{nullptr};

    // Guarded by the Normal log object's lock.
    std::int64_t logCnt = 1;
    // Set by the first BeginLogs that finds a usable folder and kept until ResetStatics, so the
    // later files of a run differ from the first just in their number.
    std::string basePath;

    std::mutex rootLock;
    // Empty means not resolved yet. An empty root from the engine is not stored, so the next call
    // asks again.
    std::string cachedLogRootPath;

    std::atomic<std::int64_t> maxLogFolderKiB{DebugHelper::kDefaultMaxLogFolderKiB};
    std::mutex fileErrorLock;
    // Holds the first failure only; while it is not empty, further reports are dropped.
    std::string fileError;

    std::mutex tagLock;
    std::string tag;

    std::mutex wndLock;
    std::vector<std::weak_ptr<ILoggerWnd>> loggerWnds;
    std::atomic<bool> hasLoggerWnds{false};

    // Main thread only.
    engine::Ref<DebugHelper> instance;
    // 0 means that no hook is installed, which is how Awake avoids adding a second one.
    int hookId = 0;

    SLogObj logers[static_cast<int>(SLogCategory::Max)];
};

// Never destroyed: other threads and the engine log may still reach it while the
// process exits.
LoggerState& State() {
    // The initialisation of a local static is thread-safe, so the first caller on whichever thread
    // creates the one object.
    static LoggerState* state = new LoggerState();
    return *state;
}

SLogObj& NormalLog() {
    return State().logers[static_cast<int>(SLogCategory::Normal)];
}

// Set while the receive hook reports its own failure, so it does not take that
// report in again.
thread_local bool t_reportingHookError = false;

std::chrono::system_clock::time_point Now() noexcept {
    // Loaded once into a local, so that SetClock on another thread cannot make the pointer null
    // between the test and the call.
    const DebugHelper::Clock clock = State().clock.load();
    return clock != nullptr ? clock() : std::chrono::system_clock::now();
}

struct LocalStamp {
    std::tm tm{};
    int tenThousandths = 0;
};

LocalStamp ToLocal(std::chrono::system_clock::time_point at) {
    using namespace std::chrono;
    // floor instead of truncation keeps the remainder from being negative before 1970: -0.25 s
    // becomes second -1 plus 0.75 s, which gives 7500 ten-thousandths.
    const auto secs = floor<seconds>(at);
    const std::time_t t = system_clock::to_time_t(secs);
    LocalStamp stamp;
    localtime_r(&t, &stamp.tm);
    stamp.tenThousandths = static_cast<int>(duration_cast<microseconds>(at - secs).count() / 100);
    return stamp;
}

// Digits are produced lowest first and written out backwards after the zero padding. 7 at width 2
// gives "07", 12345 at width 4 is kept whole, and a negative value is written as 0.
void AppendDigits(std::string& out, int value, int width) {
    char digits[12];
    int n = 0;
    unsigned v = value < 0 ? 0u : static_cast<unsigned>(value);
    do {
        digits[n++] = static_cast<char>('0' + v % 10);
        v /= 10;
    } while (v != 0 && n < 11);
    for (int i = n; i < width; ++i) {
        out.push_back('0');
    }
    while (n > 0) {
        out.push_back(digits[--n]);
    }
}

// Bumped by a reset, so that no thread keeps a time stamp made under an older time zone.
std::atomic<unsigned> g_stampGeneration{0};

// "yyyy.MM.dd-HH:mm:ss:ffff:<message>". The part down to the second is kept per thread
// and rebuilt only when the second changes.
std::string StampLine(std::chrono::system_clock::time_point at, std::string_view message) {
    struct SecondPrefix {
        // The smallest value matches no real second, so the first line on each thread builds the
        // prefix.
        std::int64_t second = std::numeric_limits<std::int64_t>::min();
        unsigned generation = 0;
        std::string text;
    };
    thread_local SecondPrefix cached;
    const auto secs = std::chrono::floor<std::chrono::seconds>(at);
    const std::int64_t second = secs.time_since_epoch().count();
    const unsigned generation = g_stampGeneration.load(std::memory_order_relaxed);
    if (second != cached.second || generation != cached.generation) {
        const LocalStamp s = ToLocal(secs);
        std::string& p = cached.text;
        p.clear();
        // tm_year counts from 1900 and tm_mon from 0, so 124 and 2 become "2024.03".
        AppendDigits(p, s.tm.tm_year + 1900, 4);
        p.push_back('.');
        AppendDigits(p, s.tm.tm_mon + 1, 2);
        p.push_back('.');
        AppendDigits(p, s.tm.tm_mday, 2);
        p.push_back('-');
        AppendDigits(p, s.tm.tm_hour, 2);
        p.push_back(':');
        AppendDigits(p, s.tm.tm_min, 2);
        p.push_back(':');
        AppendDigits(p, s.tm.tm_sec, 2);
        p.push_back(':');
        cached.second = second;
        cached.generation = generation;
    }
    // The fraction changes from line to line and so stays out of the cached prefix. 123456
    // microseconds give 1234; the rest is cut off, not rounded.
    const auto tenThousandths =
        static_cast<int>(std::chrono::duration_cast<std::chrono::microseconds>(at - secs).count() / 100);
    std::string line;
    // The 5 stands for the four fraction digits and the colon after them.
    line.reserve(cached.text.size() + 5 + message.size());
    line.append(cached.text);
    AppendDigits(line, tenThousandths, 4);
    line.push_back(':');
    line.append(message);
    return line;
}

// "yyyyMMdd_HHmmss"
std::string RunStamp(std::chrono::system_clock::time_point at) {
    // With a four-digit year the result has 15 characters, the length on which the offsets in
    // IsRunLogFileName depend.
    const LocalStamp s = ToLocal(at);
    std::string out;
    AppendDigits(out, s.tm.tm_year + 1900, 4);
    AppendDigits(out, s.tm.tm_mon + 1, 2);
    AppendDigits(out, s.tm.tm_mday, 2);
    out.push_back('_');
    AppendDigits(out, s.tm.tm_hour, 2);
    AppendDigits(out, s.tm.tm_min, 2);
    AppendDigits(out, s.tm.tm_sec, 2);
    return out;
}

// The condition, then each stack line on its own line indented by two blanks.
std::string ExceptionText(std::string_view condition, std::string_view stackTrace) {
    std::string out(condition);
    out.append("\r\n  ");
    // A newline at the end of the trace leaves a last line of two blanks, and so does an empty
    // trace.
    for (const char c : stackTrace) {
        if (c == '\n') {
            out.append("\r\n  ");
        } else {
            out.push_back(c);
        }
    }
    return out;
}

std::string CurrentStackTrace() {
    void* frames[64];
    const int count = backtrace(frames, 64);
    char** symbols = backtrace_symbols(frames, count);
    if (symbols == nullptr) {
        return {};
    }
    std::string out;
    // Frame 0 is the innermost one, the call made here, so the text starts with the caller.
    for (int i = 1; i < count; ++i) {
        out.append(symbols[i]);
        out.push_back('\n');
    }
    // backtrace_symbols returns the pointers and their texts in one allocated block; the single
    // strings must not be freed.
    std::free(symbols);
    return out;
}

bool IsDigits(std::string_view text) {
    if (text.empty()) {
        return false;
    }
    for (const char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// A file of some run of this logger: "yyyyMMdd_HHmmss_normal.log_N", N from 1.
bool IsRunLogFileName(std::string_view name) {
    constexpr std::string_view kMiddle = "_normal.log_";
    // 15 is the length of the time stamp. At least one character has to follow the middle part,
    // which also keeps the fixed offsets below within the name.
    if (name.size() <= 15 + kMiddle.size()) {
        return false;
    }
    const std::string_view number = name.substr(15 + kMiddle.size());
    // "20240305_140307_normal.log_12" matches, while endings such as "_0" or "_012" do not.
    // ClearLogs and PruneLogFolder delete only files that pass this test, so it must stay in step
    // with the names made by BeginLogs.
    return IsDigits(name.substr(0, 8)) && name[8] == '_' && IsDigits(name.substr(9, 6)) &&
           name.substr(15, kMiddle.size()) == kMiddle && IsDigits(number) && number.front() != '0';
}

// Called by the Normal log object, under its lock, before the first line goes to a new target.
// Another run started in the same second shares this run's base path: the file is made here,
// exclusively, and when the number is taken this run goes on with the next free one, so that
// no run truncates another's file.
std::string ReserveRunFile(const std::string& target) {
    LoggerState& s = State();
    const std::string prefix = s.basePath + "_";
    // A target that does not belong to this run's base path is returned as it is, with nothing
    // created.
    if (s.basePath.empty() || target.rfind(prefix, 0) != 0) {
        return target;
    }
    std::string file = target;
    for (int tries = 0; tries < 100000; ++tries) {
        // O_EXCL makes the test for an existing file and its creation one step, so two processes
        // cannot both obtain the same name. The empty file left behind holds the claim.
        const int fd = ::open(file.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
        if (fd >= 0) {
            ::close(fd);
            return file;
        }
        // Only a taken name is worth trying another number. Other failures are reported, and the
        // name is returned without a claim on it.
        if (errno != EEXIST) {
            DebugHelper::ReportFileLogError("cannot create the log file " + file + ": " +
                                            std::generic_category().message(errno));
            return file;
        }
        // BeginLogs has already moved logCnt past its target: when file 1 is taken, logCnt is 2,
        // so file 2 is tried next and logCnt becomes 3.
        file = prefix + std::to_string(s.logCnt);
        ++s.logCnt;
    }
    return file;
}

void PruneLoggerWnds() {
    LoggerState& s = State();
    // The flag is only a shortcut past the lock for engine messages. It stays true after the list
    // has run empty, until ResetStatics clears it.
    if (!s.hasLoggerWnds.load(std::memory_order_relaxed)) {
        return;
    }
    std::lock_guard lock(s.wndLock);
    std::erase_if(s.loggerWnds, [](const std::weak_ptr<ILoggerWnd>& w) { return w.expired(); });
}

// Uses the same limits as Log, LogWarning and LogError, so what those let through at a given level
// is kept here too. It also filters messages that other code sends straight to the engine log;
// asserts and exceptions pass at each level.
bool PassesLevel(engine::LogType type, int level) {
    switch (type) {
    case engine::LogType::Error: return level >= kLevelError;
    case engine::LogType::Assert:
    case engine::LogType::Exception: return true;
    case engine::LogType::Warning: return level > kLevelError;
    case engine::LogType::Log: return level > kLevelWarning;
    }
    return false;
}

// A malformed format or a missing argument keeps the text unformatted; the failure is reported.
std::string FormatOrKeep(std::string_view msg, std::span<const FormatArg> args) {
    // Without arguments the text is not parsed, so braces in it are left alone.
    if (msg.empty() || args.empty()) {
        return std::string(msg);
    }
    FormatResult result = StringFormat::FormatArgs(msg, args);
    if (result.ok()) {
        return std::move(result.text);
    }
    std::string report = "log format failed (";
    report.append(result.Message());
    report.append("): ");
    report.append(msg);
    // This overload does no formatting, so a bad format cannot lead back here.
    DebugHelper::LogWarning(report);
    return std::string(msg);
}

} // namespace

std::string_view LogInfo::ChannelOf(engine::LogType type) noexcept {
    switch (type) {
    // Assert and Exception share the "Error" channel through the default case.
    case engine::LogType::Warning: return "Warning";
    case engine::LogType::Log: return "Log";
    default: return "Error";
    }
}

// --- static state ---

engine::Ref<DebugHelper> DebugHelper::instance() {
    return State().instance;
}
void DebugHelper::set_instance(engine::Ref<DebugHelper> value) {
    State().instance = value;
}
int DebugHelper::LogLevel() {
    return State().logLevel.load();
}
void DebugHelper::set_LogLevel(int value) {
    State().logLevel.store(value);
}
int DebugHelper::logMode() {
    return State().logMode.load();
}
void DebugHelper::set_logMode(int value) {
    State().logMode.store(value);
}
bool DebugHelper::enableLog() {
    return State().enableLog.load();
}
void DebugHelper::set_enableLog(bool value) {
    State().enableLog.store(value);
}

// The number that the next file will try, not that of the current one: it is 2 after a first
// BeginLogs.
std::int64_t DebugHelper::logCnt() {
    std::lock_guard lock(NormalLog().Lock());
    return State().logCnt;
}

std::string DebugHelper::s_path() {
    std::lock_guard lock(NormalLog().Lock());
    return State().basePath;
}

std::string DebugHelper::logTag() {
    std::lock_guard lock(State().tagLock);
    return State().tag;
}

void DebugHelper::set_logTag(std::string value) {
    std::lock_guard lock(State().tagLock);
    State().tag = std::move(value);
}

void DebugHelper::SetClock(Clock clock) noexcept {
    State().clock.store(clock);
}

void DebugHelper::ResetStatics() {
    LoggerState& s = State();
    {
        // The file, number, base path and mode change under one hold of the lock, so LogInternal
        // on another thread sees either the old run or no file logging.
        std::lock_guard lock(NormalLog().Lock());
        NormalLog().Reset();
        s.logCnt = 1;
        s.basePath.clear();
        s.logMode = kModeNone;
    }
    s.logLevel = kLevelWarning;
    s.enableLog = true;
    s.clock = nullptr;
    ++g_stampGeneration;
    {
        std::lock_guard lock(s.rootLock);
        s.cachedLogRootPath.clear();
    }
    s.maxLogFolderKiB = kDefaultMaxLogFolderKiB;
    {
        std::lock_guard lock(s.fileErrorLock);
        s.fileError.clear();
    }
    set_logTag({});
    {
        std::lock_guard lock(s.wndLock);
        s.loggerWnds.clear();
        s.hasLoggerWnds = false;
    }
    if (s.hookId != 0) {
        engine::Debug::RemoveLogHook(s.hookId);
        // Cleared so that a later Awake installs the hook again.
        s.hookId = 0;
    }
    s.instance.reset();
}

// --- messages ---

void DebugHelper::Log(std::string_view logmsg) {
    if (enableLog() && LogLevel() > kLevelWarning) {
        engine::Debug::Log(logmsg);
    }
}

void DebugHelper::Log(std::string_view logmsg, std::span<const FormatArg> args) {
    // The level is tested before formatting, so a suppressed message costs no formatting and
    // cannot report a bad format.
    if (enableLog() && LogLevel() > kLevelWarning) {
        engine::Debug::Log(FormatOrKeep(logmsg, args));
    }
}

void DebugHelper::LogWarning(std::string_view warmsg) {
    if (enableLog() && LogLevel() > kLevelError) {
        engine::Debug::LogWarning(warmsg);
    }
}

void DebugHelper::LogWarning(std::string_view warmsg, std::span<const FormatArg> args) {
    if (enableLog() && LogLevel() > kLevelError) {
        engine::Debug::LogWarning(FormatOrKeep(warmsg, args));
    }
}

void DebugHelper::LogError(std::string_view errmsg) {
    if (enableLog() && LogLevel() >= kLevelError) {
        engine::Debug::LogError(errmsg);
    }
}

void DebugHelper::LogError(std::string_view errmsg, std::span<const FormatArg> args) {
    if (enableLog() && LogLevel() >= kLevelError) {
        engine::Debug::LogError(FormatOrKeep(errmsg, args));
    }
}

void DebugHelper::LogException(const std::exception& ex) {
    if (enableLog() && LogLevel() >= kLevelError) {
        engine::Debug::LogException(ex.what());
    }
}

void DebugHelper::LogException(std::string_view message, std::string_view stackTrace) {
    if (enableLog() && LogLevel() >= kLevelError) {
        engine::Debug::LogException(message, stackTrace);
    }
}

// The empty format makes the full overload record the current stack trace instead of a text.
void DebugHelper::Assert(bool InCondition) {
    Assert(InCondition, std::string_view{}, {});
}

void DebugHelper::Assert(bool InCondition, std::string_view InFormat) {
    Assert(InCondition, InFormat, {});
}

void DebugHelper::EditorAssert(bool InCondition, std::string_view InFormat, std::span<const FormatArg> InParameters) {
    Assert(InCondition, InFormat, InParameters);
}

// Goes to LogInternal directly, so the log level has no say; enableLog and the mode still do. A
// failed condition is recorded and the caller carries on.
void DebugHelper::Assert(bool InCondition, std::string_view InFormat, std::span<const FormatArg> InParameters) {
    if (InCondition) {
        return;
    }
    try {
        std::string message;
        if (InFormat.empty()) {
            const std::string stack = CurrentStackTrace();
            const FormatArg arg(stack);
            FormatResult filled =
                StringFormat::FormatArgs(" no assert detail, stacktrace is :{0}", std::span<const FormatArg>(&arg, 1));
            message = std::move(filled.text);
        } else if (InParameters.empty()) {
            message = std::string(InFormat);
        } else {
            FormatResult formatted = StringFormat::FormatArgs(InFormat, InParameters);
            // Unlike FormatOrKeep, a format that fails here drops the text and leaves just the
            // fixed warning.
            if (!formatted.ok()) {
                engine::Debug::LogWarning("Assert failed!");
                return;
            }
            message = std::move(formatted.text);
        }
        LogInternal(SLogCategory::Normal, "Assert : " + message);
    } catch (...) {
        engine::Debug::LogWarning("Assert failed!");
    }
}

// --- file logging ---

std::string DebugHelper::logRootPath() {
    LoggerState& s = State();
    std::string folder;
    {
        std::lock_guard lock(s.rootLock);
        if (s.cachedLogRootPath.empty()) {
            const std::string root = engine::Application::persistentDataPath();
            if (root.empty()) {
                // No persistent root configured: refuse rather than write under "/Log/".
                return {};
            }
            s.cachedLogRootPath = root + "/Log/";
        }
        folder = s.cachedLogRootPath;
    }
    std::error_code ec;
    // Only the path is cached. The folder is made on each call, so one deleted while the program
    // runs comes back, and the path is returned even on failure, which is why callers test the
    // folder themselves.
    fs::create_directories(folder, ec);
    if (ec) {
        // Reported outside the lock: the report is itself logged.
        ReportFileLogError("cannot make the log folder " + folder + ": " + ec.message());
    }
    return folder;
}

std::string DebugHelper::FallbackLogPath() {
    return engine::Application::dataPath() + "/../vantu_debug.txt";
}

void DebugHelper::BeginLogs() {
    LoggerState& s = State();
    // Held over the whole switch from one file to the next. CloseLogs and OpenLoger take the same
    // lock again on this thread, so it has to be recursive.
    std::lock_guard lock(NormalLog().Lock());
    // Expired files go first, so they do not count towards the size limit applied next. The limit
    // is kept in KiB and passed on in bytes.
    ClearLogs(kKeepMinutes);
    PruneLogFolder(MaxLogFolderKiB() * 1024);
    // Sets the mode to None, so the early returns below leave file logging off.
    CloseLogs();
    if (s.basePath.empty()) {
        const std::string folder = logRootPath();
        if (folder.empty()) {
            engine::Debug::LogWarning("file logging needs a persistent data path");
            return;
        }
        std::error_code ec;
        if (!fs::is_directory(folder, ec)) {
            // Why was reported when the folder could not be made; nothing would reach a file.
            return;
        }
        s.basePath = folder + "/" + RunStamp(Now()) + "_normal.log";
    }
    // Must be set by the time the first line goes to the new target, since that is when the name
    // is claimed.
    NormalLog().set_Reserve(&ReserveRunFile);
    OpenLoger(SLogCategory::Normal, s.basePath + "_" + std::to_string(s.logCnt));
    s.logMode = kModeCustom;
    ++s.logCnt;
}

// The base path and number are kept, so the next BeginLogs continues the same run with a new file.
void DebugHelper::CloseLogs() {
    std::lock_guard lock(NormalLog().Lock());
    State().logMode = kModeNone;
    CloseLoger(SLogCategory::Normal);
}

void DebugHelper::ClearLogs(int passedMinutes) {
    const std::string folder = logRootPath();
    std::error_code ec;
    // A log folder that is missing, or is a link to somewhere else, is left alone.
    if (folder.empty() || !fs::is_directory(fs::symlink_status(fs::path(folder).parent_path(), ec))) {
        return;
    }
    const auto now = Now();
    fs::directory_iterator it(folder, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, so that trouble with one file skips that file and does not end the
        // loop.
        std::error_code fileEc;
        const fs::path& path = it->path();
        if (!IsRunLogFileName(path.filename().string()) || !fs::is_regular_file(fs::symlink_status(path, fileEc))) {
            continue;
        }
        const auto written = fs::last_write_time(path, fileEc);
        if (fileEc) {
            continue;
        }
        // File times use a clock whose epoch may differ from the system clock's, so they are
        // converted before subtracting.
        const auto writtenAt = std::chrono::file_clock::to_sys(written);
        const auto minutes = std::chrono::duration<double, std::ratio<60>>(now - writtenAt).count();
        // Fractions count: with a limit of 10, a file 10.5 minutes old is removed. A file dated in
        // the future has a negative age and stays under a limit of 0 or more.
        if (minutes > passedMinutes) {
            fs::remove(path, fileEc);
        }
    }
}

std::int64_t DebugHelper::MaxLogFolderKiB() {
    return State().maxLogFolderKiB.load();
}

void DebugHelper::set_MaxLogFolderKiB(std::int64_t value) {
    State().maxLogFolderKiB.store(std::max<std::int64_t>(value, 1));
}

void DebugHelper::PruneLogFolder(std::int64_t maxBytes) {
    const std::string folder = logRootPath();
    std::error_code ec;
    if (folder.empty() || !fs::is_directory(fs::symlink_status(fs::path(folder).parent_path(), ec))) {
        return;
    }
    struct LogFile {
        fs::path path;
        fs::file_time_type written;
        std::uintmax_t size;
    };
    std::vector<LogFile> files;
    std::uintmax_t total = 0;
    fs::directory_iterator it(folder, ec);
    for (const fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        std::error_code fileEc;
        const fs::path& path = it->path();
        if (!IsRunLogFileName(path.filename().string()) || !fs::is_regular_file(fs::symlink_status(path, fileEc))) {
            continue;
        }
        const auto written = fs::last_write_time(path, fileEc);
        // The size is read only when the time could be read, as a successful call would clear the
        // earlier error.
        const auto size = fileEc ? 0 : fs::file_size(path, fileEc);
        if (fileEc) {
            continue;
        }
        files.push_back({path, written, size});
        total += size;
    }
    // A negative limit becomes 0 first, because the cast would turn it into a huge one and nothing
    // would be removed.
    const auto limit = static_cast<std::uintmax_t>(std::max<std::int64_t>(maxBytes, 0));
    if (total <= limit) {
        return;
    }
    // Oldest first; among files written in the same tick, the lower number of the same run.
    std::sort(files.begin(), files.end(), [](const LogFile& a, const LogFile& b) {
        if (a.written != b.written) {
            return a.written < b.written;
        }
        // The shorter path goes first, so "_9" comes before "_10", which plain text order would
        // reverse.
        return a.path.string().size() != b.path.string().size() ? a.path.string().size() < b.path.string().size()
                                                                : a.path < b.path;
    });
    // With a limit of 100 and files of 60, 50 and 40 bytes, removing the oldest brings the total
    // from 150 to 90 and the loop stops.
    for (const LogFile& file : files) {
        if (total <= limit) {
            break;
        }
        std::error_code fileEc;
        // Only a completed removal lowers the total, so a file that cannot be deleted makes the
        // loop go on to the next.
        if (fs::remove(file.path, fileEc)) {
            total -= file.size;
        }
    }
}

std::string DebugHelper::FileLogError() {
    LoggerState& s = State();
    std::lock_guard lock(s.fileErrorLock);
    return s.fileError;
}

void DebugHelper::ReportFileLogError(const std::string& what) {
    LoggerState& s = State();
    {
        std::lock_guard lock(s.fileErrorLock);
        if (!s.fileError.empty()) {
            return;
        }
        s.fileError = what;
    }
    // Sent after the lock is released, because the hook may try to write this report to the file
    // and fail again. That inner call finds fileError set and returns, which ends the recursion.
    engine::Debug::LogError(what + "; further failures of file logging are not reported");
}

void DebugHelper::OpenLoger(SLogCategory logType, const std::string& logFile) {
    SLogObj* log = GetLoger(logType);
    if (log == nullptr) {
        return;
    }
    std::lock_guard lock(log->Lock());
    log->Close();
    log->set_TargetPath(logFile);
}

void DebugHelper::CloseLoger(SLogCategory logType) {
    SLogObj* log = GetLoger(logType);
    if (log == nullptr) {
        return;
    }
    std::lock_guard lock(log->Lock());
    log->Close();
    log->set_TargetPath({});
}

SLogObj* DebugHelper::GetLoger(SLogCategory logType) {
    const int index = static_cast<int>(logType);
    // Max is the number of categories and so the array size, not a valid index.
    if (index < 0 || index >= static_cast<int>(SLogCategory::Max)) {
        return nullptr;
    }
    return &State().logers[index];
}

std::string DebugHelper::GetLogerPath(SLogCategory logType) {
    SLogObj* log = GetLoger(logType);
    return log != nullptr ? log->LastTargetPath() : std::string();
}

void DebugHelper::LogInternal(SLogCategory logType, std::string_view logmsg) {
    if (!enableLog()) {
        return;
    }
    SLogObj* log = GetLoger(logType);
    if (log == nullptr) {
        return;
    }
    // Mode and rotation are decided under the log object's lock, so that no line is
    // dropped while another thread is between closing one file and opening the next.
    std::lock_guard lock(log->Lock());
    if (logMode() != kModeCustom) {
        return;
    }
    // The size is tested before writing, so the line that crosses the limit stays in the old file
    // and the next one starts a new file.
    if (log->WrittenSizeKiB() > kRotateAboveKiB) {
        CloseLogs();
        BeginLogs();
    }
    // The time is taken under the lock, so lines are stamped in the order in which they are
    // written.
    log->Log(StampLine(Now(), logmsg));
}

void DebugHelper::AddLoggerWnd(const std::shared_ptr<ILoggerWnd>& logger) {
    if (!logger) {
        return;
    }
    LoggerState& s = State();
    std::lock_guard lock(s.wndLock);
    for (const auto& w : s.loggerWnds) {
        // The list holds weak pointers and does not keep a window alive. An expired entry yields
        // null, which cannot equal the non-null logger.
        if (w.lock() == logger) {
            return;
        }
    }
    s.loggerWnds.push_back(logger);
    s.hasLoggerWnds = true;
}

void DebugHelper::OnEngineLog(engine::LogType type, std::string_view condition, std::string_view stackTrace) {
    // The flag belongs to the thread, so messages from other threads are still recorded while this
    // one reports its failure.
    if (t_reportingHookError) {
        return;
    }
    const bool keep = PassesLevel(type, LogLevel());
    PruneLoggerWnds();
    if (!keep) {
        return;
    }
    try {
        if (type == engine::LogType::Exception) {
            LogInternal(SLogCategory::Normal, ExceptionText(condition, stackTrace));
        } else {
            LogInternal(SLogCategory::Normal, condition);
        }
    } catch (const std::exception& ex) {
        // LogException below calls this hook again on the same thread; without the flag, a lasting
        // failure would recurse.
        t_reportingHookError = true;
        engine::Debug::LogException(ex.what());
        t_reportingHookError = false;
    } catch (...) {
        t_reportingHookError = true;
        engine::Debug::LogException("unknown error in the log hook");
        t_reportingHookError = false;
    }
}

// --- component callbacks ---

void DebugHelper::Awake() {
    LoggerState& s = State();
    // The assertion only records the case: the component that woke last still becomes the
    // instance, while the hook already installed is kept.
    Assert(s.instance == nullptr, "a second DebugHelper woke while one exists");
    s.instance = this;
    NormalLog().Reset();
    if (s.hookId == 0) {
        s.hookId = engine::Debug::AddLogHook(&DebugHelper::OnEngineLog);
    }
}

void DebugHelper::Update() {
    NormalLog().Flush();
}

void DebugHelper::OnDestroy() {
    LoggerState& s = State();
    NormalLog().Close();
    BackgroundWorker::DestroyInstance();
    // A component that has been replaced by a newer one leaves the hook and the instance in place
    // for it.
    if (s.instance == this || s.instance == nullptr) {
        if (s.hookId != 0) {
            engine::Debug::RemoveLogHook(s.hookId);
            s.hookId = 0;
        }
        s.instance.reset();
    }
}

} // namespace rpg
