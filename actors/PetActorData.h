// The records of a pet, a companion linked to a hero or fellow, and of a pet fighting as a boss.
// A pet grows at its row's base rates up to the first level cap and at the rates of its advance
// steps beyond; the caps of the steps are global value 208.
#pragma once

#include "actors/ActorData.h"
#include "actors/ValType.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class PetAdvanceData;
class PetBaseData;

class PetActorData : public ActorData {
public:
    // Kind Pet; no row until Initialize.
    explicit PetActorData(std::int32_t id = 0);
    ~PetActorData() override;

    [[nodiscard]] std::int32_t Step() const noexcept { return mStep; }
    // The attributes follow the step at their next read. A step beyond the level caps or the
    // step tables is kept but grows nothing there (logged).
    void SetStep(std::int32_t step);
    [[nodiscard]] const std::shared_ptr<PetBaseData>& BaseData() const noexcept { return mBaseData; }

    // --- what the pet answers from its row (0 or empty without the row) ---
    [[nodiscard]] std::int32_t AvatarID() const override;
    [[nodiscard]] std::string Name() const override { return mName; }
    [[nodiscard]] std::int32_t Profession() const override;
    [[nodiscard]] std::int32_t PositionValue() const override;
    [[nodiscard]] bool IsPet() const override { return true; }
    // The row's head icon; setting it does nothing.
    [[nodiscard]] std::string HeadIcon() const override;
    void set_HeadIcon(const std::string&) override {}
    [[nodiscard]] std::int32_t NatureId() const override;
    [[nodiscard]] std::string AnimCtrlName() const override;
    [[nodiscard]] std::string ShowAnimCtrlName() const override;

    // The server's value when it has sent one (0 or more), else the local value:
    // (row × (1 + growth) + additional) × (1 + percent).
    [[nodiscard]] double Life() const override;
    [[nodiscard]] double LocalLife() const override;
    [[nodiscard]] float Sp() const override;
    [[nodiscard]] float LocalSp() const override;
    [[nodiscard]] float Attack() const override;
    [[nodiscard]] float LocalAttack() const override;
    [[nodiscard]] float MagicAttack() const override;
    [[nodiscard]] float LocalMagicAttack() const override;
    [[nodiscard]] float Defense() const override;
    [[nodiscard]] float LocalDefense() const override;
    [[nodiscard]] float MagicDefense() const override;
    [[nodiscard]] float LocalMagicDefense() const override;
    [[nodiscard]] float Crit() const override;
    [[nodiscard]] float LocalCrit() const override;
    [[nodiscard]] float CritDamagePercent() const override { return 0.0f; }
    [[nodiscard]] float Dodge() const override;
    [[nodiscard]] float LocalDodge() const override;
    [[nodiscard]] float Hit() const override;
    [[nodiscard]] float LocalHit() const override;
    [[nodiscard]] float Ten() const override;
    [[nodiscard]] float LocalTen() const override;
    [[nodiscard]] float AttackSpeed() const override;
    // The row's attack speed, without growth, additional or percent values.
    [[nodiscard]] float LocalAttackSpeed() const override;

    // --- lifecycle ---
    // Keeps the list as the used skills, none included; a given list rebuilds the random skills.
    void RefreshSkills(const SkillParams& usedSkills) override;
    // The base part, male, the row and the step tables, the avatar, the name, the level caps
    // and the skills; valid when the row and the avatar are.
    void Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) override;
    // Drops the row (not the step tables), then the base disposal; once.
    void Dispose() override;

    // --- growth ---
    // The growth of one attribute: its base rate over every level when not advanced; else each
    // step's rate addition (ten-thousandths) within the step's level span, from the current
    // step down to step 1, and then the base rate up to the first cap.
    [[nodiscard]] float CalcAdvanceData(std::int32_t attrId, float baseRate) const;
    // The value of the first pair with that id; 0 without a list or such a pair.
    [[nodiscard]] static std::int32_t TryGetVal(std::int32_t attrId, const std::vector<ValType>* list) noexcept;

    [[nodiscard]] nlohmann::ordered_json BaseToJson() const override;

    std::int32_t mStep = 0;
    std::shared_ptr<PetBaseData> mBaseData;
    std::shared_ptr<PetAdvanceData> mPetAdvanceData;
    // Entry k is the level up to which step k applies; none without global value 208.
    std::optional<std::vector<std::int32_t>> mAdvanceMaxLevels;
    std::string mName;

protected:
    // Steps 2 to 12 of the initialisation, on the given row.
    void InitializeFrom(std::shared_ptr<PetBaseData> row, std::shared_ptr<PetAdvanceData> steps,
                        const SkillParams& usedSkills);

private:
    // (row × (1 + growth) + additional) × (1 + percent) of an attribute, in single precision.
    [[nodiscard]] float LocalValue(std::int32_t attrId, float PetBaseData::*value, float PetBaseData::*rate) const;
    // The rate addition of a step for the attribute, over a span of levels.
    [[nodiscard]] float StepGrowth(std::int32_t attrId, std::int32_t step, std::int32_t span) const;
};

// A pet from "PetBattleCfg" that fights as a boss: it reports itself as a hero, takes its size
// from its avatar and is set up without the base initialisation (its level stays 0 whatever the
// creator asks), so it has no equipment totals and no step tables.
class PetBossActorData : public PetActorData {
public:
    explicit PetBossActorData(std::int32_t id = 0);

    [[nodiscard]] bool IsHero() const override { return true; }
    [[nodiscard]] bool IsFellow() const override { return false; }
    [[nodiscard]] bool IsPet() const override { return false; }
    // The level argument is not used.
    void Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) override;
    // The avatar's scale; 1 without an avatar.
    [[nodiscard]] float GetScale() const override;
};

} // namespace rpg
