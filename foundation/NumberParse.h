// Lenient reading of numbers from table cells, attributes and server texts.
//
// The rules of the content's number texts: white space (tab to carriage return, and space)
// may surround the number and a leading sign is allowed. Integers are plain decimal digits
// and must fit their type. Floating-point texts may also have a decimal point, an exponent
// and "," group separators in the integer digits, and may name "Infinity" or "NaN";
// a value beyond the type's range reads as an infinity. Nothing else reads as a number.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace rpg {

[[nodiscard]] std::optional<std::int32_t> ParseInt32(std::string_view text) noexcept;
[[nodiscard]] std::optional<std::int64_t> ParseInt64(std::string_view text) noexcept;
// A "-" is allowed only before a zero value.
[[nodiscard]] std::optional<std::uint32_t> ParseUInt32(std::string_view text) noexcept;
[[nodiscard]] std::optional<std::uint64_t> ParseUInt64(std::string_view text) noexcept;
[[nodiscard]] std::optional<float> ParseFloat(std::string_view text) noexcept;
[[nodiscard]] std::optional<double> ParseDouble(std::string_view text) noexcept;

} // namespace rpg
