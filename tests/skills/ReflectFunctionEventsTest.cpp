// Life steal and reflection: who they hear, what they send back, when a reflection is ready,
// and listeners that are gone with their function.
#include "tests/skills/FunctionEffectTest.h"

#include "actors/ActorData.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "skills/BuffFunctionType.h"
#include "skills/ReflectFunctionEvents.h"
#include "tests/fixtures/EventRecorder.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;

class ReflectFunctionEventsTest : public rpgtest::FunctionEffectTest {
protected:
    // A hurt of the target by the attacker, as the hit processing reports it.
    static void Hurt(const std::shared_ptr<Fighter>& attacker, const std::shared_ptr<Fighter>& target, int value) {
        EventMgr::DispatchEvent(
            FighterHurtEvent(ECoreEventType::EID_FIGHTER_HURT,
                             UIEventParamFighterHurt(attacker, target, value, false, 0, 1, 1.0f, 1, 0, 0, 0)));
    }

    std::shared_ptr<FunctionEvent> Steal(float value, const char* cap) {
        auto data = Record(static_cast<int>(BFT::Hurt_Targert_SuckBlood), value);
        data->extendParam = cap;
        return Admit(&SuckBloodFunEvent::Creator, *bearer, data, caster);
    }
};

TEST_F(ReflectFunctionEventsTest, LifeStealTakesThePercentUpToItsCap) {
    bearer->MaxLife = 2000;
    const auto summon = Sync(Actor(Kind::Hero, 2), 0); // shares the bearer's actor id
    const auto other = Sync(Actor(Kind::Hero, 3), 0);
    struct Case {
        const char* name;
        float value;
        const char* cap;
        std::shared_ptr<Fighter> attacker;
        int hurt;
        int healed;
    };
    // min(250, 160) and min(250, 1000). Single precision throughout: 5 x 0.01 ties down to just
    // under 0.05 and 20 x 0.01 to just under 0.2, so 20 % capped at 5 % takes min(199, 99).
    const Case cases[] = {
        {"the cap takes", 25, "8", bearer, 1000, 160},
        {"the percent takes", 25, "50", bearer, 1000, 250},
        {"both just under", 20, "5", bearer, 1000, 99},
        {"no cap", 20, "", bearer, 1000, 0},
        {"a cap that is no integer", 20, "x", bearer, 1000, 0},
        {"another attacker", 25, "8", other, 1000, 0},
        {"no attacker", 25, "8", nullptr, 1000, 0},
        {"one of the same id", 25, "8", summon, 1000, 160},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bearer->set_Life(1000);
        const auto event = Steal(c.value, c.cap);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Type(), static_cast<int>(BFT::Hurt_Targert_SuckBlood));
        rpgtest::EventRecorder events;
        events.Listen<std::shared_ptr<Fighter>, int>(ECoreEventType::EID_FIGHTER_HEAL);
        Hurt(c.attacker, caster, c.hurt);
        EXPECT_EQ(bearer->Life(), 1000 + c.healed);
        EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_HEAL), c.healed > 0 ? 1 : 0);
        bearer->FuncMgr()->Clear();
        Hurt(bearer, caster, c.hurt);
        EXPECT_EQ(bearer->Life(), 1000 + c.healed) << "the listener left with the function";
    }
}

TEST_F(ReflectFunctionEventsTest, AReflectionIsReadyFromItsFirstUpdateAndSpentByAnyHurt) {
    auto data = Record(static_cast<int>(BFT::Reflect_Fix_Hurt), 50, 10.0f);
    data->intervalTime = 1.0f;
    const auto event = std::static_pointer_cast<ReflectFixHurtFunEvent>(
        Admit(&ReflectFixHurtFunEvent::Creator, *bearer, data, caster));
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Type(), static_cast<int>(BFT::Reflect_Fix_Hurt));
    Hurt(caster, bearer, 10);
    EXPECT_EQ(caster->Life(), 1000) << "not ready before its first update";
    Step(*bearer, 1);
    Hurt(caster, bearer, 10);
    EXPECT_EQ(caster->Life(), 950);
    // Ready again 30 updates later; then another's hurt spends it.
    Step(*bearer, 29);
    Hurt(caster, bearer, 10);
    EXPECT_EQ(caster->Life(), 950);
    Step(*bearer, 1);
    const auto other = Sync(Actor(Kind::Hero, 3), 0);
    Hurt(caster, other, 10);
    Hurt(caster, bearer, 10);
    EXPECT_EQ(caster->Life(), 950) << "spent on another's hurt";
    Step(*bearer, 30);
    Hurt(nullptr, bearer, 10);
    EXPECT_FALSE(event->bIsCanReflect) << "a hurt without an attacker spends it too";
    Step(*bearer, 30);
    // A negative fixed amount passes as it is and raises the attacker's life.
    event->mData->mVal = -30;
    Hurt(caster, bearer, 10);
    EXPECT_EQ(caster->Life(), 980);
}

TEST_F(ReflectFunctionEventsTest, PercentReflectionsReadTheirFighterAndSendOnlyAGain) {
    struct Case {
        const char* name;
        BFT type;
        float value;
        bool withCaster;
        std::int64_t casterLife;
    };
    // Both maxima are 1000.
    const Case cases[] = {
        {"from the bearer", BFT::Reflect_Hurt_ByTargetAttr, 10, true, 900},
        {"from the bearer, no caster needed", BFT::Reflect_Hurt_ByTargetAttr, 10, false, 900},
        {"from the caster", BFT::Reflect_Hurt_BySourceAttr, 5, true, 950},
        {"from the caster, none there", BFT::Reflect_Hurt_BySourceAttr, 5, false, 1000},
        {"a negative amount", BFT::Reflect_Hurt_ByTargetAttr, -10, true, 1000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        caster->set_Life(1000);
        const auto event =
            Admit(&ReflectPercentHurtFunEvent::Creator, *bearer,
                  Record(static_cast<int>(c.type), c.value, 10.0f, BattleBuffType::Special, {ActorData::Attr_MaxHp}),
                  c.withCaster ? caster : nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Type(), static_cast<int>(c.type));
        Step(*bearer, 1);
        Hurt(caster, bearer, 10);
        EXPECT_EQ(caster->Life(), c.casterLife);
        bearer->FuncMgr()->Clear();
    }
}

TEST_F(ReflectFunctionEventsTest, ListenersThatEndTheReflectingFighterAreSafe) {
    // Two reflections on each other: the first reflected hurt reaches the second within the
    // same dispatch, and a listener then drops the first bearer's state and functions.
    auto data = Record(static_cast<int>(BFT::Reflect_Fix_Hurt), 40, 10.0f);
    ASSERT_NE(Admit(&ReflectFixHurtFunEvent::Creator, *bearer, data, caster), nullptr);
    ASSERT_NE(
        Admit(&ReflectFixHurtFunEvent::Creator, *caster, Record(static_cast<int>(BFT::Reflect_Fix_Hurt), 30), bearer),
        nullptr);
    ASSERT_NE(Steal(25, "50"), nullptr);
    Step(*bearer, 1);
    Step(*caster, 1);
    int dispatches = 0;
    EventDelegate<FighterHurtEvent> drop([&](const FighterHurtEvent& e) {
        ++dispatches;
        if (e.Data().mTarget == caster) {
            bearer->StateData().Dispose();
        }
    });
    EventMgr::AddEventListener(ECoreEventType::EID_FIGHTER_HURT, drop);
    Hurt(caster, bearer, 10);
    EventMgr::RemoveEventListener(ECoreEventType::EID_FIGHTER_HURT, drop);
    // The bearer reflected 40 onto the caster, whose reflection of 30 came back, and the
    // bearer's life steal took 10 of the 40 it dealt before the drop.
    EXPECT_EQ(caster->Life(), 960);
    EXPECT_EQ(bearer->Life(), 980);
    EXPECT_EQ(bearer->FuncMgr(), nullptr);
    EXPECT_EQ(dispatches, 3);
    Hurt(caster, bearer, 10);
    EXPECT_EQ(caster->Life(), 960) << "nothing left listening for the bearer";

    // An event destroyed without leaving hears nothing more either.
    auto loose = std::make_shared<ReflectFixHurtFunEvent>(Record(static_cast<int>(BFT::Reflect_Fix_Hurt), 10));
    loose->mHitInfo = Hit(caster, caster);
    loose->Enter(*caster);
    loose->Update(1.0f / 30.0f);
    EXPECT_TRUE(loose->IsListening());
    EXPECT_TRUE(loose->bIsCanReflect);
    loose.reset();
    Hurt(bearer, caster, 10);
    EXPECT_EQ(bearer->Life(), 980);
}

} // namespace
} // namespace rpg
