// The path helpers as Lua sees them.
//
//     local files = FileUtils.TraverseAllFiles(dir, "*", ".lua.txt")
//     local ok, parent = FileUtils.ExtractParent("Assets/Content/a.prefab")   -- true, "Assets/Content"
#include "foundation/LuaRegistrations.h"
#include "foundation/FileUtils.h"
#include "platform/lua/Class.h"

#include <optional>
#include <string>
#include <tuple>

namespace rpg {
namespace {

// Turns the out parameter into a second return value. "/a" gives true with an empty string, while
// "a" gives false with no value, so a script can tell an empty parent from none.
std::tuple<bool, std::optional<std::string>> Parent(const std::string& path) {
    std::string dir;
    if (!FileUtils::ExtractParent(path, dir)) {
        return {false, std::nullopt};
    }
    return {true, dir};
}

} // namespace

// Binds the functions under the Lua name "FileUtils". The lambdas take std::string arguments and
// pass them on as views, which stay valid for the whole call; the results own their text.
// ExtractParent is bound with one and with two parameters, both leading to Parent, and the second
// argument is ignored.
void RegisterFileUtilsLua(luabind::State& state) {
    luabind::Class<FileUtils>(state, "FileUtils")
        .Static("TraverseFiles",
                [](const std::string& dir, const std::string& filter, const std::string& option) {
                    // An empty option string turns the extension filter off.
                    return FileUtils::TraverseFiles(dir, filter, option);
                })
        .Static("TraverseAllFiles",
                [](const std::string& dir, const std::string& filter, const std::string& option) {
                    return FileUtils::TraverseAllFiles(dir, filter, option);
                })
        .Static("ExtractAssetRelativePath", [](const std::string& p) { return FileUtils::ExtractAssetRelativePath(p); })
        .Static("RemoveExtension", [](const std::string& p) { return FileUtils::RemoveExtension(p); })
        .Static("HasExtension", [](const std::string& p) { return FileUtils::HasExtension(p); })
        .Static("ExtractPureName", [](const std::string& p) { return FileUtils::ExtractPureName(p); })
        // The out value as a second result; a placeholder for it may be passed or left out.
        .Static("ExtractParent", [](const std::string& path) { return Parent(path); })
        .Static("ExtractParent",
                [](const std::string& path, const std::optional<std::string>&) { return Parent(path); })
        .Static("RemoveParent", [](const std::string& parent,
                                   const std::string& path) { return FileUtils::RemoveParent(parent, path); })
        .Static("ClearPersitentResource", &FileUtils::ClearPersitentResource);
}

} // namespace rpg
