// Reading JSON that comes from outside (configuration, scenes, prefabs, manifests, stored
// preferences, plans): every reader parses through here.
//
// The parse never throws and never recurses: it builds the document itself from the parser's
// events, refuses nesting deeper than a cap, and reports a failure as
//   "<label>: line L, column C, at \"screen.dpi\": number out of range: 1e999"
// naming the file (the label), the place and the key. A number that does not fit a double
// (1e999) is such a failure, not an abort.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

namespace engine {

// Deep enough for any file a person or a tool writes; shallow enough that every reader may
// walk a document recursively.
inline constexpr std::size_t kJsonMaxDepth = 256;

[[nodiscard]] std::optional<nlohmann::json> ParseJsonText(std::string_view text, std::string_view label,
                                                          std::string* error,
                                                          std::size_t maxDepth = kJsonMaxDepth) noexcept;

// The readable part of a JSON library exception (its "[json.exception...]" tag left out).
[[nodiscard]] std::string JsonExceptionText(const std::exception& e);

// An integer value that fits 64 signed bits; nothing for any other value, an unsigned integer
// above INT64_MAX included.
[[nodiscard]] std::optional<std::int64_t> JsonInteger(const nlohmann::json& value) noexcept;
// A finite number of any JSON number kind; nothing for anything else.
[[nodiscard]] std::optional<double> JsonNumber(const nlohmann::json& value) noexcept;

} // namespace engine
