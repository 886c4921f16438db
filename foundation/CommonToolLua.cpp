// CommonTool as Lua sees it: every operation, and instances that hold nothing.
//
//     local url = CommonTool.SafeCombineUrl(root, "assetversionlist.bytes")
//     local md5 = CommonTool.GetFileContentMD5(path)
#include "app/FirstPkgAsset.h"
#include "foundation/CommonTool.h"
#include "foundation/LuaRegistrations.h"
#include "platform/lua/Class.h"

#include <optional>
#include <string>

namespace rpg {

// Everything is bound as a static, so scripts call the operations on the class itself and need no
// instance.
void RegisterCommonToolLua(luabind::State& state) {
    // Registered along with CommonTool because LoadFirstPkgAssetFromJson returns this type to
    // scripts.
    luabind::Class<FirstPkgAsset>(state, "FirstPkgAsset").Field("pkgResList", &FirstPkgAsset::pkgResList);

    // ComputeMD5 and SafeCombineUrl go through lambdas with owning strings, since their C++
    // parameters are string views.
    luabind::Class<CommonTool>(state, "CommonTool")
        .Constructor<>()
        .Static("GetClientIp", &CommonTool::GetClientIp)
        .Static("GetPublicIP", &CommonTool::GetPublicIP)
        .Static("GetLocalIP", &CommonTool::GetLocalIP)
        .Static("GetLocalIPByInterface", &CommonTool::GetLocalIPByInterface)
        .Static("ComputeMD5", [](const std::string& value) { return CommonTool::ComputeMD5(value); })
        .Static("GetFileContentMD5", &CommonTool::GetFileContentMD5)
        .Static("SafeCombineUrl",
                [](const std::optional<std::string>& baseUrl, const std::optional<std::string>& relativePath) {
                    // The views made here point into the two arguments and need to last only for
                    // this call; an empty optional arrives as nullopt, distinct from an empty
                    // text.
                    return CommonTool::SafeCombineUrl(baseUrl, relativePath);
                })
        .Static("LoadFirstPkgAssetFromJson", &CommonTool::LoadFirstPkgAssetFromJson);
}

} // namespace rpg
