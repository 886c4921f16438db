// The battle's logic object of one combatant: its record, side and field, its life and state, the
// damage it has taken since fighting started, and its trigger buffs.
#pragma once

#include "fighter/FighterStateData.h"
#include "fighter/LogicTransform.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace rpg {

class ActorData;
class BaseBattle;
class BaseSkill;
class BattleBuff;
class BuffData;
class BattleField;
class FighterManager;
class TriggerBuffData;

// Team sides.
enum class eTeamType : int {
    Friend = 0, // the player's side
    Enemy = 1,
};

// Fighters are shared and referred to weakly by other fighters, buffs, fields' owners and
// listeners; the roster and the fields hold them. Main thread only.
class Fighter : public LogicTransform, public std::enable_shared_from_this<Fighter> {
public:
    using TriggerBuffList = std::optional<std::vector<std::shared_ptr<TriggerBuffData>>>;

    // The roster that made the fighter, none for a fighter outside a battle.
    explicit Fighter(const std::shared_ptr<FighterManager>& fighterMgr = nullptr);
    ~Fighter() override;
    Fighter(const Fighter&) = delete;
    Fighter& operator=(const Fighter&) = delete;

    // --- links ---
    [[nodiscard]] std::shared_ptr<FighterManager> FighterMgr() const { return mFighterMgr.lock(); }
    // The roster's battle; none outside a battle.
    [[nodiscard]] std::shared_ptr<BaseBattle> Battle() const;
    [[nodiscard]] const std::shared_ptr<ActorData>& Actor() const noexcept { return mActor; }
    void set_Actor(std::shared_ptr<ActorData> value) noexcept { mActor = std::move(value); }
    // The field the fighter is in, or none.
    [[nodiscard]] std::shared_ptr<BattleField> CurrentBattleField() const { return mCurrentBattleField.lock(); }
    [[nodiscard]] int TeamSide() const noexcept { return mTeamSide; }
    void set_TeamSide(int value) noexcept { mTeamSide = value; }
    [[nodiscard]] std::shared_ptr<Fighter> SelectTarget() const { return mSelectTarget.lock(); }
    void set_SelectTarget(const std::shared_ptr<Fighter>& value) { mSelectTarget = value; }
    [[nodiscard]] FighterStateData& StateData() noexcept { return *mStateData; }
    [[nodiscard]] const FighterStateData& StateData() const noexcept { return *mStateData; }

    // --- identity and kind, read from the record (0, empty or false without one) ---
    [[nodiscard]] std::int64_t Id() const;
    [[nodiscard]] std::string Name() const;
    [[nodiscard]] int ProfType() const;
    [[nodiscard]] bool IsTeamMember() const noexcept { return mTeamSide == static_cast<int>(eTeamType::Friend); }
    [[nodiscard]] bool IsBoss() const;
    [[nodiscard]] bool IsHero() const;
    [[nodiscard]] bool IsFellow() const;
    [[nodiscard]] bool IsNpc() const;
    [[nodiscard]] bool IsPet() const;
    [[nodiscard]] bool IsMainRole() const;
    // A hero or a fellow.
    [[nodiscard]] bool IsPlayer() const { return IsHero() || IsFellow(); }

    // --- life and state ---
    // Current life, never below 0 nor above MaxLife.
    [[nodiscard]] std::int64_t Life() const noexcept { return mStateData->Life(); }
    // Stores min(value, MaxLife) in the state data, raised to 0 when below.
    void set_Life(std::int64_t value) noexcept;
    [[nodiscard]] bool IsAlive() const noexcept { return mStateData->IsAlive(); }
    [[nodiscard]] int CurrentStateId() const noexcept { return static_cast<int>(mStateData->StateId()); }
    [[nodiscard]] bool IsIdle() const noexcept { return mStateData->StateId() == FighterStateType::Idle; }
    [[nodiscard]] bool IsComing() const noexcept { return mStateData->StateId() == FighterStateType::Coming; }
    // Number of negative functions the fighter carries; 0 without a function manager.
    [[nodiscard]] int NegativeBuffCnt() const noexcept;
    [[nodiscard]] int TotalTakeDamage() const noexcept { return mTotalTakeDamage; }

    // --- battle entry, steps and exit ---
    // The field becomes the current one.
    void OnEnterField(BattleField& field);
    // Only for the current field: fighting ends, the state data is cleared, a living fighter goes
    // idle and the field is forgotten.
    void OnLeaveField(BattleField& field);
    // One logic step: nothing unless spawned, not disposed, with a live record and a field; the
    // fighting start when the field fights and the fighter does not yet; then the state data.
    void FixedUpdate(float deltaTime);
    // A living, not disposed fighter goes idle and starts fighting (event 99); any other only
    // logs its name.
    void OnFightingStart();
    void OnFightingEnd();
    void ForceIdle();
    // Casts the buffs of every passive skill of the record.
    void CheckPassiveSkill();
    // The final teardown: out of its field, its state data disposed. Once.
    void Destroy();

    // --- trigger buffs ---
    // Offers a battle occurrence of that trigger type, with its fighter, to the trigger buffs at
    // the battle field's current state frame. Nothing without a trigger list or a battle field.
    void ProcessTriggerBuff(const std::shared_ptr<Fighter>& caster, int type);
    // Only for the caster itself with a skill: the skill's trigger entry of that type casts its buff
    // when its id and ratio are above 0 and the ratio is not below a closed draw of the battle.
    void ProcessTriggerSkillBuff(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<BaseSkill>& skill,
                                 int type);
    // Whether the entry's caster rule takes the caster; never without a caster.
    [[nodiscard]] bool CheckPassiveBuffCaster(const TriggerBuffData& data, const Fighter* caster) const;
    void AddTriggerBuffData(std::shared_ptr<TriggerBuffData> data);
    // Every entry of that buff id.
    void RemoveTriggerBuffData(int buffId);
    // Empties the list and drops it.
    void ClearTriggerBuff() noexcept;
    [[nodiscard]] const TriggerBuffList& TriggerBuffs() const noexcept { return mTriggerBuffs; }

    // --- buffs ---
    // In a battle field: the buff manager runs the buff; none otherwise.
    std::shared_ptr<BattleBuff> CastBuff(const std::shared_ptr<BaseSkill>& skill,
                                         const std::shared_ptr<BuffData>& buffData);
    // At the skill's level, 1 without a skill.
    std::shared_ptr<BattleBuff> CastBuff(const std::shared_ptr<BaseSkill>& skill, int buffId);
    // None without a battle field; the buff data comes from the battle's preparation pools.
    std::shared_ptr<BattleBuff> CastBuff(const std::shared_ptr<BaseSkill>& skill, int buffId, int skillLv);

    // Damage taken since the fighter started fighting.
    int mTotalTakeDamage = 0;
    // Maximum life.
    std::int64_t MaxLife = 0;
    // The fighter's number (from 1) in its sorted team, written by the sorting of rosters and fields.
    int mReadyPosOrder = 1;
    // For a pet: the actor id of its owner.
    std::int64_t mOwnerId = 0;
    bool IsSpawned = false;
    bool IsDisposed = false;
    bool IsDestroy = false;
    bool IsFighting = false;
    std::unique_ptr<FighterStateData> mStateData;

private:
    std::weak_ptr<FighterManager> mFighterMgr;
    std::shared_ptr<ActorData> mActor;
    std::weak_ptr<BattleField> mCurrentBattleField;
    int mTeamSide = static_cast<int>(eTeamType::Friend);
    std::weak_ptr<Fighter> mSelectTarget;
    TriggerBuffList mTriggerBuffs;
};

} // namespace rpg
