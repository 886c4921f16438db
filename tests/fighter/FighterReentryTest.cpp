// Listeners that tear fighters down in the middle of a death or of a battle step: the fighter that
// sends the event, and others on the roster, may go, their last owners dropped.
#include "tests/fighter/FighterTest.h"

#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "skills/BaseSkill.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FunctionEvent.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

// A function that runs an action once, at its exit or at its first update.
class ActingFunction : public DurationFunctionEvent {
public:
    // With onUpdate false the action waits for Exit, with true for the first Update. Either way it
    // runs once at most.
    explicit ActingFunction(std::function<void()> action, bool onUpdate = false)
        : DurationFunctionEvent(
              std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "")),
          m_action(std::move(action)),
          m_onUpdate(onUpdate) {}
    // The base's exit comes first because the action may tear down the very fighter passed in.
    // Nothing after Act touches it.
    void Exit(Fighter& fighter) override {
        DurationFunctionEvent::Exit(fighter);
        if (!m_onUpdate) {
            Act();
        }
    }
    // The action again comes last, after the base has done its part of the update.
    void Update(float deltaTime) override {
        DurationFunctionEvent::Update(deltaTime);
        if (m_onUpdate) {
            Act();
        }
    }
    // Expired at once: the update walk ends it in the same step.
    bool expired = false;
    [[nodiscard]] bool Expired(const Fighter& fighter) const override {
        return expired || DurationFunctionEvent::Expired(fighter);
    }

private:
    void Act() {
        if (m_action) {
            // The member is emptied before the call, so if the teardown started by the action
            // exits this function again, it finds nothing left to run. The closure lives in a
            // temporary meanwhile and does not depend on the member.
            std::exchange(m_action, {})();
        }
    }
    std::function<void()> m_action;
    bool m_onUpdate;
};

class FighterReentryTest : public rpgtest::FighterTest {
protected:
    // Takes every fighter off the field and the roster and destroys it; only weak handles stay.
    void TearAllDown() {
        // The loop walks a copy, since removing a fighter changes the field's own list. The copy
        // also keeps each fighter alive through its own Destroy, and lets go only when this method
        // returns, after the roster has dropped its share.
        const std::vector<std::shared_ptr<Fighter>> all = field->Fighters();
        for (const std::shared_ptr<Fighter>& fighter : all) {
            field->RemoveFighter(fighter);
            fighter->Destroy();
        }
        roster->RemoveAllFighters();
    }

    // T names the payload types and has to match those the event is sent with. The same delegate
    // is kept for the removal. A failed assert leaves only this helper, before a remover is stored
    // for a listener that was not added.
    template <typename... T> void OnEvent(int id, std::function<void()> action) {
        EventDelegate<CoreEvent<T...>> listener([action = std::move(action)](const auto&) { action(); });
        ASSERT_TRUE(EventMgr::AddEventListener<T...>(id, listener));
        m_removers.push_back([id, listener] { EventMgr::RemoveEventListener<T...>(id, listener); });
    }

    // The listeners refer to locals of the test body, which are gone by now. They are removed
    // before the base teardown, whose events could otherwise call into them.
    void TearDown() override {
        for (const auto& remove : m_removers) {
            remove();
        }
        FighterTest::TearDown();
    }

    std::vector<std::function<void()>> m_removers;
};

TEST_F(FighterReentryTest, AListenerOfTheDeathDestroysTheDyingAndTheOthers) {
    for (const int id : {ECoreEventType::EID_FIGHTER_LIFE_CHANGED, ECoreEventType::EID_FIGHTER_DIE,
                         ECoreEventType::EID_Fighter_HP_Lower}) {
        SCOPED_TRACE(id);
        // Only weak handles are kept, so the test itself does not keep the fighters alive and
        // expired() can show that they were freed.
        std::weak_ptr<Fighter> dying = Spawn(Actor(Kind::Npc, 1), 1);
        std::weak_ptr<Fighter> other = Spawn(Actor(Kind::Npc, 2), 1, {2, 0, 0});
        int heard = 0;
        OnEvent<std::shared_ptr<Fighter>>(id, [&] {
            ++heard;
            TearAllDown();
        });
        // The event's payload is the last owner for the rest of the death.
        dying.lock()->set_Life(0);
        EXPECT_GE(heard, 1);
        EXPECT_TRUE(dying.expired());
        EXPECT_TRUE(other.expired());
        // The steps after the teardown show that the battle can go on with no fighters left.
        Step(3);
        // This listener refers to the round's own counter, so it has to go before the next round.
        // The pop keeps TearDown from removing it a second time.
        m_removers.back()();
        m_removers.pop_back();
    }
}

TEST_F(FighterReentryTest, AFunctionTearsItsBearerDownWhileTheFunctionsAreWalked) {
    for (const bool inUpdate : {false, true}) {
        SCOPED_TRACE(inUpdate ? "an update in the step" : "an exit in the death's clear");
        std::weak_ptr<Fighter> bearer = Spawn(Actor(Kind::Npc, 1), 1);
        field->fighting = true;
        FighterBuffFunctionMgr& functions = *bearer.lock()->FuncMgr();
        int later = 0;
        // The acting function is put in first, so the teardown happens while the walk still has
        // the next one ahead of it.
        functions.mFunEventList.push_back(std::make_shared<ActingFunction>([this] { TearAllDown(); }, inUpdate));
        auto next = std::make_shared<ActingFunction>([&later] { ++later; });
        // In the update round the next function must be expired to be ended by that same step. In
        // the death round the clear exits it without that.
        next->expired = inUpdate;
        functions.mFunEventList.push_back(next);
        if (inUpdate) {
            Step();
        } else {
            bearer.lock()->set_Life(0);
        }
        EXPECT_TRUE(bearer.expired());
        EXPECT_EQ(later, 1) << "the other function still exits";
        Step(2);
        field->fighting = false;
    }
}

TEST_F(FighterReentryTest, AListenerOfTheCastDestroysTheCaster) {
    std::weak_ptr<Fighter> caster = Spawn(Actor(Kind::Hero, 1), 0);
    const auto shot = std::make_shared<BaseSkill>(1002, 1, 2, 2, 0, 0, 0);
    ASSERT_TRUE(shot->IsValid());
    // The skill must be valid and no normal attack, so that a missing event below points at the
    // cast and not at the sample data.
    ASSERT_FALSE(shot->IsNormalAttack());
    int heard = 0;
    OnEvent<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_DO_SKILL, [&] {
        ++heard;
        TearAllDown();
    });
    // The state is changed directly, without an AI or a step, so the caster is torn down while its
    // own state change is still under way.
    caster.lock()->StateData().ChangeState(FighterStateType::Attack, FighterStateAttackParam{2, shot});
    EXPECT_EQ(heard, 1);
    EXPECT_TRUE(caster.expired());
    Step(2);
}

TEST_F(FighterReentryTest, AListenerOfTheFightersOwnEventsDestroysIt) {
    struct Case {
        const char* what;
        int event;
        std::function<void(Fighter&)> send;
    };
    const Case cases[] = {
        {"spawned", ECoreEventType::EID_FIGHTER_SPAWN, [](Fighter& f) { f.Ctrl()->OnSpawned(); }},
        {"revived", ECoreEventType::EID_FIGHTER_RELIVE, [](Fighter& f) { f.Ctrl()->OnRelive(); }},
        {"died (the view)", ECoreEventType::EID_FIGHTER_DIE, [](Fighter& f) { f.Ctrl()->OnDie(); }},
        {"disposed", ECoreEventType::EID_FIGHTER_DISPOSE, [](Fighter& f) { f.Dispose(); }},
        {"into combat", ECoreEventType::EID_FIGHTER_ENTERCOMBAT,
         [this](Fighter&) {
             // This case needs no direct call on the fighter: the first step with fighting on is
             // what brings it into combat.
             field->fighting = true;
             Step();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::weak_ptr<Fighter> fighter = Spawn(Actor(Kind::Hero, 1), 0);
        std::weak_ptr<Fighter> other = Spawn(Actor(Kind::Npc, 2), 1, {3, 0, 0});
        int heard = 0;
        OnEvent<std::shared_ptr<Fighter>>(c.event, [&] {
            ++heard;
            TearAllDown();
        });
        c.send(*fighter.lock());
        EXPECT_GE(heard, 1);
        EXPECT_TRUE(fighter.expired());
        EXPECT_TRUE(other.expired());
        Step(2);
        field->fighting = false;
        m_removers.back()();
        m_removers.pop_back();
    }
}

TEST_F(FighterReentryTest, AListenerInAStepRemovesTheRosterItWalks) {
    // Three runners arrive in one step; the first arrival's listener takes all of them away.
    std::vector<std::weak_ptr<Fighter>> runners;
    // The runners stand at x = 0, 1 and 2 and each goes one unit along z, so their paths are
    // equally long. The strong handle ends with each pass of the loop.
    for (int i = 0; i < 3; ++i) {
        const auto fighter = Spawn(Actor(Kind::Hero, i + 1), 0, {static_cast<float>(i), 0, 0});
        ASSERT_TRUE(fighter->AutoMoveTo({static_cast<float>(i), 0, 1.0f}, false));
        runners.push_back(fighter);
    }
    int heard = 0;
    // This event carries an int and not a fighter, so its payload gives no ownership to rely on.
    OnEvent<int>(ECoreEventType::EID_Fighter_Move_End, [&] {
        ++heard;
        TearAllDown();
    });
    for (int frame = 0; frame < 10; ++frame) {
        RunFrames(1);
    }
    // One arrival is enough, since its listener removes the runners that the step has yet to
    // reach.
    EXPECT_GE(heard, 1);
    for (const auto& runner : runners) {
        EXPECT_TRUE(runner.expired());
    }
    EXPECT_TRUE(field->Fighters().empty());
    Step(2);
}

} // namespace
} // namespace rpg
