// Readers of single JSON values that come from outside (battle records, Lua, the server): each
// checks the value's kind and range and reports a mismatch instead of throwing.
#pragma once

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>
#include <string>

namespace rpg::internal {

// An integer (not a float, not a text) that fits 64 signed bits.
[[nodiscard]] inline bool JsonInt64(const nlohmann::json& value, std::int64_t& out) noexcept {
    if (value.is_number_unsigned()) {
        const std::uint64_t u = value.get<std::uint64_t>();
        if (u > static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max())) {
            return false;
        }
        out = static_cast<std::int64_t>(u);
        return true;
    }
    if (!value.is_number_integer()) {
        return false;
    }
    out = value.get<std::int64_t>();
    return true;
}

// An integer that fits 32 signed bits.
[[nodiscard]] inline bool JsonInt32(const nlohmann::json& value, std::int32_t& out) noexcept {
    std::int64_t wide = 0;
    if (!JsonInt64(value, wide) || wide < std::numeric_limits<std::int32_t>::min() ||
        wide > std::numeric_limits<std::int32_t>::max()) {
        return false;
    }
    out = static_cast<std::int32_t>(wide);
    return true;
}

[[nodiscard]] inline bool JsonText(const nlohmann::json& value, std::string& out) {
    if (!value.is_string()) {
        return false;
    }
    out = value.get_ref<const std::string&>();
    return true;
}

// An array of at least `count` elements.
[[nodiscard]] inline bool JsonArrayOf(const nlohmann::json& value, std::size_t count) noexcept {
    return value.is_array() && value.size() >= count;
}

} // namespace rpg::internal
