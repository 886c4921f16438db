// The one pattern of every battle and field state machine: a state base per machine with its
// value and owner, a creator table per base filled on first use, and the owner's setter.
//
// A machine kind declares its base as
//     class KindState : public BattleStateBase<KindOwner, KindStateType, KindState> {
//         static void RegisterCreators(CreatorTable& table); // one creator per state class
//     };
// and its owner keeps `std::shared_ptr<KindState> mState`, setting it with SetCurrentState and
// stepping it with UpdateCurrentState. States are shared: the owner's setter and step hold the
// state they call, so a state that changes its owner's state from its own OnEnter or Update
// lives to the end of that call (and must do nothing after the change). After every call that
// can reach Lua a state asks IsLive() and returns when it is false: Lua may have ended the
// battle, disposed it or started another.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <type_traits>

namespace rpg {

template <typename Owner, typename StateType, typename Derived>
class BattleStateBase : public std::enable_shared_from_this<Derived> {
public:
    static_assert(std::is_enum_v<StateType>, "a state machine numbers its states with an enumeration");

    using OwnerType = Owner;
    using StateEnum = StateType;
    using Creator = std::function<std::shared_ptr<Derived>(const std::shared_ptr<Owner>&)>;
    using CreatorTable = std::map<StateType, Creator>;

    BattleStateBase(const std::shared_ptr<Owner>& owner, StateType state) : mOwner(owner), mState(state) {}
    virtual ~BattleStateBase() = default;
    BattleStateBase(const BattleStateBase&) = delete;
    BattleStateBase& operator=(const BattleStateBase&) = delete;

    virtual void OnEnter() {}
    virtual void OnLeave() {}
    virtual void Update(float /*deltaTime*/) {}

    [[nodiscard]] StateType State() const noexcept { return mState; }
    // The owner, or none once it is gone.
    [[nodiscard]] std::shared_ptr<Owner> GetOwner() const { return mOwner.lock(); }

    // The state may go on after a call that can reach Lua: its owner is still there and live
    // (its battle is the battle manager's current one, BaseBattle::IsLive), and this state is
    // still the owner's current state and is not leaving. The one check of the re-entry rule in
    // a state: `if (!IsLive()) return;` after each such call. An OnLeave asks its owner instead.
    [[nodiscard]] bool IsLive() const {
        const std::shared_ptr<Owner> owner = mOwner.lock();
        return owner != nullptr && !mLeaving && owner->mState.get() == static_cast<const Derived*>(this) &&
               owner->IsLive();
    }

    // Sets the owner's current state; nothing without an owner.
    void ChangeState(StateType state) {
        if (const std::shared_ptr<Owner> owner = mOwner.lock()) {
            owner->set_CurrentState(state);
        }
    }

    // A new state object of that value for the owner, or none when the value has no creator.
    // The first call fills the table.
    [[nodiscard]] static std::shared_ptr<Derived> Create(const std::shared_ptr<Owner>& owner, StateType state) {
        if (!creators.has_value()) {
            creators.emplace();
            Derived::RegisterCreators(*creators);
        }
        const auto it = creators->find(state);
        if (it == creators->end() || !it->second) {
            return nullptr;
        }
        return it->second(owner);
    }

    // Forgets the table (a fresh process's state); the next Create fills it again.
    static void ResetCreators() { creators.reset(); }

    // Marks a state whose OnLeave has begun, so that a change made from inside it does not
    // leave it a second time.
    bool mLeaving = false;

protected:
    // The creator of one state class: a new object of that class for the owner.
    template <typename StateClass> static Creator MakeCreator() {
        return [](const std::shared_ptr<Owner>& owner) -> std::shared_ptr<Derived> {
            return std::make_shared<StateClass>(owner);
        };
    }

    std::weak_ptr<Owner> mOwner;
    StateType mState;

private:
    static inline std::optional<CreatorTable> creators;
};

// The owner's setter, the same for every machine. Nothing when the value is the current one,
// nor for None without a current state. Otherwise the current state leaves, a fresh state of
// the value (none without a creator) becomes current, onChanged runs (a field resets its state
// frame there), and the new state enters. A change made while the old state leaves is honoured
// first; this change then follows from the state it made. An owner that is not live (its
// battle shut down, disposed or replaced, also by Lua called from the leave) ends the change
// there: it is left without a state and nothing enters.
template <typename Base, typename OnChanged>
void SetCurrentState(std::shared_ptr<Base>& current, const std::shared_ptr<typename Base::OwnerType>& owner,
                     typename Base::StateEnum value, OnChanged&& onChanged) {
    using StateType = typename Base::StateEnum;
    for (;;) {
        if (current != nullptr && current->State() == value) {
            return;
        }
        if (current == nullptr && value == StateType{}) {
            return;
        }
        const std::shared_ptr<Base> old = current;
        if (old != nullptr && !old->mLeaving) {
            old->mLeaving = true;
            old->OnLeave();
            if (owner == nullptr || !owner->IsLive()) {
                current = nullptr;
                return;
            }
            if (current != old) {
                continue;
            }
        }
        if (owner == nullptr || !owner->IsLive()) {
            current = nullptr;
            return;
        }
        const std::shared_ptr<Base> next = Base::Create(owner, value);
        current = next;
        onChanged();
        if (next != nullptr) {
            next->OnEnter();
        }
        return;
    }
}

template <typename Base>
void SetCurrentState(std::shared_ptr<Base>& current, const std::shared_ptr<typename Base::OwnerType>& owner,
                     typename Base::StateEnum value) {
    SetCurrentState(current, owner, value, [] {});
}

// The current state's value, None (0) without one.
template <typename Base> [[nodiscard]] typename Base::StateEnum CurrentStateOf(const std::shared_ptr<Base>& current) {
    return current != nullptr ? current->State() : typename Base::StateEnum{};
}

// One step of the current state, held for the length of its call.
template <typename Base> void UpdateCurrentState(const std::shared_ptr<Base>& current, float deltaTime) {
    if (const std::shared_ptr<Base> state = current) {
        state->Update(deltaTime);
    }
}

} // namespace rpg
