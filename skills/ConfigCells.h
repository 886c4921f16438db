// Cell readers shared by the skill, buff, function and mark rows: a cell that is absent or not
// a number reads as the fallback; the whole cell text must be the number.
#pragma once

#include "foundation/ConfigMgr.h"
#include "foundation/ConfigTable.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace rpg::internal {

// The row, or nothing; nothing also while no configuration manager exists.
[[nodiscard]] inline std::optional<ConfigRow> ConfigLine(std::int32_t id, std::string_view table) {
    if (!ConfigMgr::HasInstance()) {
        return std::nullopt;
    }
    return ConfigMgr::Instance().getLine(id, table);
}

[[nodiscard]] inline std::int32_t IntCell(const ConfigRow& row, std::string_view key, std::int32_t fallback = 0) {
    const std::optional<std::string_view> cell = row.TryGetValue(key);
    return cell ? ParseConfigInt(*cell).value_or(fallback) : fallback;
}

[[nodiscard]] inline float FloatCell(const ConfigRow& row, std::string_view key, float fallback = 0.0f) {
    const std::optional<std::string_view> cell = row.TryGetValue(key);
    return cell ? ParseConfigFloat(*cell).value_or(fallback) : fallback;
}

[[nodiscard]] inline std::string TextCell(const ConfigRow& row, std::string_view key) {
    const std::optional<std::string_view> cell = row.TryGetValue(key);
    return cell ? std::string(*cell) : std::string();
}

} // namespace rpg::internal
