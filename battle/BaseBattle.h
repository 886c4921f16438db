// The base of every battle kind: the mode, the seeded random generator replays rely on, the logic
// frame counter, the battle factors, the roster, the current field, the end conditions, and the
// handlers that turn the fighters' combat events into trigger-buff checks.
#pragma once

#include "actors/ValType.h"
#include "battle/BattleEndCondition.h"
#include "battle/BattleMode.h"
#include "battle/BattleOutput.h"
#include "battle/BattleRandom.h"
#include "battle/OwnerListeners.h"
#include "fighter/FighterEvents.h"

#include "platform/engine/Vector3.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace rpg {

class ActorData;
class BaseSkill;
class BattleField;
class BattleRecorder;
class BattleStatistics;
class Fighter;
class FighterManager;
class LevelItem;

// Battles are shared: the battle manager owns the current one; fields, fighters and listeners
// refer to it weakly. Main thread only.
class BaseBattle : public std::enable_shared_from_this<BaseBattle> {
public:
    using ActorList = std::vector<std::shared_ptr<ActorData>>;
    using FactorList = std::optional<std::vector<ValType>>;
    using EndConditions = std::optional<std::vector<BattleEndCondition>>;

    // Registers the combat-event listeners. No generator exists before Start.
    BaseBattle(BattleMode mode, EndConditions endConditions);
    virtual ~BaseBattle();
    BaseBattle(const BaseBattle&) = delete;
    BaseBattle& operator=(const BaseBattle&) = delete;

    // --- what the kinds answer (the base values unless noted) ---
    [[nodiscard]] virtual BattleSubMode SubBattleMode() const { return BattleSubMode::None; }
    [[nodiscard]] virtual int CurLevelMonsterLv() const { return 1; }
    // Lists of actor records, none in the base.
    [[nodiscard]] virtual const ActorList* MyFighters() const { return nullptr; }
    [[nodiscard]] virtual const ActorList* EnemyFighters() const { return nullptr; }
    [[nodiscard]] virtual const ActorList* TeamActors() const { return nullptr; }
    [[nodiscard]] virtual const ActorList* EnemyActors() const { return nullptr; }
    [[nodiscard]] virtual const ActorList* TeamPlayerActors() const { return nullptr; }
    [[nodiscard]] virtual const ActorList* EnemyPlayerActors() const { return nullptr; }
    [[nodiscard]] virtual engine::Vector3 BattleBossCamPos() const { return engine::Vector3::zero(); }
    [[nodiscard]] virtual engine::Vector3 BattleBossCamRot() const { return engine::Vector3::zero(); }
    [[nodiscard]] virtual float BattleCamFar() const { return 0.0f; }
    [[nodiscard]] virtual bool IsKillingBoss() const { return false; }
    // The centre of the box around the team heroes' positions, one unit up; (0, 1, 0) without heroes.
    [[nodiscard]] virtual engine::Vector3 TeamCenter() const;

    // Seeds the generator (a seed of 0 or less draws one) and takes the factors; the frame count
    // starts at 0 and the root object's RandSeed takes the seed in use.
    virtual void Start(int seed, FactorList factors);
    // Load progress 1.0 (event 303), then load complete (event 302).
    virtual void OnLoadComplete();
    // One logic step: the frame count grows by one.
    virtual void Update(float deltaTime);
    // The combat-event listeners go; the manager steps the battle no more.
    virtual void ShutDown();
    // Releases the log, the field, the roster, the end conditions and the battle's caches; the
    // mode becomes None. A second call does nothing.
    virtual void Dispose();
    virtual void EnterNextBattle() {}
    virtual void ContinueCurrentBattle() {}
    virtual void AddActor(const std::shared_ptr<ActorData>& /*actor*/, int /*teamSide*/, bool /*spawn*/) {}
    virtual void RemoveActor(std::int64_t /*actorId*/) {}
    virtual void SyncActorLife(std::int64_t /*actorId*/, int /*hp*/) {}
    virtual void SyncBossLife(int /*life*/) {}
    virtual void SyncFighterPos(const std::shared_ptr<Fighter>& /*fighter*/) {}
    virtual void FighterMove2BattleCenter(const std::shared_ptr<Fighter>& /*fighter*/, engine::Vector3 /*pos*/) {}
    virtual void CalcNextPoint() {}
    virtual bool AddNewActors(const ActorList& /*actors*/, int /*teamside*/, bool /*spawn*/) { return false; }
    virtual void MoveToNextBattleField(bool /*setStopDistance*/) {}
    virtual void StartStoryScript() {}
    // Every fighter of the roster is idle; true for an empty roster or none.
    [[nodiscard]] virtual bool IsAllFightersReady() const;
    // Battle manager reads: the normal battle's level record and the time battle's restore share
    // of SP (a fraction); none and 0 in the base.
    [[nodiscard]] virtual std::shared_ptr<LevelItem> CurLevelItem() const { return nullptr; }
    [[nodiscard]] virtual float RestoreSpShare() const { return 0.0f; }

    // --- random draws, all on the battle's generator ---
    // Before Start each logs an error and gives 0 (min for the ranges), drawing nothing.
    // The open unit draw as a float (it can be exactly 1.0f).
    [[nodiscard]] float RandomValue();
    // The closed unit draw as a float when includeOne, else the open one.
    [[nodiscard]] float RandomValue(bool includeOne);
    // min + (max - min) * RandomValue(), in single precision.
    [[nodiscard]] float RandomValue(float min, float max);
    [[nodiscard]] float RandomValue(float min, float max, bool includeMax);
    // min without a draw when max <= min; else min to max - 1. The width is taken in 64 bits.
    [[nodiscard]] int RandomValue(int min, int max);
    // 0 to 2147483646.
    [[nodiscard]] int RandomInt();
    // A seed of 0 or less draws a fresh one in [1, 2147483647); a new generator takes the seed.
    void SetRandSeed(int randSeed);

    // --- the rest ---
    void SetBattleField(std::shared_ptr<BattleField> field);
    // Event 303 with the progress.
    void NotifyLoadProgress(float progress);
    // With a current field, every fighter of the roster's team list is cleared and joins it.
    void TeamIntoBattlField();
    // The engine's loading settings for preloading (32 MB, 8 ms, high) and back (16 MB, 4 ms, normal).
    void SetLoadSetting();
    void RestoreLoadSetting();
    // Factors of attribute ids 10, 9, 19 and 20.
    void GetBattleFactors(int& magicAtkFactor, int& atkFactor, int& hpFactor, int& spFactor) const;
    // The value of the first factor of that attribute id, 0 without one.
    [[nodiscard]] int FindBattleFactor(int attrId) const;
    // Every fighter of the current field, in order, offers the occurrence to its trigger buffs.
    void CheckPassiveBuff(int type, const std::shared_ptr<Fighter>& caster);
    // With a skill and a current field, every fighter offers it to the skill's trigger entry; only
    // the caster itself acts.
    void CheckSkillTriggerBuff(int type, const std::shared_ptr<Fighter>& caster,
                               const std::shared_ptr<BaseSkill>& skill);
    // The debug switch is on and the manager's battle replays a record, kills a boss or is a time battle.
    [[nodiscard]] bool CanPrintLog() const;
    // The statistics' Start and End.
    void StartStatistics();
    void EndStatistics();
    // ---- record and replay ----
    // A replay rewinds its record for this battle; otherwise a new recorder of this battle.
    void InitRecorder();
    // No recorder, not replaying.
    void CloseRecorder();
    // The battle replays the record: its seed and factors.
    void ReplayRecords(const std::shared_ptr<BattleRecorder>& recorder);
    // ---- end record and replay ----
    // The battle log's first and last lines, when there is a log.
    void StartOutput();
    void EndOutput();
    // To the battle log when there is one.
    void Output(OutputType type, const std::shared_ptr<Fighter>& caster, const std::shared_ptr<Fighter>& target,
                const std::optional<std::string>& skillName, const OutputValue& val);

    // ---- the re-entry rule ----
    // Lua may shut the battle down, dispose it or start another from inside any report the
    // battle makes. After every call into Lua and every dispatch that can reach Lua, the battle,
    // its states and its fields ask this (or their own IsLive, which asks it) and, when it is
    // false, return at once and do nothing more: no field, event, drop, listener, camera or music.
    // True while the battle is neither shut down nor disposed and is the battle manager's current
    // battle.
    [[nodiscard]] bool IsLive() const;
    // ---- end the re-entry rule ----

    [[nodiscard]] int FrameCount() const noexcept { return mFrameCount; }
    [[nodiscard]] BattleMode Mode() const noexcept { return mBattleMode; }
    [[nodiscard]] const std::shared_ptr<BattleField>& CurBattleField() const noexcept { return mBattleField; }
    [[nodiscard]] bool IsShutDown() const noexcept { return m_bIsShutDown; }
    [[nodiscard]] bool IsNormalBattle() const noexcept { return mBattleMode == BattleMode::Normal; }
    [[nodiscard]] bool IsVersusBattle() const noexcept { return mBattleMode == BattleMode::Versus; }
    [[nodiscard]] bool IsBossBattle() const noexcept { return mBattleMode == BattleMode::Boss; }
    [[nodiscard]] bool IsTimeBattle() const noexcept { return mBattleMode == BattleMode::Time; }
    // The current field fights; false without one.
    [[nodiscard]] bool IsFighting() const;
    [[nodiscard]] const EndConditions& EndCondList() const noexcept { return mEndCondList; }
    // The combat-event listeners held now (none once shut down).
    [[nodiscard]] std::size_t CombatListenerCount() const noexcept { return mCombatListeners.Count(); }

    // --- combat-event handlers (listeners of the bus) ---
    void OnFighterHeal(const FighterValueEvent& e);
    void OnFighterDoSkill(const FighterEvent& e);
    void OnFighterNegativeFun(const FighterTextEvent& e);
    void OnFighterAttack(const FighterEvent& e);
    void OnFighterBeHit(const FighterEvent& e);
    void OnFighterTreatment(const FighterEvent& e);
    void OnFighterVertigo(const FighterEvent& e);
    void OnFighterDamageFromCrit(const FighterEvent& e);
    void OnFighterDamageWithCrit(const FighterSkillEvent& e);
    void OnFighterDamageAvoid(const FighterSkillEvent& e);
    void OnFighterDodge(const FighterEvent& e);
    void OnFighterHp(const FighterEvent& e);
    void OnFighterBreakSkill(const FighterSkillEvent& e);
    void OnFighterSkillBroken(const FighterSkillEvent& e);
    void OnFighterAddSp(const FighterValueEvent& e);
    void OnFighterKill(const FighterSkillEvent& e);
    void OnFighterDisperseBuff(const FighterSkillEvent& e);
    void OnFighterPurifyDebuff(const FighterSkillEvent& e);
    void OnFighterAddShield(const FighterEvent& e);
    void OnFighterClearShield(const FighterEvent& e);
    void OnFighterHurt(const FighterHurtEvent& e);
    void OnFighterSilence(const FighterEvent& e);
    void OnFighterCurse(const FighterEvent& e);

    std::optional<BattleRandom> _rand; // absent before Start
    int mFrameCount = 0;
    BattleMode mBattleMode;
    int RandSeed = 0;
    FactorList Factors;
    std::shared_ptr<BattleField> mBattleField;
    std::shared_ptr<FighterManager> FighterMgr;
    bool ChallengeBoss = false;
    bool IsLogicOnly = false;
    bool mIsLoadingActor = false;
    bool mServerAckOk = false;
    float mFighterLiftRatio = 1.0f;
    int mBattleBeginMarkId = -1;
    bool IsPlayRecord = false;
    std::string RecorderStr;
    EndConditions mEndCondList;
    bool m_bIsShutDown = false;
    // The battle's statistics, made with the battle.
    std::shared_ptr<rpg::BattleStatistics> BattleStatistics;
    // The battle log, made with the battle.
    std::shared_ptr<BattleOutput> BattleOut;
    // The decisions of the battle when it records or replays; none otherwise.
    std::shared_ptr<BattleRecorder> Recorder;

private:
    void ListenCombatEvents();
    // True with a generator; logs the early draw otherwise.
    [[nodiscard]] bool HasGenerator() const;

    bool mDisposed = false;
    OwnerListeners<BaseBattle> mCombatListeners{*this};
};

} // namespace rpg
