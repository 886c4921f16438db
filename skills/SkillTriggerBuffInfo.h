// A buff that a battle occurrence triggers for a skill: trigger type, buff id and chance.
#pragma once

#include <cstdint>

namespace rpg {

struct SkillTriggerBuffInfo {
    std::int32_t type = 0; // a BuffTriggerType value
    std::int32_t buffId = 0;
    float ratio = 0.0f; // probability 0 to 1

    SkillTriggerBuffInfo() = default;
    SkillTriggerBuffInfo(std::int32_t type_, std::int32_t buffId_, float ratio_)
        : type(type_), buffId(buffId_), ratio(ratio_) {}

    friend bool operator==(const SkillTriggerBuffInfo&, const SkillTriggerBuffInfo&) = default;
};

} // namespace rpg
