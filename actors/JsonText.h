// The text of a JSON value handed to Lua: compact, with bytes that are not UTF-8 replaced rather
// than raising (texts inside records may come from anywhere).
#pragma once

#include <nlohmann/json.hpp>

#include <string>

namespace rpg::internal {

[[nodiscard]] inline std::string JsonToText(const nlohmann::json& json) {
    return json.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

[[nodiscard]] inline std::string JsonToText(const nlohmann::ordered_json& json) {
    return json.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);
}

} // namespace rpg::internal
