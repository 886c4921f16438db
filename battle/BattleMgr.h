// The battle manager: the process-wide owner of the current battle, on the root object.
#pragma once

#include "actors/SkillParam.h"
#include "foundation/SingletonComponent.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rpg {

class ActorData;
class BaseBattle;

class BattleMgr : public SingletonComponent<BattleMgr> {
public:
    // --- the player's team: skills and profession kept in step with the battle ---

    // Nothing without a list. Otherwise the list becomes the pending skill levels of that
    // unique id (replacing an earlier one) and every pending list is applied at once.
    void UpdateTeamSkills(std::int32_t uid, const std::optional<std::vector<SkillParam>>& skillParams);
    // Stores the flag and the job; the main hero changes job with them later.
    void SetProfessionDirty(bool dirty, std::int32_t jobId);
    // Applies every pending list: the registered record of each id (the most recently added)
    // takes the listed skill levels and a new first-skill display record.
    void CheckSkill();

    // A battle exists.
    [[nodiscard]] bool IsBattleRunning() const noexcept { return mBattle != nullptr; }
    // The record of the enemy fighter with that unique id in the running battle's roster;
    // none without a battle or such a fighter.
    [[nodiscard]] std::shared_ptr<ActorData> GetEnemyFighterActor(std::int64_t uid) const;

    [[nodiscard]] bool SkillDirty() const noexcept { return skillDirty; }
    [[nodiscard]] bool ProfessionDirty() const noexcept { return professionDirty; }
    [[nodiscard]] std::int32_t CacheJobId() const noexcept { return mCacheJobId; }

    // The current battle; none between battles.
    std::shared_ptr<BaseBattle> mBattle;
    // Pending skill levels by 32-bit unique id.
    std::map<std::int32_t, std::vector<SkillParam>> dirtySkills;
    bool skillDirty = false;
    bool professionDirty = false;
    std::int32_t mCacheJobId = 0;
};

} // namespace rpg
