// The base of the four field kinds: one fight area with the fighters and actor records of both
// sides, the per-state and per-field frame counters, the fighting time and the end conditions.
#pragma once

#include "battle/BattleEndCondition.h"
#include "battle/BattleMode.h"
#include "fighter/LogicField.h"

#include "platform/engine/Vector3.h"

#include <memory>
#include <string>
#include <vector>

namespace rpg {

class ActorData;
class BaseBattle;
class Fighter;
class LevelItem;

// Fields are shared: the battle holds the current one, fighters refer to theirs weakly.
class BattleField : public LogicField, public std::enable_shared_from_this<BattleField> {
public:
    using FighterList = std::vector<std::shared_ptr<Fighter>>;
    using ActorList = std::vector<std::shared_ptr<ActorData>>;

    BattleField(const std::shared_ptr<BaseBattle>& battle, engine::Vector3 position, engine::Vector3 size,
                engine::Vector3 forward);
    ~BattleField() override;
    BattleField(const BattleField&) = delete;
    BattleField& operator=(const BattleField&) = delete;

    // --- what the kinds answer (the base values unless noted) ---
    [[nodiscard]] virtual int CurrentFieldState() const { return 0; }
    [[nodiscard]] virtual bool IsFightingState() const { return false; }
    [[nodiscard]] virtual float FloorY() const { return 0.0f; }
    [[nodiscard]] virtual engine::Vector3 FighterForward() const { return engine::Vector3::zero(); }
    [[nodiscard]] virtual engine::Vector3 FieldCenter() const { return mFieldCenter; }
    virtual void set_FieldCenter(engine::Vector3 value) { mFieldCenter = value; }
    [[nodiscard]] virtual engine::Vector3 FieldFocus() const { return mFieldFocus; }
    [[nodiscard]] virtual bool killBoss() const { return mKillBoss; }
    virtual void set_killBoss(bool value) { mKillBoss = value; }
    [[nodiscard]] virtual bool CanKillBoss() const { return false; }
    [[nodiscard]] virtual bool IsIdleState() const { return false; }
    [[nodiscard]] virtual std::string Name() const { return "BattleField"; }
    // The level record of a normal battle's field; none in the base.
    [[nodiscard]] virtual std::shared_ptr<LevelItem> BattleInfo() const { return nullptr; }
    // One logic step: both frame counters grow; while fighting, the fighting time follows the
    // state frame and the fixed-time trigger buffs run.
    virtual void Update(float deltaTime);
    // Nothing for a fighter already on the field; otherwise it joins its side's list, its record
    // the side's records (once), then the field's list, and enters the field.
    virtual void AddFighter(const std::shared_ptr<Fighter>& fighter);
    // Nothing for a fighter not on the field; otherwise it leaves the lists, then the field.
    virtual void RemoveFighter(const std::shared_ptr<Fighter>& fighter);
    virtual void OnFighterDie(const std::shared_ptr<Fighter>& /*fighter*/) {}
    virtual void OnFighterRelive(const std::shared_ptr<Fighter>& /*fighter*/) {}
    // Both zero vectors.
    virtual void GetFieldSummonPos(int posVal, engine::Vector3& pos, engine::Vector3& rot);
    virtual void Dispose();
    virtual void DoPauseFight(bool /*pause*/) {}
    virtual void PeaceEnd() {}
    // The battle is shut down: a field kind drops its current state, without leaving it, and the
    // state's listeners go with it. Nothing in the base.
    virtual void DropState() {}
    // ==== full-screen skill effects ====
    // Every team and enemy fighter's view onto the layer "Hide", or back onto "Fighter".
    void HideFighters();
    void ShowFighters();
    // ==== end full-screen skill effects ====

    // --- the rest ---
    [[nodiscard]] engine::Vector3 FloorCenter() const noexcept { return Position(); }
    [[nodiscard]] std::shared_ptr<BaseBattle> inBattle() const { return mBattle.lock(); }
    // Its battle is still live (BaseBattle::IsLive); false without one. Asked after every call
    // that can reach Lua.
    [[nodiscard]] bool IsLive() const;
    // Every fighter of the field, in order, as its own caster.
    void CheckBuffs(int buffTriggerType);
    void ClearFighter();
    // Appends the players (heroes and fellows) of the side whose profession is proType, in side order.
    void FindFightersByProfessionType(int teamType, int proType, FighterList& list) const;
    // Ready orders 1, 2, 3 ... within each profession 0 to 5 in turn.
    void SortTeamFighters();
    void SortEnemyFighters();
    // Every fighter starts fighting, casts its passive skills, the roster steps once with a time
    // of 0, the begin-fighting trigger buffs run and the battle manager is told.
    void OnFightingStart();
    void OnFightingEnd();
    void CheckFightersPassiveSkill();

    // The first condition, in list order, that yields a result stores it in Result.
    void CheckFightingResult(BaseBattle& battle);
    [[nodiscard]] FightingResult CheckEndCondition(const BattleEndCondition& con) const;
    // Counts the fighters that are not pets and not disposed, and are either not yet spawned or alive.
    void CheckUndeadCount(int& teamAliveCount, int& enemyAliveCount) const;
    [[nodiscard]] bool CheckBattleTimeout() const;
    // The enemies' damage taken, summed in 32 bits, is above damage.
    [[nodiscard]] bool CheckTeamDamage(int damage) const;
    [[nodiscard]] bool CheckMainRoleDead() const;
    [[nodiscard]] bool CheckBossDead() const;
    [[nodiscard]] bool CheckPetDead() const;

    [[nodiscard]] bool IsWin() const noexcept { return Result == FightingResult::Win; }
    [[nodiscard]] int CurrentStateFrame() const noexcept { return mCurrentStateFrame; }
    [[nodiscard]] int BattleFrame() const noexcept { return mBattleFrame; }
    [[nodiscard]] const FighterList& Fighters() const noexcept { return mFighters; }
    [[nodiscard]] const FighterList& TeamFighters() const noexcept { return mTeamFighters; }
    [[nodiscard]] const FighterList& EnemyFighters() const noexcept { return mEnemyFighters; }
    [[nodiscard]] const ActorList& TeamActors() const noexcept { return mTeamActors; }
    [[nodiscard]] const ActorList& EnemyActors() const noexcept { return mEnemyActors; }

    int mCurrentStateFrame = 0;
    int mBattleFrame = 0;
    FighterList mFighters;
    FighterList mTeamFighters;
    FighterList mEnemyFighters;
    ActorList mTeamActors;
    ActorList mEnemyActors;
    float FightingTime = 0.0f;    // seconds in the fighting state
    float MaxFightingTime = 0.0f; // the limit of EndBattle_By_BattleTime, seconds
    FightingResult Result = FightingResult::None;
    engine::Vector3 mFieldCenter = engine::Vector3::zero();
    engine::Vector3 mFieldFocus = engine::Vector3::zero();
    bool mKillBoss = false;
    bool mIsPlayingRecorder = false;
    FighterList tempList;

private:
    void SortFighters(int teamType, std::size_t fighterCount);

    std::weak_ptr<BaseBattle> mBattle;
};

} // namespace rpg
