// One buff running on a fighter: its data, the skill that cast it, and its frame count toward
// the timeline's end.
#pragma once

#include "foundation/FrameDelayManager.h"
#include "skills/SkillHitFighterInfo.h"
#include "skills/TargetFilterRule.h"

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

namespace rpg {

class BaseBattle;
class BaseSkill;
class BuffData;
class Fighter;
class SkillActionAttackInfo;
class SkillActionFrameEvent;

// Held by its fighter's buff manager; the owner outlives it. Main thread only. A step holds the
// buff, its owner and its data, so that what its events do (a clone disposing the owner, a skill
// replaced and its data disposed) never frees them under the step.
class BattleBuff : public std::enable_shared_from_this<BattleBuff> {
public:
    // At the skill's level (written into the data), else at the data's; the engine frame and
    // real time of the cast noted; the timeline's frames scaled by the owner's two attack speeds
    // in fixed point, each factor at least 0.3. The cast's sing stretch and event frames are
    // written into the shared events: a sing skill's unscaled, any other's scaled as the total.
    BattleBuff(std::shared_ptr<BuffData> buffData, Fighter& owner, std::shared_ptr<BaseSkill> skill);
    ~BattleBuff();
    BattleBuff(const BattleBuff&) = delete;
    BattleBuff& operator=(const BattleBuff&) = delete;

    // From frame 0, with its targets selected.
    void Start();
    // One logic step: nothing once stopped; past its total frames, broken, or (an auto skill's,
    // before its delayed hurt) under a forbid-skill function after the first steps, it stops;
    // else the delayed hurts and effects count down, the events due start, one frame more, and
    // the started events whose end is due end (the last started first).
    void Update(float deltaTime);
    // Once: its skill's damage recorded, its functions taken along when its data says so, the
    // owner's function points of it removed, the animation speed restored, its effects removed, a
    // repeat cast ended; whatever it still had queued or waiting never runs. It leaves the
    // manager's list at the next update.
    void Stop();
    void AddTotalFrame(int frame) noexcept { mTotalFrame += frame; }

    [[nodiscard]] bool HasBeenStop() const noexcept { return mHasBeenStop; }
    [[nodiscard]] int BuffId() const noexcept;
    [[nodiscard]] int Frame() const noexcept { return mFrame; }
    [[nodiscard]] int TotalFrame() const noexcept { return mTotalFrame; }
    [[nodiscard]] bool Expired() const noexcept { return mTotalFrame < mFrame; }
    [[nodiscard]] int CastFrameCnt() const noexcept { return mCastFrameCnt; }
    [[nodiscard]] const std::shared_ptr<BuffData>& Data() const noexcept { return mBuffData; }
    [[nodiscard]] const std::shared_ptr<BaseSkill>& Skill() const noexcept { return mSkill; }
    [[nodiscard]] int SortValue() const noexcept;
    [[nodiscard]] int BuffTargetType() const noexcept;
    [[nodiscard]] TargetFilterRule FilterRule() const noexcept;
    [[nodiscard]] bool IsHide() const noexcept { return mIsHide; }
    void set_IsHide(bool value) noexcept { mIsHide = value; }
    [[nodiscard]] bool IsEnhance() const noexcept { return mIsEnhance; }
    void set_IsEnhance(bool value) noexcept { mIsEnhance = value; }
    // The owner's battle at the cast; none when it is gone.
    [[nodiscard]] std::shared_ptr<BaseBattle> Battle() const { return mBattle.lock(); }

    // ==== frame events (BattleBuffEvents.cpp) ====
    // Starts the event by its kind; true when it started and waits for its end frame. Without an
    // owner nothing happens (false). An auto skill's buff whose owner is silenced, from the
    // protected frames on, mutes its skill events (they do nothing and give false); the others
    // run and give whether the buff is not muted.
    bool ProcessEvent(const std::shared_ptr<SkillActionFrameEvent>& event);
    // Ends a started event by its kind.
    void ProcessEndEvent(const std::shared_ptr<SkillActionFrameEvent>& event);
    // The repeat cast's animation, effect and casting display for the event's scaled length.
    void BeginRepeatCasting(const std::shared_ptr<SkillActionFrameEvent>& event);
    // Nothing unless a repeat cast runs: its effect removed and the casting display hidden.
    void EndRepeatingCasting();
    // A bullet at each living, not disposed target other than the owner; nothing without targets
    // or a bullet id.
    void FireBullet(const std::shared_ptr<SkillActionFrameEvent>& event);
    // With targets, the event's attack; the change-skill function makes the swap.
    void SwitchSkill(const std::shared_ptr<SkillActionFrameEvent>& event);

    // The queues of the delayed hurts and their effects; emptied by a stop, freed with the buff.
    using DelayQueue = FrameDelayManager<std::shared_ptr<SkillActionAttackInfo>>;
    DelayQueue mDelayAttackInfo;
    DelayQueue mDelayAttackEffect;
    // Started events waiting for their end frame.
    std::vector<std::shared_ptr<SkillActionFrameEvent>> mWaitEndEventList;
    int mEventIdx = 0; // the next timeline event to start
    int repeatCastingEffectInstanceId = 0;
    int singEffectInstanceId = 0; // not used
    bool isCasting = false;       // a repeat cast runs
    std::weak_ptr<BaseBattle> mBattle;
    // ==== end frame events ====

    // ==== hits (BattleBuffHit.cpp) ====
    // Stored only when no source was set yet.
    void SetSourceFighter(const std::shared_ptr<Fighter>& fighter);
    // The fighter credited as caster: the source, or the owner when there is none (or it is gone).
    [[nodiscard]] std::shared_ptr<Fighter> GetSourceFighter() const;
    // The source alone; none when none was set or it is gone.
    [[nodiscard]] std::shared_ptr<Fighter> SourceFighter() const { return mSourceFighter.lock(); }
    [[nodiscard]] std::shared_ptr<Fighter> OwnerFighter() const;
    // The damage so far to the hit target of that index; the entry is made with 0 when missing.
    int GetTotalDamageByHitFighterIndex(int index);
    void AddTotalDamageByHitFighterIndex(int index, int damage);

    // One attack of the description on the current targets (a gone one is skipped): event 113,
    // one hit record each, the mark rule, then per record while the buff runs its functions and
    // damage, the description's follow-up buff, and the damage record; then the sound.
    void PerformAttackInfo(const std::shared_ptr<SkillActionAttackInfo>& attackInfo);
    // The same on the bullet's target alone (no record without one).
    void PerformBullteAttackInfo(const std::shared_ptr<SkillActionAttackInfo>& attackInfo,
                                 const std::shared_ptr<Fighter>& bulletTarget);
    // The delayed effect of an attack: every current target's view plays its effect, with the
    // owner as caster.
    void PerformAttackEffect(const std::shared_ptr<SkillActionAttackInfo>& attackInfo);
    // The buff's functions to their bearers (instant Hurt ones to the owner, for this hit only);
    // with one of those and a living target, the damage and what follows from it.
    void ExecuteFunction(const std::shared_ptr<SkillHitFighterInfo>& hitInfo, int index);
    // The mark rule, on the first attack only; a consumed mark's buff goes on the owner and this
    // buff stops.
    void CheckMark();

    std::vector<std::shared_ptr<SkillHitFighterInfo>> mHitFighterInfoList; // the last attack's
    int totalHurtCnt = 1; // reported with each damage: the timeline's hit and bullet events
    int hurtTimes = 0;    // attacks performed so far
    std::vector<stDamageParam> mDamageList;
    std::map<int, int> mDicTotalDamage;
    std::weak_ptr<Fighter> mSourceFighter;
    std::vector<std::weak_ptr<Fighter>> mTempHitFighters; // the current targets
    std::weak_ptr<Fighter> mTarget;                       // the main target
    // ==== end hits ====

    // ==== targets (BattleBuffTarget.cpp) ====
    using FighterList = std::vector<std::shared_ptr<Fighter>>;
    // The targets and the main target, the owner turned toward it; a taunted owner whose rule
    // picks one enemy takes its taunter alone (none when the taunter is gone) and keeps the main
    // target.
    void SelectTarget();
    // Fills the targets by the rule over the field's fighters that pass the filter; returns the
    // main target: the owner's selected target when among them, else the last one.
    std::shared_ptr<Fighter> GetBeHitFightersByAttackInfo();
    // The living fighters the filter passes, in a scratch list of this buff; none for none or an
    // empty list. The list holds until the next call.
    const FighterList* FilterTargets(const FighterList* fighters);
    // Whether a living fighter of the list stands in front, respectively at the back.
    static void CheckTargetInfo(const FighterList* fighters, bool& hasFront, bool& hasBack);
    [[nodiscard]] static bool IsSingleTarget(int rule) noexcept;
    [[nodiscard]] bool OnBeforeFilter(const std::shared_ptr<Fighter>& fighter) const;
    [[nodiscard]] int OnAfterCompare(const std::shared_ptr<Fighter>& fighter1, const std::shared_ptr<Fighter>& fighter2,
                                     int rule) const;
    // The owner's selected target becomes the fighter; the owner faces it (an ally only when
    // already within the configured angle of its facing).
    void RotateToTarget(const std::shared_ptr<Fighter>& fighter);

    FighterList temp1; // the side pass, or the parameter pass
    FighterList temp2; // the actor pass
    // ==== end targets ====

    // ==== summon, clone and skill movement events (BattleBuffSpawn.cpp) ====
    // The start handlers return what the event's start returns. The dispatch applies the gate:
    // a muted summon or clone never reaches its handler; a move runs muted too and returns
    // `notMuted`. The owner, its field and this buff stay alive to the end of each handler.
    //
    // Kind 6: the casting skill's summon of "npcId" at "npcPos" spawns into the owner's field at
    // the field's summon pose. True.
    bool Summon(const SkillActionFrameEvent& event);
    // Kind 51: the skill's summon (the owner's rage clone for its rage buff) replaces the owner:
    // it becomes a boss at the owner's level and spawns at "position" and "rotation" (the field's
    // summon pose for zero), the owner is taken off its field and disposed, this buff stops, and
    // event 331 tells of the clone. True.
    bool Clone(const SkillActionFrameEvent& event);
    // Kind 8: the owner's skill move by "moveType": 2 turned by "moveOrientation" and forward,
    // 3 to the main target's front, 4 straight up (falling at the event's end). A type-3 move
    // without a main target is logged. Returns `notMuted`.
    bool SkillMove(const SkillActionFrameEvent& event, bool notMuted);
    // End of kind 8: after a type-4 move the owner falls to the floor.
    void SkillMoveEnd(const SkillActionFrameEvent& event);
    // This buff as its owner's manager holds it; none when it is not listed.
    [[nodiscard]] std::shared_ptr<BattleBuff> HeldByOwner() const;
    // ==== end summon, clone and skill movement events ====

    bool mHasBeenStop = false;
    float mCurTime = 0.0f;
    std::shared_ptr<BuffData> mBuffData;
    Fighter* mFighter;
    std::shared_ptr<BaseSkill> mSkill;
    int skillLv = 1;
    std::vector<int> mTriggeredEffects;
    bool mIsEnhance = false;
    bool mIsHide = false;
    int mFrame = 0;
    int mTotalFrame = 0;
    int mCastFrameCnt = 0;
    bool bCheckMark = false;
    // ---- casting (Fighter III) ----
    bool mExecuteDelayHurt = false; // a delayed-hurt event has started
    bool changeSpeed = false;       // an animation event changed the owner's speed
    float mCastingTime = 0.0f;      // engine real time at construction, seconds
    int mSingTotalFrame = 0;        // sing frames of the casting skill

private:
    // When the battle records and does not replay, a skill's buff files its damage records.
    void RecordSkillDamage();
};

} // namespace rpg
