/*
 * Supplies what the fighter states share: the rules for accepting triggers, the making and caching
 * of state objects, and helpers that drive the animator and read the fighter's data.
 * FighterStateData gets a state from Create, then calls its entry, updates and exit; for a trigger
 * it first asks GetTriggerNextState, which names the next state but changes nothing. The cache is
 * common to all fighters and keyed by address, so a fighter's states are reused only between its
 * registration and its removal.
 */
#include "fighter/FighterState.h"

#include "battle/BattleField.h"
#include "fighter/Fighter.h"
#include "fighter/FighterStateRun.h"
#include "fighter/FighterStates.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "foundation/NumericUtil.h"
#include "presentation/FighterAnimatorHash.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/MusicMgr.h"

#include "platform/engine/Animator.h"
#include "platform/engine/GameObject.h"

#include <cmath>
#include <cstdint>

namespace rpg {

namespace {

template <class T> std::shared_ptr<FighterState> Make(Fighter& fighter) {
    return std::make_shared<T>(fighter);
}

// How a state takes a trigger into the state of the trigger's name.
enum class Gate : std::uint8_t {
    No,     // refused
    Yes,    // taken
    Replay, // taken while the fighter's field replays a record
    Moving, // taken with a check value above 0 (a hit that moves its target)
};

// The defaults refuse, so a state without a row takes no trigger.
struct TriggerGates {
    Gate attack = Gate::No;
    Gate beHit = Gate::No;
    Gate navRun = Gate::No;
    Gate run = Gate::No;
};

// Every state's answer to the triggers, in one table. The states not listed (coming in, dying)
// refuse every trigger; every state refuses a jump.
constexpr std::array<TriggerGates, kFighterStateTypeCount> kTriggerGates = [] {
    using G = Gate;
    using S = FighterStateType;
    std::array<TriggerGates, kFighterStateTypeCount> table{};
    const auto row = [&table](S state, TriggerGates gates) { table[static_cast<std::size_t>(state)] = gates; };
    // Gates of: attack, be hit, navigation run, run.
    row(S::Idle, {G::Yes, G::Yes, G::Yes, G::Yes});
    row(S::BeHit, {G::Yes, G::Yes, G::Yes, G::Yes});
    // A hit breaks into an attack only with a check value above 0: 0 gives None, 1 gives BeHit.
    // Idle takes the same hit with 0.
    row(S::Attack, {G::Replay, G::Moving, G::No, G::No});
    row(S::Vertigo, {G::Replay, G::Moving, G::No, G::No});
    row(S::Sleep, {G::Replay, G::Moving, G::No, G::No});
    row(S::Run, {G::Replay, G::Moving, G::No, G::No});
    row(S::DownIdle, {G::Replay, G::Moving, G::Yes, G::No});
    row(S::Revive, {G::Replay, G::Moving, G::Yes, G::Yes});
    row(S::Down, {G::Replay, G::Yes, G::Yes, G::No});
    row(S::Break, {G::Replay, G::Yes, G::No, G::No});
    row(S::Stark, {G::Replay, G::No, G::No, G::No});
    row(S::BeHitDown, {G::No, G::Yes, G::Yes, G::No});
    row(S::NavRun, {G::No, G::Moving, G::Yes, G::Yes});
    return table;
}();

FighterStateType StateOfTrigger(FighterStateTriggerType trigger) noexcept {
    switch (trigger) {
    case FighterStateTriggerType::Attack: return FighterStateType::Attack;
    case FighterStateTriggerType::BeHit: return FighterStateType::BeHit;
    case FighterStateTriggerType::NavRun: return FighterStateType::NavRun;
    case FighterStateTriggerType::Run: return FighterStateType::Run;
    case FighterStateTriggerType::Jump: return FighterStateType::Jump;
    }
    return FighterStateType::None;
}

} // namespace

// Keeps bare pointers to the fighter and its state data, so both must outlive any use of this
// object.
FighterState::FighterState(FighterStateType state, Fighter& fighter, bool reentrant)
    : mState(state), mFighter(&fighter), mStateData(&fighter.StateData()), mReentrant(reentrant) {}

// Built on first use, which avoids any dependence on static initialisation order; the slots are
// null until RegisterCreators fills them.
std::array<FighterStateCreator, kFighterStateTypeCount>& FighterState::creators() {
    static std::array<FighterStateCreator, kFighterStateTypeCount> table{};
    return table;
}

// An entry left behind by a destroyed fighter would hand its old states, with their pointers to
// the old fighter, to a new fighter placed at the same address.
std::unordered_map<const Fighter*, FighterState::StateArray>& FighterState::cached_fighter_states() {
    static std::unordered_map<const Fighter*, StateArray> cache;
    return cache;
}

void FighterState::RegisterCreators() {
    auto& table = creators();
    const auto set = [&table](FighterStateType type, FighterStateCreator creator) {
        table[static_cast<std::size_t>(type)] = creator;
    };
    set(FighterStateType::Idle, &Make<FighterStateIdle>);
    set(FighterStateType::Coming, &Make<FighterStateComing>);
    set(FighterStateType::Attack, &Make<FighterStateAttack>);
    set(FighterStateType::BeHit, &Make<FighterStateBeHit>);
    set(FighterStateType::Die, &Make<FighterStateDie>);
    set(FighterStateType::Down, &Make<FighterStateDown>);
    set(FighterStateType::DownIdle, &Make<FighterStateDownIdle>);
    set(FighterStateType::BeHitDown, &Make<FighterStateBeHitDown>);
    set(FighterStateType::Revive, &Make<FighterStateResurrection>);
    set(FighterStateType::Vertigo, &Make<FighterStateVertigo>);
    set(FighterStateType::Stark, &Make<FighterStateStark>);
    set(FighterStateType::NavRun, &Make<FigterStateNavRun>);
    set(FighterStateType::Run, &Make<FighterStateRun>);
    set(FighterStateType::Break, &Make<FighterStateBreak>);
    set(FighterStateType::Sleep, &Make<FighterStateSleep>);
}

// The slots start out null; Create fills each one when that state is first asked for.
void FighterState::RegistCacheFighterState(const Fighter& fighter) {
    auto& cache = cached_fighter_states();
    if (cache.contains(&fighter)) {
        DebugHelper::LogError("RegistCacheFighterState: the states of {0} are registered already", fighter.Name());
        return;
    }
    cache.emplace(&fighter, StateArray{});
}

// Registrations go too, not just the objects: until a fighter registers again, Create builds a
// fresh object for it at each call.
void FighterState::ResetStatics() {
    cached_fighter_states().clear();
}

void FighterState::UnregistCacheFighterState(const Fighter& fighter) {
    cached_fighter_states().erase(&fighter);
}

bool FighterState::HasCacheFighterState(const Fighter& fighter) {
    return cached_fighter_states().contains(&fighter);
}

// Looks in the fighter's cache first and builds only on a miss. For an unregistered fighter the
// caller is the sole owner, so what the state keeps in its members goes when the caller lets go.
std::shared_ptr<FighterState> FighterState::Create(Fighter* fighter, FighterStateType state) {
    if (fighter == nullptr) {
        return nullptr;
    }
    // The Idle slot stands for the whole table, since RegisterCreators fills it along with the
    // others.
    if (creators()[static_cast<std::size_t>(FighterStateType::Idle)] == nullptr) {
        RegisterCreators();
    }
    const int index = static_cast<int>(state);
    if (index < 0 || index >= kFighterStateTypeCount) {
        return nullptr;
    }
    auto& cache = cached_fighter_states();
    const auto entry = cache.find(fighter);
    if (entry != cache.end() && entry->second[static_cast<std::size_t>(index)] != nullptr) {
        return entry->second[static_cast<std::size_t>(index)];
    }
    const FighterStateCreator creator = creators()[static_cast<std::size_t>(index)];
    if (creator == nullptr) {
        return nullptr;
    }
    std::shared_ptr<FighterState> made = creator(*fighter);
    // This reuses the iterator found above, so a state's constructor must not register or
    // unregister fighters, which could invalidate it.
    if (entry != cache.end()) {
        entry->second[static_cast<std::size_t>(index)] = made;
    }
    return made;
}

// Rounding up gives a short positive duration at least one step: 0.05 s is 1.5, which becomes 2,
// while 0 s stays 0.
int FighterState::ChangeFrame(float seconds) noexcept {
    const float steps = seconds * Constants::frame_to_time;
    return TruncateToInt32(std::ceil(steps));
}

engine::Animator* FighterState::Animator() const {
    const FighterGoCtrl* ctrl = mFighter->Ctrl();
    return ctrl != nullptr ? ctrl->animator() : nullptr;
}

bool FighterState::IsAnimValid() const {
    return Animator() != nullptr;
}

void FighterState::SetAnimatorSpeed(float speed) {
    if (engine::Animator* animator = Animator()) {
        animator->SetFloat(FighterAnimatorHash::MoveSpeed, speed);
    }
}

void FighterState::PlayAnimState() {
    if (mAnimName.empty() || mAnimName == FighterAnimatorHash::StateIdle) {
        return;
    }
    engine::Animator* animator = Animator();
    if (animator == nullptr || animator->gameObject() == nullptr || !animator->gameObject()->activeInHierarchy()) {
        return;
    }
    // Playing puts the speed back to 1, so a value from SetAnimatorSpeed lasts only until the next
    // animation is played.
    animator->SetFloat(FighterAnimatorHash::MoveSpeed, 1.0f);
    animator->Play(mAnimName);
}

// The name is stored even when nothing can be played, and CheckAnimState then tests for it.
void FighterState::ForcePlayAnim(std::string_view name) {
    mAnimName = std::string(name);
    PlayAnimState();
}

bool FighterState::CheckAnimState() const {
    if (mAnimName == FighterAnimatorHash::StateIdle) {
        return false;
    }
    const engine::Animator* animator = Animator();
    if (animator == nullptr || animator->runtimeAnimatorController == nullptr) {
        return false;
    }
    return animator->GetCurrentAnimatorStateInfo(0).IsName(mAnimName);
}

bool FighterState::Dead() const {
    return !mStateData->IsAlive();
}

bool FighterState::Stun() const {
    return mStateData->IsVertigo();
}

bool FighterState::Sleep() const {
    return mStateData->IsSleep();
}

bool FighterState::Stark() const {
    return mStateData->IsStark();
}

bool FighterState::Stiff() const {
    return mStateData->IsStiff;
}

bool FighterState::Ground() const {
    return mStateData->IsGround();
}

// A fighter without a battlefield counts as not replaying, which closes the Replay gates of the
// table.
bool FighterState::Replay() const {
    const std::shared_ptr<BattleField> field = mFighter->CurrentBattleField();
    return field != nullptr && field->mIsPlayingRecorder;
}

FighterStateType FighterState::GetTriggerNextState(FighterStateTriggerType triggerType, int checkVal) {
    // A negative state value turns into a huge unsigned number here, so the single test below
    // catches it as well as values past the end.
    const auto index = static_cast<std::size_t>(mState);
    if (index >= kTriggerGates.size()) {
        return FighterStateType::None;
    }
    const TriggerGates& gates = kTriggerGates[index];
    Gate gate = Gate::No;
    switch (triggerType) {
    case FighterStateTriggerType::Attack: gate = gates.attack; break;
    case FighterStateTriggerType::BeHit: gate = gates.beHit; break;
    case FighterStateTriggerType::NavRun: gate = gates.navRun; break;
    case FighterStateTriggerType::Run: gate = gates.run; break;
    // The gate stays No, so the Jump that StateOfTrigger returns below is dropped whatever the
    // state.
    case FighterStateTriggerType::Jump: break;
    }
    const FighterStateType next = StateOfTrigger(triggerType);
    switch (gate) {
    case Gate::Yes: return next;
    case Gate::Replay: return Replay() ? next : FighterStateType::None;
    case Gate::Moving: return checkVal > 0 ? next : FighterStateType::None;
    case Gate::No: break;
    }
    return FighterStateType::None;
}

FighterStateType FighterState::IdleNext() const {
    return mStateData->GetIdleNext();
}

// When this returns, the calling state may already have been left and its successor entered and
// updated once, so code after the call must not assume it is still current.
void FighterState::Change(FighterStateType state) {
    mStateData->ChangeState(state);
}

void FighterState::PlaySound(const std::string& name, bool repeat) {
    if (!name.empty()) {
        MusicMgr::Instance()->PlayFightSound(name, repeat);
    }
}

// HasInstance is asked first so that a state left while there is no music manager does nothing
// here.
void FighterState::StopSound(const std::string& name) {
    if (!name.empty() && MusicMgr::HasInstance()) {
        MusicMgr::Instance()->RemoveSound(name);
    }
}

} // namespace rpg
