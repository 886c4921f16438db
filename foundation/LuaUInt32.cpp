/*
 * Converts a decimal text to four bytes, and four bytes to a number, by shifts, so the byte order
 * does not depend on the processor.
 */
#include "foundation/LuaUInt32.h"

#include "foundation/DebugHelper.h"
#include "foundation/NumberParse.h"

#include "platform/engine/Log.h"

#include <string>

namespace rpg {

std::array<std::uint8_t, 4> LuaUInt32::FromString(std::string_view str) {
    std::string digits;
    digits.reserve(str.size());
    for (char c : str) {
        if (c != '#') {
            digits += c;
        }
    }
    // A text above 4294967295 does not parse either, so it gives the same four zero bytes as "#0".
    const std::uint32_t value = ParseUInt32(digits).value_or(0);
    engine::Debug::Log(std::to_string(value));
    return {static_cast<std::uint8_t>(value), static_cast<std::uint8_t>(value >> 8),
            static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 24)};
}

std::uint32_t LuaUInt32::BytesToUInt32(std::span<const std::uint8_t> v) {
    if (v.size() < 4) {
        DebugHelper::LogError("BytesToUInt32: {0} bytes, 4 needed", v.size());
        return 0;
    }
    // Widening before the shift keeps v[3] << 24 out of signed int. Bytes 1, 2, 0, 0 give 1 + 512
    // = 513.
    return static_cast<std::uint32_t>(v[0]) | static_cast<std::uint32_t>(v[1]) << 8 |
           static_cast<std::uint32_t>(v[2]) << 16 | static_cast<std::uint32_t>(v[3]) << 24;
}

} // namespace rpg
