// The pet rows: "PetCfg" (a pet's texts, avatar, attributes, growth rates and skills),
// "PetBattleCfg" (a pet fighting as a boss, read the same way) and "PetProgressCfg" (the
// attribute gains of a pet's five advance steps).
#pragma once

#include "actors/ConfigRowReader.h"
#include "actors/SkillParam.h"
#include "actors/ValType.h"

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

class ConfigRow;

// One of a pet's three configured skills with its trigger rates.
class stPetSkillData {
public:
    [[nodiscard]] std::int32_t SkillId() const noexcept { return mSkillId; }
    [[nodiscard]] const std::optional<std::vector<std::int32_t>>& TriggerRate() const noexcept { return mTriggerRate; }

    std::int32_t mSkillId = 0;
    std::optional<std::vector<std::int32_t>> mTriggerRate;
};

// Shared by reference (std::shared_ptr); read once, at construction.
class PetBaseData {
public:
    using SkillTexts = internal::SkillTexts;
    static constexpr int kSkillCount = 3;

    explicit PetBaseData(std::int32_t id);
    virtual ~PetBaseData() = default;

    // Reads the "PetCfg" row of `petId`.
    virtual void ReadFromConfig();
    // A rate column: 0 without the row or the column, else its integer ÷ 10000.
    [[nodiscard]] static float ReadAttrRate(const ConfigRow* row, std::string_view column);
    // Drops `normalSkillIds` and `skills`.
    void Dispose();

    std::int32_t petId = 0;
    std::string petName; // a localisation key
    std::int32_t avatarId = 0;
    std::int32_t profession = 0;
    std::string headIcon;
    std::int32_t quality = 0;
    std::int32_t natureId = 0;
    std::int32_t position = 0;
    float life = 0.0f;
    float sp = 0.0f;
    float attack = 0.0f;
    float magicAttack = 0.0f;
    float defense = 0.0f;
    float magicDefense = 0.0f;
    float hit = 0.0f;
    float dodge = 0.0f;
    float crit = 0.0f;
    float ten = 0.0f;
    float attackSpeed = 0.0f;
    SkillTexts normalSkillIds;
    // Created once the row is found.
    std::optional<std::array<stPetSkillData, kSkillCount>> skills;
    // The configured skills at level 1: the first with rate 100, the others with their first
    // trigger rate.
    std::vector<SkillParam> testSkills;
    std::int32_t emptySkillId = 0; // the reserve skill
    std::string battleCtrl;
    std::string showCtrl;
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
    bool valid = false;

protected:
    struct DeferRead {};
    // Keeps the id and reads nothing: for a kind that reads another table itself.
    PetBaseData(std::int32_t id, DeferRead) : petId(id) {}
    // Reads the row of `petId` in that table, the head icon from that column.
    void ReadFrom(std::string_view table, std::string_view headIconColumn);

private:
    void ReadRow(const ConfigRow& row, std::string_view headIconColumn);
    void ReadSkills(const internal::RowReader& cells);
};

// A pet fighting as a boss: "PetBattleCfg", with the head icon from "Head".
class PetBossBaseData : public PetBaseData {
public:
    explicit PetBossBaseData(std::int32_t id);

    void ReadFromConfig() override;
};

// Shared by reference (std::shared_ptr); read once, at construction.
class PetAdvanceData {
public:
    static constexpr int kStepCount = 5;

    explicit PetAdvanceData(std::int32_t petId);

    void ReadFromConfig();

    std::int32_t petId = 0;
    // Step number to its (attribute id, value) pairs, from "Attribute" + step.
    std::map<std::int32_t, std::vector<ValType>> advanceData;
    // Likewise from "AttributeRateAdd" + step: ten-thousandths of the base value per level.
    std::map<std::int32_t, std::vector<ValType>> advanceRateData;

private:
    // Pairs "id:value" separated by ";"; a pair of another number of parts is skipped.
    [[nodiscard]] static std::vector<ValType> ParsePairs(std::string_view cell);
};

} // namespace rpg
