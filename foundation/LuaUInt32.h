// Unsigned 32-bit numbers between Lua (whose numbers are doubles) and the host, as 4 bytes.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace rpg {

class LuaUInt32 {
public:
    // Every "#" removed, the rest read as a decimal unsigned 32-bit number (0 when it does not
    // read as one), written to the engine's information log, and returned least significant
    // byte first.
    [[nodiscard]] static std::array<std::uint8_t, 4> FromString(std::string_view str);
    // The first 4 bytes, least significant first; fewer than 4 bytes are logged and give 0.
    [[nodiscard]] static std::uint32_t BytesToUInt32(std::span<const std::uint8_t> v);
};

} // namespace rpg
