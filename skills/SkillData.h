// The static description of one skill at one level, from "SkillCfg" and "SkillLvCfg".
#pragma once

#include "skills/SkillTriggerBuffInfo.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace rpg {

class ConfigRow;
struct ConfigReadError;

// How a skill is cast.
enum class SkillTriggerType : int {
    None = 0,
    Immediately_Casting = 1,
    Continuous_Casting_NoSing = 2,
    Casting_Sing = 3,
    Continuous_Casting_Sing = 4,
    Passive_Trigger = 5,
};

// What a skill's buff points do.
enum class BuffPointType : int { None = 0, AddPoint = 1, OwnPoint = 2, DetectPoint = 3 };

class SkillData {
public:
    // Reads both rows. A missing "SkillCfg" row, a missing required column or an empty
    // "TriggerBuffs" entry is logged and leaves the record invalid; a missing "SkillLvCfg" row
    // is logged and leaves the level fields at 0.
    SkillData(std::int32_t id, std::int32_t level);

    void Dispose() noexcept { mbDisposed = true; }

    std::int32_t skillId = 0;
    std::string skillName; // localised
    std::string skillIcon;
    std::int32_t skillLv = 0;
    std::int32_t skillTriggerType = 0; // a SkillTriggerType value
    std::int32_t spCost = 0;
    float fixedSingTime = 0.0f;    // seconds
    float variableSingTime = 0.0f; // seconds
    float preCastingTime = 0.0f;
    float castingTime = 0.0f;
    float postCastingTime = 0.0f;
    float cd = 0.0f; // seconds
    std::vector<std::int32_t> buffIds;
    std::map<std::int32_t, float> skillDistDic; // cast distance by profession
    bool hide = false;
    std::vector<SkillTriggerBuffInfo> triggerBuffs;
    std::vector<std::int32_t> extendBuffIds;
    std::int32_t pointBuffId = 0;
    std::int32_t buffPointType = 0; // a BuffPointType value
    std::vector<std::int32_t> pointBuffParams;
    bool valid = false;
    bool mbDisposed = false;

private:
    // False with the error filled when a required column is missing.
    bool ReadSkillRow(const ConfigRow& row, ConfigReadError& error);
    bool ReadLevelRow(const ConfigRow& row, ConfigReadError& error);
};

} // namespace rpg
