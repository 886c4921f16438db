// Big-endian and variable-length integers and strings on byte streams.
//
// Readers return false on a short or malformed stream (nothing is guessed); the stream's read
// position is then unspecified.
#pragma once

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>

namespace rpg {

class SerializeUtil {
public:
    // 4 bytes, big-endian.
    static void WriteInteger(std::ostream& stream, std::int32_t value);
    [[nodiscard]] static bool ReadInteger(std::istream& stream, std::int32_t& value);
    // The float's 4 bytes, big-endian.
    static void WriteFloat(std::ostream& stream, float value);
    [[nodiscard]] static bool ReadFloat(std::istream& stream, float& value);
    // 1 to 5 bytes, 7 bits each, lowest group first, the high bit set when another byte follows.
    // Nothing on a missing stream.
    static void WriteVariant(std::ostream* stream, std::uint32_t value);
    // False for more than 5 bytes or a value beyond 32 bits.
    [[nodiscard]] static bool ReadVariant(std::istream& stream, std::uint32_t& value);
    // A missing text writes the variant 0; otherwise the variant (length + 1) and the UTF-8 bytes.
    static void WriteString(std::ostream& stream, std::optional<std::string_view> text);
    // Variant 0 gives no text, 1 the empty text, n the next n - 1 bytes.
    [[nodiscard]] static bool ReadString(std::istream& stream, std::optional<std::string>& text);
    // Reads length bytes into buffer from offset; false at the end of the stream or for a range
    // outside the buffer.
    [[nodiscard]] static bool ReadFully(std::istream& stream, std::span<std::uint8_t> buffer, int offset, int length);
};

} // namespace rpg
