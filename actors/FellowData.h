// The fellow rows: "ParterCfg" (a fellow's texts, avatar, kind, growth rates, base attributes
// and skills) and "ParterAttributeCfg" (the experience and cost of one fellow level).
#pragma once

#include "actors/ConfigRowReader.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rpg {

class ConfigRow;

// Shared by reference (std::shared_ptr); read once, at construction.
class FellowBaseData {
public:
    using SkillTexts = internal::SkillTexts;

    // Without a row nothing is logged and the record stays invalid.
    explicit FellowBaseData(std::int32_t id);

    // 0 for ids 6 and below; the row's value for 7 to 16.
    [[nodiscard]] std::int32_t GetAttr(std::int32_t attrId) const noexcept;
    // Invalid; drops the normal and auto skill lists and the attribute table.
    void Dispose();

    std::vector<std::int32_t> attrs; // ids 7 to 16 ("Hp" to "Ten")
    std::int32_t Id = 0;
    std::string Name; // a localisation key
    std::string Desc;
    std::string ProfessionIcon;
    std::string HeadIcon;
    std::int32_t AvatarId = 0;
    std::int32_t Position = 0;
    std::int32_t NatureId = 0;
    std::int32_t RaceId = 0;
    std::int32_t JobType = 0; // a ProfessionType value
    // First-attribute growth per level: the ten-thousandths of the row × 0.0001.
    float STRRate = 0.0f;
    float INTRate = 0.0f;
    float AGIRate = 0.0f;
    float DEXRate = 0.0f;
    float LUCKRate = 0.0f;
    float VITRate = 0.0f;
    float AttackSpeed = 0.0f;
    std::int32_t JobStage = 0;
    std::int32_t JobBranch = 0;
    SkillTexts NormalSkillIds;
    SkillTexts SkillIds;
    SkillTexts AlternativeSkills;
    std::string ShowAnimCtrl;
    std::string BattleAnimCtrl;
    std::string battleBigIcon;
    std::string frameEventName; // no column fills it
    bool valid = false;

private:
    void ReadRow(const ConfigRow& row);
};

class FellowAttributeData {
public:
    explicit FellowAttributeData(std::int32_t level);

    // Marks the record disposed; nothing else.
    void Dispose() noexcept { mbDisposed = true; }

    std::int32_t id = 0; // the level
    std::int32_t exp = 0;
    std::int32_t upgradeCost = 0;
    std::int32_t gainPoint = 0; // no column fills it
    bool valid = false;
    bool mbDisposed = false;
};

} // namespace rpg
