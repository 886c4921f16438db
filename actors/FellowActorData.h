// The record of a fellow (a "Parter" of the tables): one "ParterCfg" row, whose attributes grow
// with the level through the row's first-attribute rates and formula parameters 31 to 34.
#pragma once

#include "actors/ActorData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class FellowBaseData;

class FellowActorData : public ActorData {
public:
    static constexpr std::int32_t mInitSTR = 1;
    static constexpr std::int32_t mInitAGI = 1;
    static constexpr std::int32_t mInitINT = 1;
    static constexpr std::int32_t mInitVIT = 1;
    static constexpr std::int32_t mInitDEX = 1;
    static constexpr std::int32_t mInitLUK = 1;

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

    [[nodiscard]] std::int32_t BaseSTR() const override { return mBaseSTR; }
    void set_BaseSTR(std::int32_t value) override { mBaseSTR = value; }
    [[nodiscard]] std::int32_t BaseAGI() const override { return mBaseAGI; }
    void set_BaseAGI(std::int32_t value) override { mBaseAGI = value; }
    [[nodiscard]] std::int32_t BaseINT() const override { return mBaseINT; }
    void set_BaseINT(std::int32_t value) override { mBaseINT = value; }
    [[nodiscard]] std::int32_t BaseVIT() const override { return mBaseVIT; }
    void set_BaseVIT(std::int32_t value) override { mBaseVIT = value; }
    [[nodiscard]] std::int32_t BaseDEX() const override { return mBaseDEX; }
    void set_BaseDEX(std::int32_t value) override { mBaseDEX = value; }
    [[nodiscard]] std::int32_t BaseLUK() const override { return mBaseLUK; }
    void set_BaseLUK(std::int32_t value) override { mBaseLUK = value; }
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

    // The server's value when it has sent one (0 or more), else the local value.
    [[nodiscard]] double Life() const override;
    [[nodiscard]] float Sp() const override;
    [[nodiscard]] float Attack() const override;
    [[nodiscard]] float MagicAttack() const override;
    [[nodiscard]] float Defense() const override;
    [[nodiscard]] float MagicDefense() const override;
    [[nodiscard]] float Crit() const override;
    [[nodiscard]] float Dodge() const override;
    [[nodiscard]] float Hit() const override;
    [[nodiscard]] float Ten() const override;
    [[nodiscard]] float AttackSpeed() const override;
    [[nodiscard]] float LocalAttackSpeed() const override;
    [[nodiscard]] float CastAcceleration() const override;
    [[nodiscard]] float LocalCastAcceleration() const override;
    [[nodiscard]] float GodPower() const override;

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
    std::int32_t mBaseSTR = mInitSTR;
    std::int32_t mBaseAGI = mInitAGI;
    std::int32_t mBaseINT = mInitINT;
    std::int32_t mBaseVIT = mInitVIT;
    std::int32_t mBaseDEX = mInitDEX;
    std::int32_t mBaseLUK = mInitLUK;

private:
    [[nodiscard]] std::int32_t FirstAttr(std::int32_t base, float rate, std::int32_t attrId) const;
    [[nodiscard]] float RowAttr(std::int32_t attrId) const;
    // lv − 1 and lv² − 1 as the formulas use them, in wrapping integer arithmetic.
    [[nodiscard]] float LevelSteps() const;
    [[nodiscard]] float LevelSquareSteps() const;
};

} // namespace rpg
