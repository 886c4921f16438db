#include "actors/SkillParam.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace rpg {

bool SkillParam::FromJson(const nlohmann::json& json, SkillParam& out) {
    if (!json.is_array() || json.size() < 3) {
        return false;
    }
    std::int32_t values[3] = {};
    for (std::size_t i = 0; i < 3; ++i) {
        const nlohmann::json& element = json[i];
        if (!element.is_number_integer()) {
            return false;
        }
        const std::int64_t v =
            element.is_number_unsigned() && element.get<std::uint64_t>() > static_cast<std::uint64_t>(INT32_MAX)
                ? std::int64_t{INT32_MAX} + 1
                : element.get<std::int64_t>();
        if (v < INT32_MIN || v > INT32_MAX) {
            return false;
        }
        values[i] = static_cast<std::int32_t>(v);
    }
    out = SkillParam(values[0], values[1], values[2]);
    return true;
}

nlohmann::json SkillParam::ToJson() const {
    return nlohmann::json::array({skillId, skillLv, skillRate});
}

} // namespace rpg
