/*
 * Converts a skill entry to and from a JSON array of three integers; both directions must keep the
 * order id, level, rate.
 */
#include "actors/SkillParam.h"

#include "actors/JsonRead.h"

#include <nlohmann/json.hpp>

#include <cstdint>

namespace rpg {

bool SkillParam::FromJson(const nlohmann::json& json, SkillParam& out) {
    std::int32_t values[3] = {};
    if (!internal::JsonArrayOf(json, 3)) {
        return false;
    }
    for (std::size_t i = 0; i < 3; ++i) {
        if (!internal::JsonInt32(json[i], values[i])) {
            return false;
        }
    }
    // Assigned after all three elements have been read, so a failed conversion leaves out as it
    // was.
    out = SkillParam(values[0], values[1], values[2]);
    return true;
}

nlohmann::json SkillParam::ToJson() const {
    return nlohmann::json::array({skillId, skillLv, skillRate});
}

} // namespace rpg
