// Standard-alphabet, padded base64 through OpenSSL, for key texts and RSA bodies.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace rpg::internal {

// One line, no line breaks.
[[nodiscard]] std::string Base64Encode(std::span<const std::uint8_t> bytes);
// Spaces, tabs, CR and LF are skipped; anything else outside the alphabet, a length that is not
// a multiple of four or misplaced padding gives nothing.
[[nodiscard]] std::optional<std::vector<std::uint8_t>> Base64Decode(std::string_view text);

} // namespace rpg::internal
