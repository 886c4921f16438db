// The record of a fellow (a "Parter" of the tables): one "ParterCfg" row, whose attributes grow
// with the level through the row's first-attribute rates and formula parameters 31 to 34.
#pragma once

#include "actors/PlayerActorData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class FellowBaseData;

class FellowActorData : public PlayerActorData {
public:
    // The six base first attributes at 1, kind Fellow. No row until Initialize.
    explicit FellowActorData(std::int32_t id = 0);
    ~FellowActorData() override;

    [[nodiscard]] const std::shared_ptr<FellowBaseData>& BaseData() const noexcept { return mBaseData; }
    // Stored and reported only; no attribute depends on it.
    [[nodiscard]] std::int32_t Step() const noexcept { return mStep; }
    void SetStep(std::int32_t step) noexcept { mStep = step; }

    // --- what the fellow answers from its row (0 or empty without the row) ---
    [[nodiscard]] std::int32_t AvatarID() const override;
    [[nodiscard]] std::string Name() const override { return mName; }
    [[nodiscard]] std::string Description() const override;
    [[nodiscard]] std::int32_t Profession() const override;
    [[nodiscard]] std::int32_t JobStage() const override;
    [[nodiscard]] std::int32_t JobBranch() const override;
    [[nodiscard]] std::int32_t PositionValue() const override;
    [[nodiscard]] bool IsFellow() const override { return true; }
    // The row's head icon; setting it does nothing.
    [[nodiscard]] std::string HeadIcon() const override;
    void set_HeadIcon(const std::string&) override {}
    [[nodiscard]] std::string BattleBigIcon() const override;
    [[nodiscard]] std::int32_t NatureId() const override;
    [[nodiscard]] std::string AnimCtrlName() const override;
    [[nodiscard]] std::string ShowAnimCtrlName() const override;
    [[nodiscard]] std::string SkillFrameEventName() const override;
    [[nodiscard]] std::string ProfessionIcon() const override;

    // ⌊base + rate × (lv − 1) + additional⌋ toward zero, in single precision; no percent applies.
    [[nodiscard]] std::int32_t STR() const override;
    [[nodiscard]] std::int32_t AGI() const override;
    [[nodiscard]] std::int32_t INT() const override;
    [[nodiscard]] std::int32_t VIT() const override;
    [[nodiscard]] std::int32_t DEX() const override;
    [[nodiscard]] std::int32_t LUK() const override;

    // The row's values with the level and first-attribute terms; no job rate.
    [[nodiscard]] float BaseLife() const override;
    [[nodiscard]] float BaseSp() const override;
    [[nodiscard]] float BaseAttack() const override;
    [[nodiscard]] float BaseMagicAttack() const override;
    [[nodiscard]] float BaseDefense() const override;
    [[nodiscard]] float BaseMagicDefense() const override;
    [[nodiscard]] float BaseCrit() const override;
    [[nodiscard]] float BaseDodge() const override;
    [[nodiscard]] float BaseHit() const override;
    [[nodiscard]] float BaseTen() const override;
    [[nodiscard]] float BaseAttackSpeed() const override;

    // --- lifecycle ---
    // The base part, the row, the avatar, the name and the skills (the used skills when given,
    // else the row's); valid when the row and the avatar are.
    void Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) override;
    // Nothing without a list; else the active skills from it (the list is not kept).
    void RefreshSkills(const SkillParams& usedSkills) override;
    // Drops the row, then the base disposal; once.
    void Dispose() override;

    std::shared_ptr<FellowBaseData> mBaseData;
    std::int32_t mStep = 0;
    std::string mName;

private:
    [[nodiscard]] std::int32_t FirstAttr(std::int32_t base, float rate, std::int32_t attrId) const;
    [[nodiscard]] float RowAttr(std::int32_t attrId) const;
    // lv − 1 and lv² − 1 as the formulas use them, in wrapping integer arithmetic.
    [[nodiscard]] float LevelSteps() const;
    [[nodiscard]] float LevelSquareSteps() const;
};

} // namespace rpg
