// One skill entry of an actor as Lua and the server give it: id, level and trigger rate.
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <cstdint>

namespace rpg {

// A value record; zero when made without arguments.
struct SkillParam {
    std::int32_t skillId = 0;
    std::int32_t skillLv = 0;
    std::int32_t skillRate = 0; // trigger rate in percent

    SkillParam() = default;
    // The rate is 100.
    SkillParam(std::int32_t id, std::int32_t lv) : skillId(id), skillLv(lv), skillRate(100) {}
    SkillParam(std::int32_t id, std::int32_t lv, std::int32_t rate) : skillId(id), skillLv(lv), skillRate(rate) {}

    // From the JSON form [skillId, skillLv, skillRate]; a shorter array or another element kind
    // gives nothing.
    [[nodiscard]] static bool FromJson(const nlohmann::json& json, SkillParam& out);
    [[nodiscard]] nlohmann::json ToJson() const;

    friend bool operator==(const SkillParam&, const SkillParam&) = default;
};

} // namespace rpg
