// The record of a monster or other non-player combatant: its "NpcCfg" row, localised name and
// formation position, and the factories that make NPC records for the battles.
#pragma once

#include "actors/ActorData.h"

#include <cstdint>
#include <memory>
#include <string>

namespace rpg {

class NpcBaseData;

class NpcActorData : public ActorData {
public:
    // The record of that NPC id; Initialize reads its rows.
    explicit NpcActorData(std::int32_t id);

    // The base part, then gender male, the row, the avatar, the name, the skills (only when the
    // record has no skill manager yet), the row's position and the validity of row and avatar.
    void Initialize(std::int32_t id, std::int32_t level, const SkillParams& usedSkills) override;
    // Once: disposes and drops the row, then the base part.
    void Dispose() override;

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

    std::shared_ptr<NpcBaseData> mNpcBaseData;
    std::string mName;
    std::int32_t position = 0;
    bool mIgnoreLife = false;
};

} // namespace rpg
