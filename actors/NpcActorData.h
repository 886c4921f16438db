// The record of an NPC or monster: every attribute is its "NpcCfg" row's value scaled by the
// growth factor rate × (level − 1) + 1. The server never overrides them and the additional and
// percent stores do not enter them; buffs act on them later, in the fighter.
#pragma once

#include "actors/ActorData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class NpcActorData : public ActorData {
public:
    // Kind Monster; no row until Initialize.
    explicit NpcActorData(std::int32_t id = 0);
    ~NpcActorData() override;

    // --- what the NPC answers from its row (0 or empty without the row) ---
    [[nodiscard]] std::int32_t AvatarID() const override;
    [[nodiscard]] std::string Name() const override { return mName; }
    [[nodiscard]] std::string Description() const override { return {}; }
    [[nodiscard]] std::int32_t Profession() const override;
    [[nodiscard]] std::int32_t PositionValue() const override { return position; }
    void set_PositionValue(std::int32_t value) override { position = value; }
    [[nodiscard]] bool IgnoreLife() const override { return mIgnoreLife; }
    void set_IgnoreLife(bool value) override { mIgnoreLife = value; }
    [[nodiscard]] bool IsNpc() const override { return true; }
    [[nodiscard]] std::string HeadIcon() const override;
    [[nodiscard]] std::int32_t NatureId() const override;
    [[nodiscard]] bool ShowHpBar() const override;
    [[nodiscard]] std::shared_ptr<NpcBaseData> NpcData() const override { return mNpcBaseData; }
    [[nodiscard]] std::string SkillFrameEventName() const override;
    [[nodiscard]] std::int32_t BornEffectId() const override;

    // The final values are the local ones.
    [[nodiscard]] double Life() const override { return LocalLife(); }
    [[nodiscard]] double LocalLife() const override;
    [[nodiscard]] float Sp() const override { return LocalSp(); }
    [[nodiscard]] float LocalSp() const override;
    [[nodiscard]] float MinAttack() const override;
    [[nodiscard]] float Attack() const override { return LocalAttack(); }
    [[nodiscard]] float LocalAttack() const override;
    [[nodiscard]] float MinMagicAttack() const override;
    [[nodiscard]] float MagicAttack() const override { return LocalMagicAttack(); }
    [[nodiscard]] float LocalMagicAttack() const override;
    [[nodiscard]] float Defense() const override { return LocalDefense(); }
    [[nodiscard]] float LocalDefense() const override;
    [[nodiscard]] float MagicDefense() const override { return LocalMagicDefense(); }
    [[nodiscard]] float LocalMagicDefense() const override;
    [[nodiscard]] float Crit() const override { return LocalCrit(); }
    [[nodiscard]] float LocalCrit() const override;
    [[nodiscard]] float CritDamagePercent() const override { return 0.0f; }
    [[nodiscard]] float Dodge() const override { return LocalDodge(); }
    [[nodiscard]] float LocalDodge() const override;
    [[nodiscard]] float Hit() const override { return LocalHit(); }
    [[nodiscard]] float LocalHit() const override;
    [[nodiscard]] float Ten() const override { return LocalTen(); }
    [[nodiscard]] float LocalTen() const override;
    [[nodiscard]] float AttackSpeed() const override { return LocalAttackSpeed(); }
    // The row's attack speed, without growth.
    [[nodiscard]] float LocalAttackSpeed() const override;
    [[nodiscard]] float GodPower() const override { return LocalGodPower(); }
    [[nodiscard]] float LocalGodPower() const override;

    // --- lifecycle ---
    // The base part, the row, the avatar, the name, the skills (only when the record has no
    // skill manager yet), the row's position and the validity.
    void Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) override;
    // Every attribute follows the level at its next read.
    void SetLevel(std::int32_t lv) override { mLevel = lv; }
    // Drops the row, then the base disposal; once.
    void Dispose() override;

    std::shared_ptr<NpcBaseData> mNpcBaseData;
    std::string mName;
    std::int32_t position = 0;
    bool mIgnoreLife = false;

private:
    // rate × (lv − 1) + 1 in single precision.
    [[nodiscard]] float Growth(float rate) const;
    // The row value times its growth factor; 0 without the row.
    [[nodiscard]] float Grown(float NpcBaseData::*value, float NpcBaseData::*rate) const;
};

} // namespace rpg
