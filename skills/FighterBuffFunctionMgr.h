// The buff functions on one fighter: its active duration functions, the instant ones applied
// since its last step, and its single shield; stepped once per fighting step.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

namespace rpg {

class BuffFunctionData;
class DurationFunctionEvent;
class Fighter;
class TickFunctionEvent;

// Owned by the fighter's state data; the fighter outlives it. Main thread only. An event's
// enter or exit may change the lists: every walk goes by index and reads the length again.
class FighterBuffFunctionMgr {
public:
    using DurationFunctionEventCreator =
        std::function<std::shared_ptr<DurationFunctionEvent>(const std::shared_ptr<BuffFunctionData>&)>;
    using TickFunctionEventCreator =
        std::function<std::shared_ptr<TickFunctionEvent>(const std::shared_ptr<BuffFunctionData>&)>;
    using DurationEventList = std::vector<std::shared_ptr<DurationFunctionEvent>>;
    using InstantEventList = std::vector<std::shared_ptr<TickFunctionEvent>>;

    // Empty lists, no shield.
    explicit FighterBuffFunctionMgr(Fighter& fighter) : mFighter(&fighter) {}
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
    // The shield's effect removed (its end effect played), the shield down; event 334 when
    // notified.
    void ClearShield(bool notified);

    // --- queries ---
    // The values of the duration and then the instant functions of that function type, each
    // list from its last to its first; 0 for none.
    [[nodiscard]] float GetBuffValue(int functionType) const;
    // A duration or instant function of that function type.
    [[nodiscard]] bool HaveBuffFunction(int type) const;
    // A duration or instant function of that buff type.
    [[nodiscard]] bool HaveBuffType(int buffType) const;
    // Duration and instant functions of the buff type Negative.
    [[nodiscard]] int NegativeFunCnt() const;

    [[nodiscard]] const DurationEventList& FunEventList() const noexcept { return mFunEventList; }
    [[nodiscard]] const InstantEventList& TickEventList() const noexcept { return mInstanceEventList; }

    std::map<int, DurationFunctionEventCreator> creators;
    std::map<int, TickFunctionEventCreator> tickCreators;
    Fighter* mFighter;
    DurationEventList mFunEventList;
    InstantEventList mInstanceEventList;
    int mCurrentShieldValue = 0;
    int mShieldEffectInstanceID = 0;
    int mShieldEndEffectId = 0;
    int mShieldFrame = 0;
    bool mIsShield = false;
};

} // namespace rpg
