// Display states of skills for the battle screens: the skill an actor casts first, and a
// skill's cooldown.
#pragma once

#include <cstdint>
#include <string>

namespace rpg {

// The payload of event 1016 (EID_Refresh_Skill). Shared by reference (std::shared_ptr).
class CastSkillData {
public:
    std::int64_t actorId = 0;
    std::int32_t teamSide = 0;
    bool isBoss = false;
    std::int32_t skillId = 0;
    std::string skillIcon;
    float cdTime = 0.0f;
    bool IsForbidden = false;
    bool IsEnhance = false;
    bool IsCasting = false;
};

// The payload of event 329 (EID_REFRESH_SKILL_CD): remaining and total cooldown.
class SkillCDParam {
public:
    std::int32_t actorId = 0;
    bool isBoss = false;
    float leftCD = 0.0f;
    float totalCD = 0.0f;
};

} // namespace rpg
