// The battle's logic object of one combatant: it wraps the combatant's record for a battle,
// carries its logical pose, owns its state data and passive mover, has one engine object with a
// view component, enters and leaves battle fields, moves and chases, and keeps its trigger buffs.
#pragma once

#include "fighter/FighterStateData.h"
#include "fighter/LogicTransform.h"
#include "fighter/PlayerActorBattleAttr.h"
#include "foundation/Fix64.h"
#include "foundation/FixVector3.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector3.h"

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace rpg {

class ActorData;
class BaseBattle;
class BaseSkill;
class BattleBuff;
class BuffData;
class BattleField;
class FighterAi;
class FighterBuffFunctionMgr;
class FighterBuffManager;
class FighterGoCtrl;
class FighterHPBar;
class FighterManager;
class FighterStatistics;
class PassiveMove;
class RageEffect2D;
class SkillHitFighterInfo;
class SkillName2D;
class TriggerBuffData;

// Team sides.
enum class eTeamType : int {
    Friend = 0, // the player's side
    Enemy = 1,
};

// Fighters are shared and referred to weakly by other fighters, states, buffs and listeners; the
// roster and the fields hold them. Main thread only.
class Fighter : public LogicTransform, public std::enable_shared_from_this<Fighter> {
public:
    // Shared with the attribute snapshot: one list object.
    using TriggerBuffList = SharedTriggerBuffList;

    // The last instance id handed out; 0 at start.
    static inline std::int64_t AutoIncreaseInstanceID = 0;
    static void ResetInstanceID() noexcept { AutoIncreaseInstanceID = 0; }

    // The roster that made the fighter, none for a fighter outside a battle. Takes the next
    // instance id; the run speed is global value 12.
    explicit Fighter(const std::shared_ptr<FighterManager>& fighterMgr = nullptr);
    ~Fighter() override;
    Fighter(const Fighter&) = delete;
    Fighter& operator=(const Fighter&) = delete;

    // --- creation ---
    // A fighter with its engine object and view, initialised for the record and the side; not
    // spawned, in no field.
    static std::shared_ptr<Fighter> CreateFighter(const std::shared_ptr<FighterManager>& fighterMgr,
                                                  const std::shared_ptr<ActorData>& actor, int side,
                                                  const std::shared_ptr<Fighter>& summonOwner);
    // "pet_", else "summon_", else "fighter_"; then "r_" for a side other than 0, else "l_"; then
    // the id.
    [[nodiscard]] static std::string BuildFighterGoName(std::int32_t id, int side, bool isSummon, bool isPet);
    // The engine object (under the battle manager's object in a battle) on the layer "Fighter",
    // with the view, on the logic pose, named.
    void InitGo(const std::string& name);
    // The state cache registered, the passive mover made, the record and side taken.
    void Initialize(const std::shared_ptr<ActorData>& actor, int side, const std::shared_ptr<Fighter>& summonOwner);

    // ==== life cycle (Fighter II) ====
    // Pre-loads what the record's skills and buffs need: the enabled active, normal and random
    // skills, every passive one, the rage buff (its clone boss noted), the trigger and drop buffs
    // (a drop buff takes its entry's functions) and the alternative skills.
    void Prepare();
    // Already spawned: only moved and turned. Otherwise shown, its HUDs prepared, told to the
    // roster, placed, the view's spawn, into the battle's current field when asked, full life
    // and SP, idle, turned, and recorded unless the battle replays.
    void Spawn(engine::Vector3 position, engine::Vector3 forward, engine::Quaternion rotation, bool enterBattleField);
    // Unless replaying, the recorder notes the chase; then the chase. False without a target.
    bool AutoChaseTo(const std::shared_ptr<Fighter>& target, float stopDist);
    // The fighter's used pet on the same side (when there is one): its agent switched when asked,
    // then placed there (SyncPetPosition) or sent there (SyncPetMoveDestPos).
    void SyncPetPosition(engine::Vector3 petPos, bool syncNavAgent, bool enableNavAgent);
    void SyncPetMoveDestPos(engine::Vector3 petPos, bool syncNavAgent, bool enableNavAgent);
    // False while a frozen (31) or stiff (34) function is on the fighter.
    [[nodiscard]] bool CanMove() const;
    // The skill state data's statistics, or none.
    [[nodiscard]] std::shared_ptr<FighterStatistics> Statistics() const;
    [[nodiscard]] FighterHPBar* HpBarHud() const noexcept { return mHpBarHud.get(); }
    [[nodiscard]] SkillName2D* SkillNameHud() const noexcept { return mSkillNameHud.get(); }
    [[nodiscard]] RageEffect2D* RageEffectHud() const noexcept { return mRageEffectHud.get(); }
    // ==== end life cycle (Fighter II) ====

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
    [[nodiscard]] std::shared_ptr<Fighter> HitTarget() const { return mHitTarget.lock(); }
    void set_HitTarget(const std::shared_ptr<Fighter>& value) { mHitTarget = value; }
    [[nodiscard]] std::shared_ptr<Fighter> SummonOwner() const { return mSummonOwner.lock(); }
    void set_SummonOwner(const std::shared_ptr<Fighter>& value) {
        mSummonOwner = value;
        mIsSummoned = value != nullptr;
    }
    [[nodiscard]] std::shared_ptr<Fighter> RageCloneBoss() const { return mRageCloneBoss.lock(); }
    void set_RageCloneBoss(const std::shared_ptr<Fighter>& value) { mRageCloneBoss = value; }
    [[nodiscard]] FighterStateData& StateData() noexcept { return *mStateData; }
    [[nodiscard]] const FighterStateData& StateData() const noexcept { return *mStateData; }
    // The view on Go, or null.
    [[nodiscard]] FighterGoCtrl* Ctrl() const noexcept;
    [[nodiscard]] engine::GameObject* Go() const noexcept { return mGo.get(); }
    [[nodiscard]] PassiveMove* GetPassiveMove() const noexcept { return mPassiveMove.get(); }
    [[nodiscard]] FighterAi* AI() const noexcept { return mAi.get(); }
    [[nodiscard]] const std::shared_ptr<FighterBuffManager>& BuffMgr() const noexcept;
    [[nodiscard]] const std::shared_ptr<FighterBuffFunctionMgr>& FuncMgr() const noexcept;
    [[nodiscard]] std::shared_ptr<BaseSkill> CurrentSkill() const { return mStateData->CurrentSkill(); }

    // --- identity and kind, read from the record (0, empty or false without one) ---
    [[nodiscard]] std::int64_t Id() const;
    [[nodiscard]] std::int32_t BaseId() const;
    [[nodiscard]] int Level() const;
    [[nodiscard]] std::string Name() const;
    [[nodiscard]] int NatureId() const;
    [[nodiscard]] int Gender() const;
    [[nodiscard]] int PositionValue() const;
    [[nodiscard]] int ProfType() const;
    [[nodiscard]] int JobStage() const;
    [[nodiscard]] int JobBranch() const;
    // The record's position rule.
    [[nodiscard]] int PositionType() const;
    [[nodiscard]] bool IsFront() const { return PositionType() == 1; }
    [[nodiscard]] bool IsMiddle() const { return PositionType() == 2; }
    [[nodiscard]] bool IsBack() const { return PositionType() == 3; }
    [[nodiscard]] bool IsSword() const { return ProfType() == 1; }
    [[nodiscard]] bool IsThief() const { return ProfType() == 2; }
    [[nodiscard]] bool IsHunter() const { return ProfType() == 3; }
    [[nodiscard]] bool IsMagic() const { return ProfType() == 4; }
    [[nodiscard]] bool IsPriest() const { return ProfType() == 5; }
    [[nodiscard]] bool IsTeamMember() const noexcept { return mTeamSide == static_cast<int>(eTeamType::Friend); }
    // A summon owner was given (it may be gone since).
    [[nodiscard]] bool IsSummoned() const noexcept { return mIsSummoned; }
    [[nodiscard]] bool IsBoss() const;
    [[nodiscard]] bool IsHero() const;
    [[nodiscard]] bool IsFellow() const;
    [[nodiscard]] bool IsNpc() const;
    [[nodiscard]] bool IsPet() const;
    [[nodiscard]] bool IsMainRole() const;
    // A hero or a fellow.
    [[nodiscard]] bool IsPlayer() const { return IsHero() || IsFellow(); }
    // The record is a pet boss's.
    [[nodiscard]] bool IsPetHero() const;
    [[nodiscard]] float ModelSize() const;
    [[nodiscard]] std::string IdleSound() const;
    [[nodiscard]] std::string RunSound() const;
    [[nodiscard]] std::string DieSound() const;
    [[nodiscard]] std::string HitSound() const;
    // The view's rotation in degrees, each made non-negative; zero without a view.
    [[nodiscard]] engine::Vector3 EulerAngle() const;
    // The field's floor height; the fighter's own height without a field.
    [[nodiscard]] float FloorY() const;

    // --- life and state ---
    // Current life, never below 0 nor above MaxLife.
    [[nodiscard]] std::int64_t Life() const noexcept { return mStateData->Life(); }
    // Stores min(value, MaxLife) in the state data (0 when below), then event 120 after every
    // write.
    void set_Life(std::int64_t value);
    [[nodiscard]] bool IsAlive() const noexcept { return mStateData->IsAlive(); }
    [[nodiscard]] bool IsGround() const noexcept { return mStateData->IsGround(); }
    [[nodiscard]] bool IsUndead() const noexcept { return mStateData->IsUnead(); }
    void set_IsUndead(bool value) { mStateData->set_IsUnead(value); }
    [[nodiscard]] int CurrentStateId() const noexcept { return static_cast<int>(mStateData->StateId()); }
    [[nodiscard]] bool IsIdle() const noexcept { return mStateData->StateId() == FighterStateType::Idle; }
    [[nodiscard]] bool IsComing() const noexcept { return mStateData->StateId() == FighterStateType::Coming; }
    [[nodiscard]] bool IsNavRun() const noexcept { return mStateData->StateId() == FighterStateType::NavRun; }
    [[nodiscard]] bool IsRun() const noexcept { return mStateData->StateId() == FighterStateType::Run; }
    // While dying; 0 otherwise.
    [[nodiscard]] float DyingTime() const noexcept;
    // Spawned, not disposed, and alive or dead for at most 2 seconds.
    [[nodiscard]] bool IsTargetable() const noexcept;
    [[nodiscard]] float TimeFromLastHit() const noexcept { return mStateData->TimeFromLastBeHit(); }
    [[nodiscard]] bool InSkillSinged() const noexcept { return mStateData->IsSing(); }
    // The view's visibility; false without one. Setting forwards to the view.
    [[nodiscard]] bool IsVisible() const;
    void set_IsVisible(bool value);
    // Number of negative functions the fighter carries; 0 without a function manager.
    [[nodiscard]] int NegativeBuffCnt() const noexcept;
    [[nodiscard]] int TotalTakeDamage() const noexcept { return mTotalTakeDamage; }
    [[nodiscard]] engine::Vector3 DestPosition() const noexcept { return mDestPosition; }
    [[nodiscard]] float NormalAttackCdRatio() const noexcept { return mNormalAttackCdRatio; }

    // ==== hurt, healing and death (Fighter II, FighterHurt.cpp) ====
    // The life bar (when present) and event 105.
    void RefreshLife();
    // Event 109.
    void RefreshSp();
    // The damage part of a hit on a living fighter: the damage rounded up, through the shield,
    // off its life (unless it ignores life); the damage output and the debug line. Whether this
    // killed it.
    bool ProcessDamage(SkillHitFighterInfo& hitInfo);
    // One resolved hit on this fighter (nothing when it is not the hit's target): the damage, the
    // death output, event 114, sleep ended and the hit move, the view and the statistics, the
    // killer's event 124, the hurt event 100 and the critical event 117.
    void ProcessBeHit(SkillHitFighterInfo& hitInfo, int seq, int lastDamage);
    // The hit reaction handed to the state machine; whether it took it.
    bool DoBeHit(int hitMoveType, Fix64 initSpeed, Fix64 acceleration, FixVector3 movePos, Fix64 stiffTime);
    // Damage the caster reflects onto this fighter: dropped on a dead or invincible fighter and for
    // 0; otherwise through the shield into life, reported (events 100 and 114), never moving it.
    void ProcessReflectDamage(float damage, const std::optional<std::string>& skillName,
                              const std::shared_ptr<Fighter>& caster);
    // Life stolen by this living fighter, capped at its maximum; event 101 with the whole amount.
    void ProcessSuckDamage(float damage, const std::optional<std::string>& skillName,
                           const std::shared_ptr<Fighter>& caster);
    // For physical (1) and magic (2) damage: the life-steal percent and cap of its functions.
    bool IsSuckDamage(int DmgType, float& SuckPrecent, int& nMaxSuck) const;
    // Buffs cleared, undead no more, life 0.
    void ProcessSelfKill();
    // The view's death (event 108), the field's hook, the HUDs, the roster's hook.
    void OnDie();
    // Life and SP to their maxima; the skill name and rage HUDs hear of the revival.
    void ResetLife();
    // Whole again whatever the percent; the view's revival (event 107) and the hooks.
    void Relive(int lifePercent);
    // ==== end hurt, healing and death ====

    // --- battle entry, steps and exit ---
    // The field becomes the current one.
    void OnEnterField(BattleField& field);
    // Only for the current field: fighting ends, the state data is cleared, the AI goes off, a
    // living fighter goes idle and the field is forgotten.
    void OnLeaveField(BattleField& field);
    // One logic step: nothing unless spawned, not disposed, with a live record and a field; the
    // fighting start when the field fights and the fighter does not yet; then the state data and
    // the passive mover.
    void FixedUpdate(float deltaTime);
    // A living, not disposed fighter goes idle and starts fighting (event 99); any other only
    // logs its name.
    void OnFightingStart();
    // Nothing once disposed: out of rage, the AI off and reset, buffs and functions ended, the
    // navigation agent on again.
    void OnFightingEnd();
    // Casts the buffs of every passive skill of the record.
    void CheckPassiveSkill();
    // Hidden, out of its field, cleared; it keeps its engine object and may be spawned again.
    // Once.
    void Dispose();
    // The final teardown: out of its field, its state data disposed, its engine object gone.
    // Once.
    void Destroy();
    // The view's engine object was destroyed from outside.
    void OnGoDestroy();

    // --- pose ---
    // With a field, y is raised to its floor; on the ground within 0.5 of the floor (always
    // without a field).
    void SetPosition(engine::Vector3 position) override;
    // The view turns too.
    void SetRotation(engine::Quaternion rotation) override;
    // The view turns to the new facing.
    void LookForward(engine::Vector3 forward, engine::Vector3 up) override;
    // The logic position set and the view snapped to it; the shadow only on the ground.
    void SyncPosition(engine::Vector3 position);
    // Onto the field's floor.
    void ForceGround();
    // A pet takes its record's scale.
    void InitScale();

    // --- movement ---
    // The run trigger toward the target's position at that distance; whether it was taken.
    bool ChaseTo(const std::shared_ptr<Fighter>& target, float stopDist);
    // The destination is kept; a navigation run is started toward it (re-targeted when one runs;
    // forced into it with force).
    bool AutoMoveTo(engine::Vector3 position, bool force);
    // Looks at the point; the view's agent runs there.
    void RunToWithNav(engine::Vector3 position);
    void ForceIdle();
    void ForceComing(float comingTime);
    // A living fighter breaks off.
    void ForceBreak();

    // --- AI ---
    // The AI exists and is on. Setting true makes it when missing; false switches an existing
    // one off.
    [[nodiscard]] bool AIEnable() const noexcept;
    void set_AIEnable(bool value);

    // --- skills, sing and looks ---
    // For a pet or a pet boss from the random skills, else the record's slot.
    [[nodiscard]] std::shared_ptr<BaseSkill> GetSkill(int seqId) const;
    [[nodiscard]] std::shared_ptr<BaseSkill> GetSkill(int seqId, int skillId) const;
    // A break is reported (event 122) when a skill runs; the state data ends the sing and cast.
    void EndSkill(bool breakFlag);
    void SetRageStatus(bool inRage);
    void ShowSkillName(const std::string& skillName);
    // The state data sings; the sing effect plays on the fighter when one is given and none runs.
    void BeginSing(std::string_view animName, int effectId);
    void RefreshSingProgress(float totalTime, float leftTime);
    // The sing effect removed.
    void EndSing();
    void ShowCasting(float time, bool vis);
    void ShowSkillBreak();
    void ProcessStiff(bool stiff);
    void ProcessVertigo(bool grey);
    void ProcessSlow(bool bSlow);
    [[nodiscard]] bool HasSkillBuffPoint(int buffId) const;
    void ClearSkillBuffPoints() noexcept { mSkillBuffPoints.clear(); }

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

    // ==== skill, buff and mark operations (Fighter III, FighterSkillOps.cpp) ====
    // CanDoSkill, then the attack trigger with the slot; whether the state machine took it.
    bool CheckDoSkill(int skillType, std::shared_ptr<BaseSkill>& skill);
    // The slot's skill when it can start now: usable, cooled down, paid for, and a target within
    // 0.1 of its reach (horizontally); out of reach a chase starts unless moving is forbidden.
    // The output is none unless the result is true.
    bool CanDoSkill(int skillType, std::shared_ptr<BaseSkill>& skill);
    // A recorded skill: the attack trigger without the checks; false without that skill.
    bool ForceDoSkill(int skillType, int skillId);
    // The skill is enabled and the fighter fights, lives and is not in a hit-stop.
    [[nodiscard]] bool PreCheckCanDoSkill(const std::shared_ptr<BaseSkill>& skill) const;
    // The casting state's target becomes TrySelect's.
    void ReSelectTarget(const std::shared_ptr<BaseSkill>& skill);
    // The nearest living enemy of the field (distance less both model sizes); the first of equals;
    // pets only when the skill's first buff may target them.
    [[nodiscard]] std::shared_ptr<Fighter> TrySelect(const std::shared_ptr<BaseSkill>& skill) const;
    // The skill manager's swap; false without one.
    bool ChangeSkill(int fromSkill, int toSkill);
    void ResetNormalSkillCd();
    // The current state would take the trigger.
    [[nodiscard]] bool CanDoTriggerAction(FighterStateTriggerType triggerType) const;
    // Whether the skill is cast enhanced, from its skill buff points (spent unless previewing).
    void CheckSkillEnhance(const std::shared_ptr<BaseSkill>& skill, bool preview);
    // A recorded passive skill: its buffs cast; nothing for a skill the fighter lacks.
    void DoPassiveSkill(int skillId);
    [[nodiscard]] std::shared_ptr<BaseSkill> GetPassiveSkill(int skillId) const;
    // A living boss's rage buff.
    void OnEnterRage();
    // The function manager's answers; false or nothing once disposed.
    [[nodiscard]] bool HaveBuffFunction(int buff_function) const;
    [[nodiscard]] bool HaveBuffType(int typeId) const;
    void RemoveFunctionByFunType(int funType);

    // Function points gather on a point buff and cast or lengthen it; one addition and one
    // deduction per fighter and engine frame.
    void AddFunctionPoint(int pointBuffId, int pointVal, int buffLevel);
    void DetuctFunctionPoint(int pointBuffId, int pointVal);
    // When the point buff stops.
    void RemoveFunctionPoint(int pointBuffId);
    [[nodiscard]] int GetFunctionPoint(int pointBuffId) const;
    // Icons of point buffs whose cap is at least 2.
    void ShowPointBuffIcon(int pointBuffId);
    void RemovePointBuffIcon(int pointBuffId);
    // Events 320 and 321, for bosses and players only.
    void ShowBuffIcon(const std::string& icon, int num);
    void RemoveBuffIcon(const std::string& icon);
    // The record's mark, when it carries one.
    void AddPveMark();
    // ==== end skill, buff and mark operations ====

    // ===== battle attributes and marks (defined in FighterBattleAttr.cpp) =====
    // Takes the record's JSON and the attribute snapshot under the current battle's factors (the
    // enemy side in attack and life, the player's side in SP), the maxima rounded half to even,
    // full life and SP, the battle-begin mark, and the scale.
    void SyncActorData();
    // The record replaced, then SyncActorData.
    void ResetActor(const std::shared_ptr<ActorData>& actor);
    // Life and SP to their maxima (through their setters); the record's ignore-life flag.
    void InitFighterBattleAttr();
    [[nodiscard]] const PlayerActorBattleAttr& ActorBattleAttr() const noexcept { return mActorBattleAttr; }
    // Current SP, the snapshot's sp.
    [[nodiscard]] float Sp() const noexcept { return mActorBattleAttr.sp; }
    // min(value, MaxSp), then 0 when below. No event.
    void set_Sp(float value) noexcept;

    // The snapshot's fields as they stand.
    [[nodiscard]] float STR() const noexcept { return mActorBattleAttr.STR; }
    [[nodiscard]] float AGI() const noexcept { return mActorBattleAttr.AGI; }
    [[nodiscard]] float INT() const noexcept { return mActorBattleAttr.INT; }
    [[nodiscard]] float VIT() const noexcept { return mActorBattleAttr.VIT; }
    [[nodiscard]] float DEX() const noexcept { return mActorBattleAttr.DEX; }
    [[nodiscard]] float LUK() const noexcept { return mActorBattleAttr.LUK; }
    [[nodiscard]] float GodPower() const noexcept { return mActorBattleAttr.GodPower; }
    [[nodiscard]] float DefPercent() const noexcept { return mActorBattleAttr.defPercent; }
    [[nodiscard]] float MagicDefPercent() const noexcept { return mActorBattleAttr.magicDefPercent; }
    [[nodiscard]] float FixedSingTimePercent() const noexcept { return mActorBattleAttr.fixedSingTimePercent; }
    [[nodiscard]] float VariableSingTimePercent() const noexcept { return mActorBattleAttr.variableSingTimePercent; }

    // Effective values: the snapshot with the buff functions and marks held at this moment,
    // computed on every read. An NPC's attack and magic attack draw one number of the battle's
    // generator on every read, which the replay counts on: read them only where the battle does.
    [[nodiscard]] float Attack() const;
    [[nodiscard]] float MagicAttack() const;
    [[nodiscard]] float Defense() const;
    [[nodiscard]] float MagicDefense() const;
    [[nodiscard]] float IgnoreDefense() const;
    [[nodiscard]] float IgnoreMagicDefense() const;
    [[nodiscard]] float Crit() const;
    [[nodiscard]] float CritDamagePercent() const;
    [[nodiscard]] float PhysicDamagePercent() const;
    [[nodiscard]] float MagicDamagePercent() const;
    [[nodiscard]] float AntiPhysicDamPercent() const;
    [[nodiscard]] float AntiMagicDamPercent() const;
    [[nodiscard]] float PhysicDamageReflectPercent() const;
    [[nodiscard]] float MagicDamageReflectPercent() const;
    [[nodiscard]] float Hit() const;
    [[nodiscard]] float Dodge() const;
    [[nodiscard]] float Ten() const;
    [[nodiscard]] float PerfectDodgeRate() const;
    // The normal attack's cooldown in seconds.
    [[nodiscard]] float AttackCD() const;
    [[nodiscard]] float AttrAttackSpeedPercent() const;
    [[nodiscard]] float SkillAttackSpeedPercent() const;
    [[nodiscard]] float FixedSingDecreasePercent() const noexcept { return 0.0f; }
    [[nodiscard]] float VariableSingDecreasePercent() const noexcept { return 0.0f; }

    // The function manager's sum for the type / 100 plus the marks' percent; 0 once disposed.
    [[nodiscard]] float GetBuffPercentValue(int buff_function) const;
    // The function manager's sum plus the marks' value; 0 once disposed.
    [[nodiscard]] float GetBuffFunctionValue(int buff_function) const;
    [[nodiscard]] float GetMarkFunVal(int type) const;
    [[nodiscard]] float GetMarkFunPercent(int type) const;
    // By attribute id; 0 for ids without a battle value (18 among them).
    [[nodiscard]] double GetAttrByType(int attrType) const;
    // The sum over the ids in order; 0 without a list.
    [[nodiscard]] double GetAttrByType(const std::vector<std::int32_t>* attrTypes) const;
    // Nature ids 1 to 8; 0 for any other.
    [[nodiscard]] float GetNatureDamagePercent(int natureId) const;
    [[nodiscard]] float GetAntiNatureDamagePercent(int natureId) const;

    // Only for a living fighter that is neither disposed nor destroyed, with a mark manager.
    void AddMark(std::int32_t markId, int layer);
    void DecMark(std::int32_t markId, int layer);
    [[nodiscard]] bool HasMarkNLayer(std::int32_t markId, int layer) const;

    PlayerActorBattleAttr mActorBattleAttr;
    // The record's JSON taken at the last synchronisation, for the recorder; none outside a field.
    std::shared_ptr<const nlohmann::ordered_json> mRecordJson;
    // ===== end of battle attributes and marks =====

    // --- fields ---
    std::map<int, int> mFunPointBuffs;
    std::map<int, int> mSkillBuffPoints;
    std::uint64_t InstanceId = 0;
    float MoveSpeed = 0.0f;
    int mBornEffectId = 0;
    bool bIgnoreLife = false;
    int SeatId = 0;
    std::int64_t mUsedPetId = 0;
    // For a pet: the actor id of its owner.
    std::int64_t mOwnerId = 0;
    int RageCloneBossId = 0;
    // Damage taken since the fighter started fighting.
    int mTotalTakeDamage = 0;
    // Maximum life.
    std::int64_t MaxLife = 0;
    int MaxSp = 0;
    bool bAIEnabled = true;
    bool IsSpawned = false;
    bool IsDisposed = false;
    bool IsDestroy = false;
    bool IsFighting = false;
    bool bIsCloned = false;
    engine::Vector3 mDestPosition = engine::Vector3::zero();
    float mSpeedRatio = 1.0f;
    float mNormalAttackCdRatio = 1.0f;
    // The fighter's number (from 1) in its sorted team, written by the sorting of rosters and fields.
    int mReadyPosOrder = 1;
    engine::Vector3 mPreTransferPos = engine::Vector3::zero();
    float ComingTime = 0.0f;
    std::shared_ptr<BaseSkill> mSkill;
    // Before any engine frame: a headless run starts at frame 0, whose first change counts.
    int lastAddFrame = -1;
    int lastDetuctFrame = -1;
    int mSingEffectInstanceId = 0;
    std::unique_ptr<FighterStateData> mStateData;

private:
    std::weak_ptr<FighterManager> mFighterMgr;
    // Shared: a decision holds it while its casts may tear the fighter down.
    std::shared_ptr<FighterAi> mAi;
    std::shared_ptr<PassiveMove> mPassiveMove;
    engine::Ref<FighterGoCtrl> mCtrl;
    std::shared_ptr<ActorData> mActor;
    std::weak_ptr<BattleField> mCurrentBattleField;
    int mTeamSide = static_cast<int>(eTeamType::Friend);
    std::weak_ptr<Fighter> mSelectTarget;
    std::weak_ptr<Fighter> mHitTarget;
    std::weak_ptr<Fighter> mSummonOwner;
    bool mIsSummoned = false;
    std::weak_ptr<Fighter> mRageCloneBoss;
    engine::Ref<engine::GameObject> mGo;
    TriggerBuffList mTriggerBuffs;

    // ==== HUD pieces (Fighter II) ====
    // The HUD calls below each skip an absent piece.
    void HudsPrepare();
    void HudsFight();
    void HudsDeactive();
    void HudsDispose();
    void HudsDestroy();
    void HudsDead();
    // The same call on each HUD piece the fighter has, in the order life bar, skill name, rage.
    template <typename F> void ForEachHud(F&& call) {
        if (mHpBarHud != nullptr) {
            call(*mHpBarHud);
        }
        if (mSkillNameHud != nullptr) {
            call(*mSkillNameHud);
        }
        if (mRageEffectHud != nullptr) {
            call(*mRageEffectHud);
        }
    }
    std::unique_ptr<FighterHPBar> mHpBarHud;
    std::unique_ptr<SkillName2D> mSkillNameHud;
    std::unique_ptr<RageEffect2D> mRageEffectHud;
    // ==== end HUD pieces (Fighter II) ====
};

} // namespace rpg
