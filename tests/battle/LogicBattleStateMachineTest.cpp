// The state-machine pattern every battle and field kind shares: the setter's rules, fresh state
// objects, a change made from inside a state, values without a creator, and the creator table.
#include "battle/BattleStateMachine.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleScene.h"
#include "battle/LogicBattleStates.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

enum class Phase : int { None = 0, A = 1, B = 2, C = 3, NoCreator = 4 };

class Machine;

class PhaseState : public BattleStateBase<Machine, Phase, PhaseState> {
public:
    using BattleStateBase::BattleStateBase;
    static void RegisterCreators(CreatorTable& table);
    static inline int registrations = 0;
};

// What the owner saw happen, in order.
class Machine : public std::enable_shared_from_this<Machine> {
public:
    [[nodiscard]] Phase CurrentState() const { return CurrentStateOf(mState); }
    void set_CurrentState(Phase value) {
        SetCurrentState(mState, shared_from_this(), value, [this] {
            mCurrentStateFrame = 0;
            log.push_back("reset");
        });
    }
    void Update(float dt) { UpdateCurrentState(mState, dt); }
    // A battle owner is live while it is the battle manager's running battle.
    [[nodiscard]] bool IsLive() const { return live; }

    std::shared_ptr<PhaseState> mState;
    bool live = true;
    // C leaving ends the owner, as Lua shutting the battle down from a leave's report does.
    bool cLeaveEnds = false;
    int mCurrentStateFrame = 7;
    std::vector<std::string> log;
    // A: its entry moves on to B when set; B: its step moves on to C; C leaving moves to A once.
    bool aEntryGoesToB = false;
    bool cLeaveGoesToA = false;
    int entered = 0;
};

class Recording : public PhaseState {
public:
    Recording(const std::shared_ptr<Machine>& owner, Phase phase) : PhaseState(owner, phase) {}
    void OnEnter() override {
        const auto m = GetOwner();
        ++m->entered;
        ++counter;
        m->log.push_back("enter " + std::to_string(static_cast<int>(State())) + "#" + std::to_string(counter));
        if (State() == Phase::A && m->aEntryGoesToB) {
            m->aEntryGoesToB = false;
            ChangeState(Phase::B);
            // Still alive after its owner moved on: the change ran to the end.
            m->log.push_back("after change in A, current " + std::to_string(static_cast<int>(m->CurrentState())));
        }
    }
    void OnLeave() override {
        const auto m = GetOwner();
        m->log.push_back("leave " + std::to_string(static_cast<int>(State())));
        if (State() == Phase::C && m->cLeaveEnds) {
            m->live = false;
        }
        if (State() == Phase::C && m->cLeaveGoesToA) {
            m->cLeaveGoesToA = false;
            ChangeState(Phase::A);
        }
    }
    void Update(float /*dt*/) override {
        const auto m = GetOwner();
        if (State() == Phase::B) {
            ChangeState(Phase::C);
            m->log.push_back("B stepped on, left " + std::to_string(m->mState.get() == this ? 0 : 1));
        }
    }
    int counter = 0;
};

void PhaseState::RegisterCreators(CreatorTable& table) {
    ++registrations;
    for (const Phase p : {Phase::A, Phase::B, Phase::C}) {
        table[p] = [p](const std::shared_ptr<Machine>& owner) { return std::make_shared<Recording>(owner, p); };
    }
}

class BattleStateMachineTest : public ::testing::Test {
protected:
    void SetUp() override { PhaseState::ResetCreators(); }
    void TearDown() override { PhaseState::ResetCreators(); }
};

TEST_F(BattleStateMachineTest, SetterRules) {
    struct Case {
        const char* name;
        std::vector<Phase> sets;
        Phase final;
        std::vector<std::string> log;
    };
    const std::vector<Case> cases = {
        {"None without a state does nothing", {Phase::None}, Phase::None, {}},
        {"a value enters", {Phase::A}, Phase::A, {"reset", "enter 1#1"}},
        {"the same value again does nothing", {Phase::A, Phase::A}, Phase::A, {"reset", "enter 1#1"}},
        {"a change leaves, resets, enters a fresh state",
         {Phase::A, Phase::B, Phase::A},
         Phase::A,
         {"reset", "enter 1#1", "leave 1", "reset", "enter 2#1", "leave 2", "reset", "enter 1#1"}},
        {"a value without creator leaves no state",
         {Phase::A, Phase::NoCreator},
         Phase::None,
         {"reset", "enter 1#1", "leave 1", "reset"}},
        {"None after a state leaves it",
         {Phase::A, Phase::None},
         Phase::None,
         {"reset", "enter 1#1", "leave 1", "reset"}},
        {"no creator without a state still resets", {Phase::NoCreator}, Phase::None, {"reset"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto m = std::make_shared<Machine>();
        for (const Phase p : c.sets) {
            m->set_CurrentState(p);
        }
        EXPECT_EQ(m->CurrentState(), c.final);
        EXPECT_EQ(m->log, c.log);
    }
}

TEST_F(BattleStateMachineTest, ChangesFromInsideAStateTakeEffectAtOnce) {
    const auto m = std::make_shared<Machine>();
    m->aEntryGoesToB = true;
    m->set_CurrentState(Phase::A);
    EXPECT_EQ(m->CurrentState(), Phase::B);
    EXPECT_EQ(m->log, (std::vector<std::string>{"reset", "enter 1#1", "leave 1", "reset", "enter 2#1",
                                                "after change in A, current 2"}));
    m->log.clear();
    // A step that changes state: the old state's leave and the new one's entry run before the
    // step returns, and the stepping state is no longer the owner's.
    m->mCurrentStateFrame = 5;
    m->Update(1.0f / 30.0f);
    EXPECT_EQ(m->CurrentState(), Phase::C);
    EXPECT_EQ(m->mCurrentStateFrame, 0);
    EXPECT_EQ(m->log, (std::vector<std::string>{"leave 2", "reset", "enter 3#1", "B stepped on, left 1"}));
}

TEST_F(BattleStateMachineTest, AChangeMadeWhileLeavingIsHonouredFirst) {
    const auto m = std::make_shared<Machine>();
    m->set_CurrentState(Phase::C);
    m->log.clear();
    m->cLeaveGoesToA = true;
    m->set_CurrentState(Phase::B);
    // C leaves once; its own change to A runs, then A gives way to B.
    EXPECT_EQ(m->CurrentState(), Phase::B);
    EXPECT_EQ(m->log, (std::vector<std::string>{"leave 3", "reset", "enter 1#1", "leave 1", "reset", "enter 2#1"}));
}

TEST_F(BattleStateMachineTest, AnOwnerThatIsNoLongerLiveEntersNothing) {
    const auto m = std::make_shared<Machine>();
    m->set_CurrentState(Phase::C);
    const std::shared_ptr<PhaseState> c = m->mState;
    EXPECT_TRUE(c->IsLive());
    m->log.clear();
    // The leave ends the owner, then asks for A: no state is left and nothing enters, not even
    // the frame reset.
    m->cLeaveEnds = true;
    m->cLeaveGoesToA = true;
    m->set_CurrentState(Phase::B);
    EXPECT_EQ(m->CurrentState(), Phase::None);
    EXPECT_EQ(m->log, (std::vector<std::string>{"leave 3"}));
    EXPECT_FALSE(c->IsLive());
    m->set_CurrentState(Phase::A);
    EXPECT_EQ(m->CurrentState(), Phase::None);
    EXPECT_EQ(m->log, (std::vector<std::string>{"leave 3"}));
    // A live owner's state stops being live once it is no longer the current one.
    const auto n = std::make_shared<Machine>();
    n->set_CurrentState(Phase::A);
    const std::shared_ptr<PhaseState> a = n->mState;
    n->set_CurrentState(Phase::B);
    EXPECT_FALSE(a->IsLive());
    EXPECT_TRUE(n->mState->IsLive());
}

TEST_F(BattleStateMachineTest, TableFilledOnceAndShared) {
    EXPECT_EQ(PhaseState::Create(nullptr, Phase::NoCreator), nullptr);
    const int before = PhaseState::registrations;
    const auto a = std::make_shared<Machine>();
    const auto b = std::make_shared<Machine>();
    a->set_CurrentState(Phase::A);
    b->set_CurrentState(Phase::B);
    EXPECT_EQ(PhaseState::registrations, before);
    // A state keeps its owner weakly: once the owner is gone its changes do nothing.
    const auto orphan = PhaseState::Create(std::make_shared<Machine>(), Phase::A);
    ASSERT_NE(orphan, nullptr);
    EXPECT_EQ(orphan->GetOwner(), nullptr);
    orphan->ChangeState(Phase::B);
    EXPECT_EQ(orphan->State(), Phase::A);
}

} // namespace
} // namespace rpg
