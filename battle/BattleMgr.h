// The process-wide owner of the current battle: it steps the battle in logic steps of 1/30 s on
// the engine's scaled frame time, and shuts it down and disposes of it.
#pragma once

#include "actors/SkillParam.h"
#include "foundation/SingletonComponent.h"

#include "platform/engine/Vector3.h"

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace rpg {

class ActorData;
class BaseBattle;

// A component on the root object, called by the engine every frame and late frame.
class BattleMgr : public SingletonComponent<BattleMgr> {
public:
    // One logic step, 1/30 as a float (0.033333335).
    static constexpr float c_targetFrameTime = 1.0f / 30.0f;
    // The game speed factor; the engine's time scale follows it.
    static inline float speed_up_rate = 1.0f;
    // Where reward drops fly to.
    static inline engine::Vector3 s_reward_pos = engine::Vector3::zero();
    // The global value of the camera relive effect.
    static constexpr int m_angle_effect_id_cfgid = 32;
    // The statics back to their start-up values.
    static void ResetStatics();

    // The engine's time scale takes the speed factor.
    void Start() override;
    // While a battle exists and is not shut down: the logic step.
    void Update() override;

    // At most one step per frame: the countdown runs on the scaled frame time; once it has run
    // out, one step with the time gathered since the last one, and the countdown starts again at
    // exactly one step (the overshoot is dropped). Neither is reset between battles, so the first
    // step of the process gets a time of 0.
    void UpdateLogic();
    void SetSpeedUp(float speedUp);
    // The battle stops listening and is no longer stepped; disposed too when asked.
    void ShutDownCurrentBattle(bool bIsDispose);
    // The battle's Dispose, and the manager forgets it. A step that asked for this finishes on it.
    void DisposeCurrentBattle();
    // Ends the current field without a winner.
    void ForceStopBattle();
    // A field's fighting phase begins: event 304.
    void OnFightingStart();

    [[nodiscard]] const std::shared_ptr<BaseBattle>& Battle() const noexcept { return mBattle; }
    [[nodiscard]] bool InFighting() const noexcept { return mInFighting; }
    // The current field's fighting time, 0 without a battle or a field.
    [[nodiscard]] float FightingTime() const;
    // The battle is still loading its actors.
    [[nodiscard]] bool IsLoadingBattleAssets() const;

    bool mInFighting = false;
    std::shared_ptr<BaseBattle> mBattle;
    float mNextActionTime = 0.0f;
    float passedTime = 0.0f;

    // --- the player's team: skills and profession kept in step with the battle ---

    // Nothing without a list. Otherwise the list becomes the pending skill levels of that unique
    // id (replacing an earlier one); a running fight is stopped, and every pending list is
    // applied at once.
    void UpdateTeamSkills(std::int32_t uid, const std::optional<std::vector<SkillParam>>& skillParams);
    // Stores the flag and the job; the main hero changes job with them later.
    void SetProfessionDirty(bool dirty, std::int32_t jobId);
    // Applies every pending list: the registered record of each id (the most recently added)
    // takes the listed skill levels and a new first-skill display record.
    void CheckSkill();
    // The record of the enemy fighter (side 1) with that unique id in the battle's roster; none
    // without a battle, a roster or such a fighter.
    [[nodiscard]] std::shared_ptr<ActorData> GetEnemyFighterActor(std::int64_t uid) const;

    [[nodiscard]] bool SkillDirty() const noexcept { return skillDirty; }
    [[nodiscard]] bool ProfessionDirty() const noexcept { return professionDirty; }
    [[nodiscard]] std::int32_t CacheJobId() const noexcept { return mCacheJobId; }

    // Pending skill levels by 32-bit unique id.
    std::map<std::int32_t, std::vector<SkillParam>> dirtySkills;
    bool skillDirty = false;
    bool professionDirty = false;
    std::int32_t mCacheJobId = 0;
};

} // namespace rpg
