// The logger as Lua sees it.
//
//     DebugHelper.LogLevel = 2
//     DebugHelper.Log("loaded {0} rows in {1:F2} s", n, seconds)    -- any number of arguments
//     DebugHelper.Log(n)                                             -- any value, by its text form
//     DebugHelper.Assert(row, "bad row {0}", id)                   -- fails for nil and false
//     DebugHelper.OpenLoger(0, "lua_trace.log")                    -- a file in the log folder
//
// File names from Lua are joined under the log folder: Lua cannot point the logger elsewhere.
#include "foundation/LuaRegistrations.h"
#include "foundation/DebugHelper.h"
#include "foundation/FileSystem.h"
#include "foundation/LuaFormatArg.h"
#include "foundation/SLogObj.h"
#include "platform/lua/Class.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace rpg {
namespace {

using FormattedLog = void (*)(std::string_view, std::span<const FormatArg>);
using LuaLogArgs = luabind::Varargs<LuaLogArg>;

// A message that is not a text (a number, a boolean, nil, a table) is logged as its text form,
// and arguments after it are not applied.
std::string MessageText(const LuaLogArg& message) {
    if (message.kind == FormatArg::Kind::Text) {
        return message.text;
    }
    const FormatArg arg = message.Format();
    return StringFormat::FormatArgs("{0}", std::span<const FormatArg>(&arg, 1)).text;
}

std::vector<FormatArg> FormatArgs(const LuaLogArgs& args, std::size_t from) {
    std::vector<FormatArg> list;
    list.reserve(args.size() > from ? args.size() - from : 0);
    for (std::size_t i = from; i < args.size(); ++i) {
        list.push_back(args[i].Format());
    }
    return list;
}

// fn(message, ...): any number of format arguments.
struct LogWithArgs {
    FormattedLog fn;
    void operator()(const LuaLogArg& message, const LuaLogArgs& args) const {
        if (message.kind != FormatArg::Kind::Text || args.empty()) {
            fn(MessageText(message), {});
            return;
        }
        const std::vector<FormatArg> list = FormatArgs(args, 0);
        fn(message.text, std::span<const FormatArg>(list));
    }
};

// Lua's truthiness: only nil and false fail.
bool Holds(const LuaLogArg& condition) {
    return condition.kind == FormatArg::Kind::Bool ? condition.boolean : condition.kind != FormatArg::Kind::Null;
}

// Assert(condition [, format, ...]) with any value as the condition.
void AssertWithArgs(const LuaLogArg& condition, const LuaLogArgs& rest) {
    if (Holds(condition)) {
        return;
    }
    if (rest.empty()) {
        DebugHelper::Assert(false);
        return;
    }
    if (rest[0].kind != FormatArg::Kind::Text) {
        DebugHelper::Assert(false, MessageText(rest[0]), {});
        return;
    }
    const std::vector<FormatArg> list = FormatArgs(rest, 1);
    DebugHelper::Assert(false, rest[0].text, std::span<const FormatArg>(list));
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
        .Static("Log", LogWithArgs{[](std::string_view m, std::span<const FormatArg> a) { DebugHelper::Log(m, a); }})
        .Static("LogWarning",
                LogWithArgs{[](std::string_view m, std::span<const FormatArg> a) { DebugHelper::LogWarning(m, a); }})
        .Static("LogError",
                LogWithArgs{[](std::string_view m, std::span<const FormatArg> a) { DebugHelper::LogError(m, a); }})
        .Static("LogException", [](const std::string& message) { DebugHelper::LogException(message); })
        .Static("LogException",
                [](const std::string& message, const std::string& stack) { DebugHelper::LogException(message, stack); })
        .Static("Assert", &AssertWithArgs)
        .Static("EditorAssert", &AssertWithArgs);
}

} // namespace rpg
