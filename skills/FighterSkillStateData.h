// The casting half of a fighter's state: the skill being cast and its length in logic frames,
// the two cooldowns (normal attack and the skill cooldown shared by the active slots), the
// fighter's skill mover and the target chosen for the cast.
#pragma once

#include "fighter/SkillMoveProcessor.h"

#include <memory>
#include <vector>

namespace rpg {

class BaseSkill;
class BulletManager;
class Fighter;
class SkillActionFrameEvent;
class SkillHitRange;
class FighterStatistics;
class SkillData;

// Owned by the fighter's state data; the fighter outlives it. Main thread only.
class FighterSkillStateData {
public:
    // No cast; the skill mover made for the fighter, ended.
    explicit FighterSkillStateData(Fighter& fighter);
    ~FighterSkillStateData();
    FighterSkillStateData(const FighterSkillStateData&) = delete;
    FighterSkillStateData& operator=(const FighterSkillStateData&) = delete;

    // Starts casting the skill unless a cast runs: the skill's sing time, the cast's length from
    // the skill's duration and the attack speeds, the view told, the skill's buffs cast, the
    // statistics and the recorder told, and event 110 for a skill other than the normal attack.
    void OnEnter(const std::shared_ptr<BaseSkill>& skill);
    // Seconds of sing: the fixed part less its decrease plus what the DEX share leaves of the
    // variable part less its decrease; never below the fixed part.
    [[nodiscard]] static float SingTime(float fixedSing, float variableSing, float dex, float dexFactor,
                                        float fixedDecrease, float variableDecrease) noexcept;
    // Logic frames of a cast of that many seconds: unless sung, shortened by both attack-speed
    // fractions, each factor at least 0.3; truncated.
    [[nodiscard]] static int CastFrames(float duration, float attrSpeed, float skillSpeed, bool singSkill) noexcept;
    // One fighting step: both cooldowns count down by 0.033 s (below 0 too); while a cast runs,
    // the skill mover and the cast's frames.
    void Update(float deltaTime);
    // The field's result or the end of the count ends the cast normally.
    void UpdateFrame(float deltaTime);
    // Ends a running cast: its effects removed, the skill cooldown from the skill that comes
    // next, the view told, the fighter's skill ended, the cast released.
    void OnLeave();
    // A rising skill move turns into a fall to the floor; the cast has ended normally.
    void EndSkill();
    void ClearAllCd() noexcept;
    // A type above 0 clears the skill cooldown, 0 the normal-attack one, below 0 nothing.
    void ClearCd(int skillType) noexcept;
    // The normal-attack cooldown for a type below 1, else the skill cooldown.
    [[nodiscard]] float GetCd(int skillTypeId) const noexcept;
    // Fighting starts: no normal-attack cooldown; the skill cooldown of the skill at sequence 1
    // (a pet draws it), which the view is told; 0 without one.
    void OnFightingStart();
    // The normal-attack cooldown from the fighter's attack cooldown.
    void ResetNormalAttackCd();
    // The skill mover ended, the next-skill index and the cooldowns reset, the record's first
    // skill display reset.
    void Clear();
    // Once: every reference dropped.
    void Dispose();

    [[nodiscard]] std::shared_ptr<Fighter> TargetFighter() const { return mTargetFighter.lock(); }
    void set_TargetFighter(const std::shared_ptr<Fighter>& value) { mTargetFighter = value; }
    [[nodiscard]] std::shared_ptr<Fighter> CurrentHitFighter() const { return mCurrentHitFighter.lock(); }
    void set_CurrentHitFighter(const std::shared_ptr<Fighter>& value) { mCurrentHitFighter = value; }
    [[nodiscard]] SkillMoveProcessor* MoveProcessor() const noexcept { return mSkillMoveProcessor.get(); }
    [[nodiscard]] const std::shared_ptr<BaseSkill>& Skill() const noexcept { return mSkill; }
    [[nodiscard]] float NormalAttackCd() const noexcept { return mNormalAttackCd; }
    [[nodiscard]] bool IsNormalEnd() const noexcept { return mIsNormalEnd; }
    [[nodiscard]] bool IsPlaying() const noexcept { return mIsPlaying; }
    [[nodiscard]] int SkillTotalFrame() const noexcept { return mSkillTotalFrame; }
    // The fighter's bullets and its hit box, shared by them.
    [[nodiscard]] const std::shared_ptr<BulletManager>& BulletMgr() const noexcept { return mBulletMgr; }
    [[nodiscard]] SkillHitRange& HitRange() noexcept { return *mSkillHitRange; }

    float mNormalAttackCd = 0.0f;
    float mSkillCd = 0.0f;
    int mSkillTotalFrame = 0;
    bool mIsPlaying = false;
    bool mIsNormalEnd = false;
    int mNextSkillIdex = 0;
    Fighter* mFighter;
    std::shared_ptr<BaseSkill> mSkill;
    std::shared_ptr<SkillData> mSkillInfo;
    std::unique_ptr<SkillMoveProcessor> mSkillMoveProcessor;
    std::shared_ptr<BulletManager> mBulletMgr;
    std::unique_ptr<SkillHitRange> mSkillHitRange;
    // Effect instances the cast triggered, removed when it is left.
    std::vector<int> mTriggeredEffects;
    std::vector<std::weak_ptr<Fighter>> mPredictHitFighters;
    std::vector<std::weak_ptr<Fighter>> mTempHitFighters;
    // Cleared with each cast; nothing reads it.
    std::shared_ptr<SkillActionFrameEvent> mFixHurtWordPositionEvt;
    // The fighter's statistics in the battle, or none.
    std::shared_ptr<FighterStatistics> mStatistics;
    bool IsDisposed = false;

private:
    std::weak_ptr<Fighter> mCurrentHitFighter;
    std::weak_ptr<Fighter> mTargetFighter;
};

} // namespace rpg
