// One row of "NpcCfg": an NPC's or monster's texts, level, avatar, attributes, growth rates and
// skills.
#pragma once

#include "actors/ConfigRowReader.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace rpg {

class ConfigRow;

// Shared by reference (std::shared_ptr); read once, at construction.
class NpcBaseData {
public:
    using SkillTexts = internal::SkillTexts;

    explicit NpcBaseData(std::int32_t id);

    // Reads the row of `npcId`; a missing row is reported as an information line.
    void ReadFromConfig();
    // A rate column: 0 without the row or the column, else its integer ÷ 10000.
    [[nodiscard]] static float ReadAttrRate(const ConfigRow* row, std::string_view column);
    // Drops the auto, normal and passive skill lists.
    void Dispose();

    std::int32_t npcId = 0;
    std::string npcName; // a localisation key
    std::int32_t monsterId = 0;
    std::int32_t level = 0;
    std::int32_t avatarId = 0;
    std::int32_t headId = 0;
    std::int32_t professionType = 0;
    std::int32_t position = 0;
    float life = 0.0f;
    float sp = 0.0f;
    float attack = 0.0f;
    float minAttack = 0.0f;
    float magicAttack = 0.0f;
    float minMagicAttack = 0.0f;
    float defense = 0.0f;
    float magicDefense = 0.0f;
    float hit = 0.0f;
    float dodge = 0.0f;
    float crit = 0.0f;
    float ten = 0.0f;
    float attackSpeed = 0.0f;
    std::int32_t natureId = 0;
    std::int32_t raceId = 0;
    SkillTexts normalSkillIds;
    SkillTexts skillIds;
    SkillTexts alternativeSkills;
    SkillTexts PassiveSkills;
    std::string battleBigIcon;
    std::string headIcon;
    bool showHpBar = false;
    std::int32_t bornEffectId = 0;
    float GodPower = 0.0f;
    float GodPowerRate = 0.0f; // as written, not in ten-thousandths
    float hpRate = 0.0f;
    float spRate = 0.0f;
    float atkRate = 0.0f;
    float matkRate = 0.0f;
    float defRate = 0.0f;
    float mdefRate = 0.0f;
    float hitRate = 0.0f;
    float dodgeRate = 0.0f;
    float critRate = 0.0f;
    float tenRate = 0.0f;
    std::string frameEventName; // no column fills it
    bool valid = false;

private:
    void ReadRow(const ConfigRow& row);
};

} // namespace rpg
