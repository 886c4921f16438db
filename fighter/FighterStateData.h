// A fighter's battle state: life, SP, rage, the control flags, the hit-stop (stark) time, the
// sing of a skill, and the state machine whose current state decides what the fighter does. It
// owns the fighter's casting state, buffs, buff functions and marks. The fighter owns it.
#pragma once

#include "fighter/FighterStateTypes.h"
#include "foundation/Fix64.h"

#include <cstdint>
#include <memory>
#include <string_view>

namespace rpg {

class BaseSkill;
class Fighter;
class FighterBuffFunctionMgr;
class FighterBuffManager;
class FighterSkillStateData;
class FighterState;
class MarkMgr;

// Main thread only. A state's enter, leave or data-change handler may start another change: data
// changes made while a change runs only mark the state data dirty, and the next step handles
// them (a stark time that runs out is handled at once).
class FighterStateData {
public:
    // On the ground, animation speed 1, the four managers made for the fighter; no state yet.
    explicit FighterStateData(Fighter& fighter);
    ~FighterStateData();
    FighterStateData(const FighterStateData&) = delete;
    FighterStateData& operator=(const FighterStateData&) = delete;

    // --- the state machine ---
    [[nodiscard]] const std::shared_ptr<FighterState>& State() const noexcept { return mState; }
    // None without a state.
    [[nodiscard]] FighterStateType StateId() const noexcept;
    // Nothing for the current state unless it is reentrant, nor for None without a state;
    // otherwise the current state is left, the new one entered and played, its frame count
    // starts at 0 and it is updated once with a time of 0. A state without a creator leaves the
    // fighter without a state.
    void ChangeState(FighterStateType state, const FighterStateParam& param = {});
    // Whether the current state took the trigger (also when it is taken by a state that is
    // already current and not reentrant). An accepted hit notes the engine time.
    bool ProcessTrigger(FighterStateTriggerType triggerType, const FighterStateParam& param, int checkVal);
    // Where a state goes when it ends: stark, else stun or idle on the ground and hit down or
    // down in the air while alive, else die or hit down.
    [[nodiscard]] FighterStateType GetIdleNext() const;
    // Non-positive: the current state hears of it at once, also while a change runs.
    void SetStarkTime(Fix64 starkTime);
    // Once per logic step: frame count, sing (while fighting), a pending data change, the stark
    // countdown, the state's update, then (while fighting) the casting state, buffs, functions
    // and marks.
    void Update(float deltaTime, bool fighting);
    // When the state is dirty: the data change, and the flag cleared.
    void ValidateDirtyState();

    // --- values with side effects ---
    [[nodiscard]] std::int64_t Life() const noexcept { return mLife; }
    // Ignored while fixed; below 0 is 0; a change refreshes the life (with a view), then sets
    // alive (life above 0 or undead); a death takes the fighter's pet down too.
    void set_Life(std::int64_t value);
    [[nodiscard]] int Mana() const noexcept { return mMana; }
    void set_Mana(int value);
    [[nodiscard]] int Rage() const noexcept { return mRage; }
    void set_Rage(int value);
    [[nodiscard]] bool IsUnead() const noexcept { return mIsUnead; }
    void set_IsUnead(bool value);
    [[nodiscard]] bool IsAlive() const noexcept { return mIsAlive; }
    [[nodiscard]] bool IsGround() const noexcept { return mIsGround; }
    void set_IsGround(bool value);
    [[nodiscard]] bool IsVertigo() const noexcept { return mIsVertigo; }
    // A stun, once set, also sends event 116.
    void set_IsVertigo(bool value);
    [[nodiscard]] bool IsSleep() const noexcept { return mIsSleep; }
    // A sleep, once set, also sends event 127.
    void set_IsSleep(bool value);
    [[nodiscard]] float DyingTime() const noexcept { return mDyingTime; }
    void set_DyingTime(float value);
    [[nodiscard]] bool IsStark() const noexcept { return mStarkTime > Fix64::Zero; }
    [[nodiscard]] Fix64 StarkTime() const noexcept { return mStarkTime; }
    [[nodiscard]] bool IsSing() const noexcept { return mIsSing; }
    [[nodiscard]] int SingTotalFrame() const noexcept { return mSingTotalFrame; }
    [[nodiscard]] int SingCurFrame() const noexcept { return mSingCurFrame; }
    [[nodiscard]] float AnimSpeed() const noexcept { return mAnimSpeed; }
    [[nodiscard]] int StateFrame() const noexcept { return mStateFrame; }
    // Engine seconds since the last accepted hit.
    [[nodiscard]] float TimeFromLastBeHit() const noexcept;

    // --- managers ---
    [[nodiscard]] const std::shared_ptr<FighterSkillStateData>& SkillStateData() const noexcept {
        return mSkillStateData;
    }
    [[nodiscard]] const std::shared_ptr<FighterBuffManager>& BuffMgr() const noexcept { return mBuffMgr; }
    [[nodiscard]] const std::shared_ptr<FighterBuffFunctionMgr>& FuncMgr() const noexcept { return mFuncMgr; }
    [[nodiscard]] const std::shared_ptr<MarkMgr>& MMarkMgr() const noexcept { return mMarkMgr; }
    // The casting state's skill, or none.
    [[nodiscard]] std::shared_ptr<BaseSkill> CurrentSkill() const;

    // --- sing and skill ---
    // With a skill being cast: singing for its sing time (x 30, truncated, in single precision)
    // and the animation played; nothing otherwise.
    void BeginSing(std::string_view animName);
    void EndSing();
    // Ends a sing, then the cast.
    void EndSkill();
    // The current state plays the animation.
    void PlayAnim(std::string_view animName);
    void SetAnimSpeed(float speed);

    // At death: the sing ends, buffs, functions and marks are cleared, then the fighter's death.
    void OnDie();
    // When the fighter moves into a new field, leaves one or is disposed: the managers, the
    // skill buff points and trigger buffs are cleared and a hit-stop ends.
    void Clear();
    // Once: the managers are disposed and dropped, and the fighter forgotten.
    void Dispose();

    // --- fields ---
    Fighter* mFighter;
    std::int64_t mLife = 0;
    int mMana = 0;
    int mRage = 0;
    Fix64 mStarkTime = Fix64::Zero;
    float mDyingTime = 0.0f;
    bool mIsGround = true;
    float mLastBeHitTime = 0.0f;
    bool mIsUnead = false;
    bool mIsAlive = false;
    int mStateFrame = 0;
    float mAnimSpeed = 1.0f;
    std::shared_ptr<FighterState> mState;
    std::shared_ptr<FighterSkillStateData> mSkillStateData;
    std::shared_ptr<FighterBuffManager> mBuffMgr;
    std::shared_ptr<FighterBuffFunctionMgr> mFuncMgr;
    std::shared_ptr<MarkMgr> mMarkMgr;
    bool mIgnoreStateDataChange = false;
    bool IsDisposed = false;
    bool IsStateDirty = false;
    bool IsFixLife = false;
    bool IsFixMana = false;
    bool IsFixRage = false;
    bool IsImmunity = false;
    bool IsInvincible = false;
    bool mIsVertigo = false;
    bool IsSilence = false;
    bool IsForget = false;
    bool IsConfused = false;
    bool IsRageStatus = false;
    bool IsFear = false;
    bool IsFrozen = false;
    bool mIsSleep = false;
    bool IsStiff = false;
    bool IsCurse = false;
    bool IsPoison = false;
    bool IsForbidNormalSkill = false;
    bool IsSneer = false;
    bool mIsSing = false;
    int mSingTotalFrame = 0;
    int mSingCurFrame = 0;

private:
    // A data change: heard by the current state at once, or noted for the next step while a
    // change runs (or without a state).
    void DataChanged();
    void set_IsAlive(bool value);
    void UpdateSing();
};

} // namespace rpg
