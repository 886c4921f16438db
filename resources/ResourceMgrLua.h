// Lua functions as the resource cache's callbacks, in both forms. A failed Lua call is logged
// with its traceback by the binding and does not disturb the cache.
#pragma once

#include "resources/ResourceKinds.h"
#include "resources/ResourceLoad.h"

#include "platform/lua/LuaFunction.h"

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rpg {

namespace internal {
// What Lua receives for a result: the asset or nil; a list as an array, and nothing
// (an empty list) as nil.
template <class T> auto LuaResultOf(const T& result) {
    if constexpr (ResultKind<T>::kList) {
        return result.empty() ? std::optional<T>() : std::optional<T>(result);
    } else {
        return result;
    }
}
} // namespace internal

// fn(result, assetPath, assetNames).
template <class T> [[nodiscard]] ResourceLoadCallback<T> LoadCallbackFromLua(luabind::LuaFunction fn) {
    if (!fn.IsValid()) {
        return {};
    }
    return [fn = std::move(fn)](const T& result, const std::string& assetPath, const std::vector<std::string>& names) {
        (void)fn.Call(internal::LuaResultOf(result), assetPath, names);
    };
}

// fn(result, seqId, assetPath, userDatas, assetNames): the Lua table of user data comes back
// as the same table.
template <class T>
[[nodiscard]] ResourceLoadCallbackWithSeqId<T> LoadCallbackWithSeqIdFromLua(luabind::LuaFunction fn,
                                                                            luabind::LuaTable userDatas) {
    if (!fn.IsValid()) {
        return {};
    }
    return [fn = std::move(fn), userDatas = std::move(userDatas)](const T& result, std::int64_t seqId,
                                                                  const std::string& assetPath, const UserDatas&,
                                                                  const std::vector<std::string>& names) {
        (void)fn.Call(internal::LuaResultOf(result), seqId, assetPath, userDatas, names);
    };
}

} // namespace rpg
