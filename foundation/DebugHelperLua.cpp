// The logger as Lua sees it.
//
//     DebugHelper.LogLevel = 2
//     DebugHelper.Log("loaded {0} rows in {1:F2} s", n, seconds)    -- up to eight arguments
//     DebugHelper.Log(n)                                             -- any value, by its text form
//     DebugHelper.Assert(ok, "bad row {0}", id)
//     DebugHelper.OpenLoger(0, "lua_trace.log")                    -- a file in the log folder
//
// File names from Lua are joined under the log folder: Lua cannot point the logger elsewhere.
#include "foundation/LuaRegistrations.h"
#include "foundation/DebugHelper.h"
#include "foundation/FileSystem.h"
#include "foundation/LuaFormatArg.h"
#include "foundation/SLogObj.h"
#include "platform/lua/Class.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

namespace rpg {
namespace {

constexpr std::size_t kMaxLuaLogArgs = 8;

using FormattedLog = void (*)(std::string_view, std::span<const FormatArg>);

// A message that is not a text (a number, a boolean, nil, a table) is logged as its text form,
// and arguments after it are not applied.
std::string MessageText(const LuaLogArg& message) {
    if (message.kind == FormatArg::Kind::Text) {
        return message.text;
    }
    const FormatArg arg = message.Format();
    return StringFormat::FormatArgs("{0}", std::span<const FormatArg>(&arg, 1)).text;
}

// fn(message, a1, ..., aN) for one N.
template <class Seq> struct LogWithArgs;
template <std::size_t... I> struct LogWithArgs<std::index_sequence<I...>> {
    template <std::size_t> using Arg = const LuaLogArg&;
    FormattedLog fn;
    void operator()(const LuaLogArg& message, Arg<I>... args) const {
        if (message.kind != FormatArg::Kind::Text) {
            fn(MessageText(message), {});
            return;
        }
        const std::array<FormatArg, sizeof...(I)> list{args.Format()...};
        fn(message.text, std::span<const FormatArg>(list));
    }
};

template <class Seq> struct AssertWithArgs;
template <std::size_t... I> struct AssertWithArgs<std::index_sequence<I...>> {
    template <std::size_t> using Arg = const LuaLogArg&;
    void operator()(bool condition, const std::string& format, Arg<I>... args) const {
        if (condition) {
            return;
        }
        const std::array<FormatArg, sizeof...(I)> list{args.Format()...};
        DebugHelper::Assert(condition, format, std::span<const FormatArg>(list));
    }
};

template <std::size_t... N>
void AddLog(luabind::Class<DebugHelper>& cls, const char* name, FormattedLog fn, std::index_sequence<N...>) {
    (cls.Static(name, LogWithArgs<std::make_index_sequence<N + 1>>{fn}), ...);
}

template <std::size_t... N>
void AddAssert(luabind::Class<DebugHelper>& cls, const char* name, std::index_sequence<N...>) {
    (cls.Static(name, AssertWithArgs<std::make_index_sequence<N>>{}), ...);
}

// A log file named by Lua: a name inside the log folder, or a full path already inside it.
std::optional<std::string> LogFileInLogFolder(const std::string& logFile) {
    const std::string folder = DebugHelper::logRootPath();
    if (folder.empty()) {
        return std::nullopt;
    }
    std::string_view name = logFile;
    if (name.starts_with(folder)) {
        name.remove_prefix(folder.size());
    }
    while (name.starts_with('/') && logFile.starts_with(folder)) {
        name.remove_prefix(1);
    }
    return FileSystem::SafeJoin(folder, name);
}

SLogCategory Category(int logType) {
    return static_cast<SLogCategory>(logType);
}

// The log objects live as long as the process: Lua holds them without owning them.
std::shared_ptr<SLogObj> LogerHandle(int logType) {
    SLogObj* log = DebugHelper::GetLoger(Category(logType));
    return log != nullptr ? std::shared_ptr<SLogObj>(std::shared_ptr<void>(), log) : nullptr;
}

} // namespace

void RegisterDebugHelperLua(luabind::State& state) {
    luabind::Class<ILoggerWnd>(state, "ILoggerWnd");

    luabind::Class<SLogObj>(state, "SLogObj")
        .Property("TargetPath", &SLogObj::TargetPath)
        .Property("LastTargetPath", &SLogObj::LastTargetPath)
        .Method("Log", [](SLogObj& self, const std::string& line) { self.Log(line); })
        .Method("Flush", &SLogObj::Flush)
        .Method("Close", &SLogObj::Close)
        .Method("GetFileSize", &SLogObj::GetFileSize);

    luabind::Enum<int>(state, "LogLevel", {{"Error", 0}, {"Warning", 1}, {"Info", 2}});
    luabind::Enum<int>(state, "SLogTypeDef", {{"LogType_None", 0}, {"LogType_System", 1}, {"LogType_Custom", 2}});
    luabind::Enum<int>(state, "SLogCategory", {{"Normal", 0}, {"Max", 1}});

    luabind::Class<DebugHelper> cls(state, "DebugHelper");
    cls.Base<ComponentBase>()
        .StaticProperty("instance", &DebugHelper::instance,
                        [](engine::Ref<DebugHelper> value) { DebugHelper::set_instance(value); })
        .StaticProperty(
            "LogLevel", [] { return DebugHelper::LogLevel(); }, [](int value) { DebugHelper::set_LogLevel(value); })
        .StaticProperty("logMode", &DebugHelper::logMode, &DebugHelper::set_logMode)
        .StaticProperty("enableLog", &DebugHelper::enableLog, &DebugHelper::set_enableLog)
        .StaticProperty("logTag", &DebugHelper::logTag, [](const std::string& tag) { DebugHelper::set_logTag(tag); })
        .StaticProperty("logRootPath", &DebugHelper::logRootPath)
        .Static("AddLoggerWnd", [](const std::shared_ptr<ILoggerWnd>& logger) { DebugHelper::AddLoggerWnd(logger); })
        .Static("OpenLoger",
                [](int logType, const std::string& logFile) {
                    const auto path = LogFileInLogFolder(logFile);
                    if (!path) {
                        DebugHelper::LogError("OpenLoger: refused the log file {0}", logFile);
                        return;
                    }
                    DebugHelper::OpenLoger(Category(logType), *path);
                })
        .Static("CloseLoger", [](int logType) { DebugHelper::CloseLoger(Category(logType)); })
        .Static("BeginLogs", &DebugHelper::BeginLogs)
        .Static("CloseLogs", &DebugHelper::CloseLogs)
        .Static("ClearLogs", &DebugHelper::ClearLogs)
        .Static("GetLoger", &LogerHandle)
        .Static("GetLogerPath", [](int logType) { return DebugHelper::GetLogerPath(Category(logType)); })
        .Static("LogInternal",
                [](int logType, const std::string& message) { DebugHelper::LogInternal(Category(logType), message); })
        .Static("Log", [](const LuaLogArg& message) { DebugHelper::Log(MessageText(message)); })
        .Static("LogWarning", [](const LuaLogArg& message) { DebugHelper::LogWarning(MessageText(message)); })
        .Static("LogError", [](const LuaLogArg& message) { DebugHelper::LogError(MessageText(message)); })
        .Static("LogException", [](const std::string& message) { DebugHelper::LogException(message); })
        .Static("LogException",
                [](const std::string& message, const std::string& stack) { DebugHelper::LogException(message, stack); })
        .Static("Assert", [](bool condition) { DebugHelper::Assert(condition); });
    const auto counts = std::make_index_sequence<kMaxLuaLogArgs>{};
    AddLog(
        cls, "Log", [](std::string_view m, std::span<const FormatArg> a) { DebugHelper::Log(m, a); }, counts);
    AddLog(
        cls, "LogWarning", [](std::string_view m, std::span<const FormatArg> a) { DebugHelper::LogWarning(m, a); },
        counts);
    AddLog(
        cls, "LogError", [](std::string_view m, std::span<const FormatArg> a) { DebugHelper::LogError(m, a); }, counts);
    AddAssert(cls, "Assert", std::make_index_sequence<kMaxLuaLogArgs + 1>{});
    AddAssert(cls, "EditorAssert", std::make_index_sequence<kMaxLuaLogArgs + 1>{});
}

} // namespace rpg
