// Unsigned 32-bit numbers for Lua as 4-byte strings, least significant byte first.
//
//     local bytes = LuaUInt32.FromString("#4294967295")   -- "\255\255\255\255"
//     local n = LuaUInt32.BytesToUInt32(bytes)
#include "foundation/LuaRegistrations.h"
#include "foundation/LuaUInt32.h"
#include "platform/lua/Class.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rpg {

void RegisterLuaUInt32Lua(luabind::State& state) {
    luabind::Class<LuaUInt32>(state, "LuaUInt32")
        .Constructor<>()
        .Static("FromString",
                [](const std::string& str) {
                    const auto bytes = LuaUInt32::FromString(str);
                    return std::vector<std::uint8_t>(bytes.begin(), bytes.end());
                })
        .Static("BytesToUInt32", [](const std::vector<std::uint8_t>& v) { return LuaUInt32::BytesToUInt32(v); });
}

} // namespace rpg
