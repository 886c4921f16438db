// The base of the fighter states: what a state plays on the animator, its frame counter, and the
// five operations the state machine calls; with the class-wide creators and the per-fighter cache
// of state objects, so that a fighter enters the same object every time it enters a state.
#pragma once

#include "fighter/FighterStateTypes.h"

#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace engine {
class Animator;
}

namespace rpg {

class Fighter;
class FighterStateData;

class FighterState;
using FighterStateCreator = std::shared_ptr<FighterState> (*)(Fighter& fighter);

// Shared: the cache and the state data hold the current state, and a caller holds it while it
// runs, so a change made from inside a state never frees the state still on the stack. A state
// refers to its fighter, which outlives its cache entry (the fighter removes it when it goes).
class FighterState {
public:
    FighterState(FighterStateType state, Fighter& fighter, bool reentrant = false);
    virtual ~FighterState() = default;
    FighterState(const FighterState&) = delete;
    FighterState& operator=(const FighterState&) = delete;

    // --- the operations of a state, virtual in this order ---
    virtual void OnEnter(FighterStateType /*fromState*/, const FighterStateParam& /*param*/) {}
    virtual void OnLeave() {}
    virtual void Update(float /*deltaTime*/) {}
    // A value of the state data changed.
    virtual void OnDataChanged() = 0;
    // The state the trigger leads to, None when this state refuses it: each state's row of one
    // table (an attack taken only in a replay, a hit only when it moves its target, ...).
    [[nodiscard]] virtual FighterStateType GetTriggerNextState(FighterStateTriggerType triggerType, int checkVal);

    [[nodiscard]] FighterStateType State() const noexcept { return mState; }
    [[nodiscard]] bool Reentrant() const noexcept { return mReentrant; }

    // --- animation ---
    // The fighter's view has an animator.
    [[nodiscard]] bool IsAnimValid() const;
    // The animator's "moveSpeed", when there is one.
    void SetAnimatorSpeed(float speed);
    // Nothing for no name or "f_idle", without an animator or while its object is inactive;
    // otherwise "moveSpeed" 1 and the state of mAnimName played.
    void PlayAnimState();
    void ForcePlayAnim(std::string_view name);
    // Whether layer 0 is in mAnimName; false for "f_idle", without an animator or a controller.
    [[nodiscard]] bool CheckAnimState() const;

    // Logic steps of a duration: the smallest whole number not below seconds x 30, the product
    // taken in single precision (0.1 s is 3 steps).
    [[nodiscard]] static int ChangeFrame(float seconds) noexcept;

    // --- class-wide ---
    // The creators of the 15 states; once.
    static void RegisterCreators();
    // An empty map of state objects for the fighter; a second registration is refused (logged).
    static void RegistCacheFighterState(const Fighter& fighter);
    static void UnregistCacheFighterState(const Fighter& fighter);
    [[nodiscard]] static bool HasCacheFighterState(const Fighter& fighter);
    // Forgets every fighter's states; running states are shared-owned and live on.
    static void ResetStatics();
    // The fighter's cached object of that state, else a new one (kept when the fighter has a
    // map); none without a fighter or a creator (None, Jump, Victory).
    [[nodiscard]] static std::shared_ptr<FighterState> Create(Fighter* fighter, FighterStateType state);

    FighterStateType mState;
    Fighter* mFighter;
    FighterStateData* mStateData;
    std::string mAnimName = "f_idle";
    int m_nFrame = 0;

protected:
    [[nodiscard]] engine::Animator* Animator() const;
    // The notation of the state tables, read from the state data.
    [[nodiscard]] bool Dead() const;
    [[nodiscard]] bool Stun() const;
    [[nodiscard]] bool Sleep() const;
    [[nodiscard]] bool Stark() const;
    [[nodiscard]] bool Stiff() const;
    [[nodiscard]] bool Ground() const;
    // The fighter's field replays a record.
    [[nodiscard]] bool Replay() const;
    [[nodiscard]] FighterStateType IdleNext() const;
    // X on the ground, else Y.
    [[nodiscard]] FighterStateType OnGround(FighterStateType ground, FighterStateType air) const {
        return Ground() ? ground : air;
    }
    void Change(FighterStateType state);
    // Through the music manager, when the fighter has such a sound.
    static void PlaySound(const std::string& name, bool repeat);
    static void StopSound(const std::string& name);

private:
    using StateArray = std::array<std::shared_ptr<FighterState>, kFighterStateTypeCount>;
    static std::array<FighterStateCreator, kFighterStateTypeCount>& creators();
    static std::unordered_map<const Fighter*, StateArray>& cached_fighter_states();

    bool mReentrant;
};

} // namespace rpg
