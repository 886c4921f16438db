// The buff functions on one fighter: its active duration functions, the instant ones applied
// since its last step, and its single shield; stepped once per fighting step.
#pragma once

#include "skills/FunctionCreatorTable.h"

#include <memory>
#include <string>
#include <vector>

namespace rpg {

class BuffFunctionData;
class DurationFunctionEvent;
class Fighter;
class FunctionEvent;
class SkillHitFighterInfo;
class TickFunctionEvent;

// Owned by the fighter's state data; the fighter outlives it. Main thread only. An event's
// enter or exit may change the lists: every walk goes by index and reads the length again, and
// holds the manager and its bearer while it runs.
class FighterBuffFunctionMgr : public std::enable_shared_from_this<FighterBuffFunctionMgr> {
public:
    using DurationFunctionEventCreator = FunctionCreatorTable::DurationFunctionEventCreator;
    using TickFunctionEventCreator = FunctionCreatorTable::TickFunctionEventCreator;
    using DurationEventList = std::vector<std::shared_ptr<DurationFunctionEvent>>;
    using InstantEventList = std::vector<std::shared_ptr<TickFunctionEvent>>;

    // Empty lists, no shield, the creator tables filled.
    explicit FighterBuffFunctionMgr(Fighter& fighter);
    FighterBuffFunctionMgr(const FighterBuffFunctionMgr&) = delete;
    FighterBuffFunctionMgr& operator=(const FighterBuffFunctionMgr&) = delete;

    // The shield's frames count down (its end sends event 334); every duration function lives a
    // frame; the expired ones exit and go, from the last; the instant ones go without an exit.
    void Update(float deltaTime);
    // Every function exits and goes; the shield goes without an event.
    void Clear();
    void OnFightingEnd() { Clear(); }
    // Clear, then the creators, the bearer and the duration list are dropped.
    void Dispose();
    // The shared table of every function type's class: 129 duration types and 9 instant ones.
    void RegisterCreators();

    // --- applying functions ---
    // The single way in: the admitted event, or none (a dead bearer, an immune bearer and a
    // Negative function, a cursed bearer and an Enhance one, a shield type, a duration type
    // without a creator, a break of nothing breakable). A like duration function held is
    // refreshed instead.
    std::shared_ptr<FunctionEvent> AddFunctionEvent(int buffId, const std::shared_ptr<BuffFunctionData>& data,
                                                    const std::shared_ptr<Fighter>& caster,
                                                    const std::shared_ptr<SkillHitFighterInfo>& hitInfo);
    // An instant function at the level: an effect class runs its entry at once; any other stays in
    // the instant list until the next update. Then a held clean or disperse does its work.
    std::shared_ptr<TickFunctionEvent> ExecuteInstanceFunc(int BuffId, const std::shared_ptr<BuffFunctionData>& data,
                                                           const std::shared_ptr<Fighter>& caster, int castingSkillLv,
                                                           const std::string& skillName);
    // A larger offer replaces the shield's points and time; the first raises event 333 and its
    // effect.
    void CheckShield(const std::shared_ptr<Fighter>& caster, const std::shared_ptr<BuffFunctionData>& data,
                     const std::string& skillName);

    // --- shield ---
    // The damage left after the shield; absorbed points raise event 324 with their negative, a
    // spent shield goes with event 334.
    int DamageOnShield(int damage);
    // The shield's effect removed (its end effect played), the shield down; event 334 when
    // notified.
    void ClearShield(bool notified);
    [[nodiscard]] bool IsShield() const noexcept { return mIsShield; }
    [[nodiscard]] int CurrentShieldValue() const noexcept { return mCurrentShieldValue; }

    // --- removal: each removed function exits; each list from its last to its first ---
    void RemoveFunctionByBuffType(int type);
    void RemoveFunctionByBuffType(int type, int group);
    void RemoveNegativeFunction() { RemoveFunctionByBuffType(3); }
    void RemoveEnhanceFunction() { RemoveFunctionByBuffType(2); }
    void RemoveFunctionByFunType(int type);
    void RemoveDurationFunEvent(int funId, int group);
    // The duration functions whose record stops on hurt.
    void RemoveFunctionByHurtBreak();

    // --- queries ---
    // Some active duration function's record lets hits ignore dodging; instant ones do not count.
    [[nodiscard]] bool HaveIgoreDodgeFunction() const;
    // The values of the duration and then the instant functions of that function type, each
    // list from its last to its first; 0 for none.
    [[nodiscard]] float GetBuffValue(int functionType) const;
    // An active duration function whose record forbids moving, skills or normal attacks;
    // instant functions do not count.
    [[nodiscard]] bool HaveForbidMoveFunc() const;
    [[nodiscard]] bool HaveForbidSkillFunc() const;
    [[nodiscard]] bool HaveForbidNormalAttackFunc() const;
    // A duration or instant function of that function type.
    [[nodiscard]] bool HaveBuffFunction(int type) const;
    // A duration or instant function of that buff type.
    [[nodiscard]] bool HaveBuffType(int buffType) const;
    // Duration and instant functions of the buff type Negative.
    [[nodiscard]] int NegativeFunCnt() const;
    // A duration function of that type, buff type and group; else such an instant one.
    [[nodiscard]] bool ExistBuffFunction(int type, int buffType, int group) const;
    // The first duration function of that type (and group), or none.
    [[nodiscard]] std::shared_ptr<DurationFunctionEvent> GetFunctionByType(int type) const;
    [[nodiscard]] std::shared_ptr<DurationFunctionEvent> GetFunctionByType(int type, int group) const;
    // For the life-steal types 153 and 154: the values of their duration functions and the
    // largest cap (the record's extra parameter as an integer, 0 when it is none) in percent of
    // maximum life; whether the value is not 0.
    bool GetSuckDamage(int functionType, float& val, int& nMaxHpPercent) const;

    [[nodiscard]] const DurationEventList& FunEventList() const noexcept { return mFunEventList; }
    [[nodiscard]] const InstantEventList& TickEventList() const noexcept { return mInstanceEventList; }

    // Both creator tables; the shared one unless a test gives this manager its own; none once
    // disposed.
    std::shared_ptr<const FunctionCreatorTable> creators;
    Fighter* mFighter;
    DurationEventList mFunEventList;
    InstantEventList mInstanceEventList;
    int mCurrentShieldValue = 0;
    int mShieldEffectInstanceID = 0;
    int mShieldEndEffectId = 0;
    int mShieldFrame = 0;
    bool mIsShield = false;
    // Functions admitted: run at once, refreshed or entered (a count for reports and hashes).
    std::int64_t mAdmittedCnt = 0;
};

} // namespace rpg
