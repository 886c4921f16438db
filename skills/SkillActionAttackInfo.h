// The attack description of a hit-like frame event (sing, repeat cast, hit, bullet, delayed
// hurt, skill switch), built once from the event's parameters; and two records of the move and
// camera events that no operation fills.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class BaseSkill;
class SkillActionFrameEvent;

class SkillActionAttackInfo {
public:
    // Fills every field from the event's parameters; sizes and offsets are in hundredths,
    // times in milliseconds.
    void LoadFromFrameEvent(const SkillActionFrameEvent& event);
    // Forgets the skill.
    void Dispose() { skill.reset(); }

    std::weak_ptr<BaseSkill> skill; // set by the buff that performs the attack
    std::int32_t bulletID = 0;
    std::int32_t buffID = 0;
    float damagePercent = 0.0f;
    std::int32_t rangeType = 0;
    float rangeX = 0.0f;
    float rangeY = 0.0f;
    float rangeZ = 0.0f;
    float rangeOffsetX = 0.0f;
    float rangeOffsetY = 0.0f;
    float targetMoveTime = 0.0f;
    std::int32_t hitEffect = 0;
    std::int32_t effect = 0;
    float hitFrame = 0.0f;
    std::string sound;
    std::int32_t multiHitCount = 0;
    float multiHitIntervalTime = 0.0f;
    std::int32_t delayHurtCount = 0;
    std::int32_t delayHurtIntervalFrame = 0;
    std::int32_t delayHurtDelayFrame = 0;
    bool reselectTarget = false;
    bool normalizeRangeDir = false;
    std::string fromSkills;
    std::string toSkills;
    std::int32_t hitMoveType = 0;
    float hitMoveInitSpeed = 0.0f;
    float hitMoveAcceleration = 0.0f;
    float hitMoveDist = 0.0f;
    std::int32_t hitMoveOrientation = 0;
    std::int32_t rate = 0; // percent
    float stiffTime = 0.0f;
};

struct SkillActionMoveInfo {
    float speed = 0.0f;
    float acceleration = 0.0f;
    float selfOffsetX = 0.0f;
    float selfOffsetY = 0.0f;
    float targetOffsetX = 0.0f;
    float targetOffsetY = 0.0f;
};

struct SkillActionCameraInfo {
    float time = 0.0f;
    std::int32_t looktype = 0;
    float lookoffsetx = 0.0f;
    float lookoffsety = 0.0f;
    float offsetx = 0.0f;
    float offsety = 0.0f;
    float distance = 0.0f;
    float fov = 0.0f;
    float followSpeedRate = 0.0f;
    std::int32_t moveMode = 0;
};

} // namespace rpg
