// The functions on life and SP: maximum life saved and restored, heals and damage at intervals
// with their reports, instant heals and SP changes, and ticks that end their own bearer.
#include "tests/skills/FunctionEffectTest.h"

#include "actors/ActorData.h"
#include "battle/FighterStatistics.h"
#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "skills/AttrFunctionEvents.h"
#include "skills/BuffFunctionType.h"
#include "skills/FighterSkillStateData.h"
#include "skills/LifeFunctionEvents.h"
#include "tests/fixtures/EventRecorder.h"

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using rpgtest::EventRecorder;

// Tests here build a record, give it to Admit with a creator, and check life or SP right away,
// because an effect on entering has landed by the time Admit returns. Step then runs updates, 30
// to the second, so a record of 1 s is over after Step(30). LogLines counts the lines since its
// last call, which is why some calls ignore the result: they only reset the count.
class LifeFunctionEventsTest : public rpgtest::FunctionEffectTest {
protected:
    // Puts a new statistics object in the fighter's skill state, replacing the one before, so a
    // test that calls this once per case compares totals of that case alone. The fighter and the
    // test share ownership.
    static std::shared_ptr<FighterStatistics> Stats(Fighter& fighter) {
        auto stats = std::make_shared<FighterStatistics>(fighter, 0);
        fighter.StateData().SkillStateData()->mStatistics = stats;
        return stats;
    }

    // Every amount of the id's value events, in order.
    static void ListenValues(EventRecorder& events, int id) {
        // The text returned here becomes the entry's note, which Notes reads back; the amount is
        // the event's second datum, after the fighter.
        events.ListenData<std::shared_ptr<Fighter>, int>(
            id, [](const FighterValueEvent& e) { return std::to_string(e.Data1()); });
    }

    // Picks one id's notes out of a recorder that may listen to several, keeping the order of
    // arrival, so a test can compare the whole sequence of amounts.
    static std::vector<std::string> Notes(const EventRecorder& events, int id) {
        std::vector<std::string> notes;
        for (const auto& entry : events.Entries()) {
            if (entry.id == id) {
                notes.push_back(entry.note);
            }
        }
        return notes;
    }

    // A record with an interval in seconds and the bearer's maximum life as its attribute.
    static std::shared_ptr<BuffFunctionData> Interval(BFT type, float value, float duration, float interval,
                                                      std::vector<std::int32_t> fromAttr = {ActorData::Attr_MaxHp}) {
        // The record is typed as a heal; a damage test has to overwrite buffType before admitting
        // it.
        auto data = Record(static_cast<int>(type), value, duration, BattleBuffType::Heal, std::move(fromAttr));
        data->intervalTime = interval;
        return data;
    }
};

TEST_F(LifeFunctionEventsTest, MaximumLifeIsSavedOnEnteringAndPutBackOnLeaving) {
    const int percent = static_cast<int>(BFT::Change_MaxHP_Percent);
    auto a = Record(percent, 20, 1.0f);
    auto b = Record(percent, 10, 2.0f);
    // The second record gets a group of its own, since the checks below need both functions held
    // at the same time.
    b->mGroup = 2;
    ASSERT_NE(Admit(&ChangeMaxHpPercent::Creator, *bearer, a, caster), nullptr);
    EXPECT_EQ(bearer->MaxLife, 1200);
    ASSERT_NE(Admit(&ChangeMaxHpPercent::Creator, *bearer, b, caster), nullptr);
    // The percent applies to the maximum as it stands, not to the original: 1000 * 1.2 = 1200,
    // then 1200 * 1.1 = 1320.
    EXPECT_EQ(bearer->MaxLife, 1320);
    EXPECT_EQ(bearer->Life(), 1000) << "life is kept";
    // Kept: each puts back what it saved.
    Step(*bearer, 30);
    // After 1 s the first function leaves and writes back the 1000 it saved, although the second
    // is still held.
    EXPECT_EQ(bearer->MaxLife, 1000);
    Step(*bearer, 30);
    // The second function entered when the maximum was 1200, so that is the value it writes back
    // at 2 s, whatever the maximum was in between.
    EXPECT_EQ(bearer->MaxLife, 1200);

    struct Case {
        BFT type;
        std::int64_t maximum;
        float value;
        std::int64_t expected;
    };
    // Percent rows compute maximum * (1 + value / 100), so -150 on 1000 gives -500 with no floor
    // at zero. Value rows add the number itself, and 1e30, far beyond 64 bits, stops at the
    // largest integer.
    const Case cases[] = {
        {BFT::Change_MaxHP_Percent, 1005, 10, 1106}, // 1105.5, to the even neighbour
        {BFT::Change_MaxHP_Percent, 1015, 10, 1116}, // 1116.5
        {BFT::Change_MaxHP_Percent, 1000, -150, -500},
        {BFT::Change_MaxHP_Value, 1000, 250, 1250},
        {BFT::Change_MaxHP_Value, 1000, 1e30f, std::numeric_limits<std::int64_t>::max()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.maximum);
        // Has to be set before Admit, because the function saves the maximum it finds on entering.
        bearer->MaxLife = c.maximum;
        const FighterBuffFunctionMgr::DurationFunctionEventCreator creator =
            c.type == BFT::Change_MaxHP_Value ? &ChangeMaxHpValue::Creator : &ChangeMaxHpPercent::Creator;
        const auto event = Admit(creator, *bearer, Record(static_cast<int>(c.type), c.value, 1.0f), caster);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Type(), static_cast<int>(c.type));
        EXPECT_EQ(bearer->MaxLife, c.expected);
        // Clearing the manager makes the function leave early, and leaving this way must restore
        // the maximum just as expiry does.
        bearer->FuncMgr()->Clear();
        EXPECT_EQ(bearer->MaxLife, c.maximum);
    }
}

TEST_F(LifeFunctionEventsTest, HealsAtIntervalsOnEnteringAndEveryInterval) {
    const auto stats = Stats(*caster);
    bearer->set_Life(100);
    // Drops the lines logged so far, so that the count further down covers this heal's ticks only.
    LogLines();
    EventRecorder events;
    ListenValues(events, ECoreEventType::EID_FIGHTER_HEAL);
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Treatment);
    // 3 s at 1 s: on entering and at the 30th, 60th and 90th update, the last before it expires.
    const auto event =
        Admit(&ChangeHP_FromAttrFunEvent::Creator, *bearer, Interval(BFT::ChangeHP_FromAttr_Percent, 10, 3, 1), caster);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(bearer->Life(), 200);
    Step(*bearer, 29);
    EXPECT_EQ(bearer->Life(), 200);
    // Updates 30 to 90 hold three more ticks of 100, taking life from 200 to 500, and the function
    // is gone after the last one.
    Step(*bearer, 61);
    EXPECT_EQ(bearer->Life(), 500);
    EXPECT_TRUE(bearer->FuncMgr()->FunEventList().empty());
    EXPECT_EQ(Notes(events, ECoreEventType::EID_FIGHTER_HEAL), (std::vector<std::string>{"100", "100", "100", "100"}));
    // The treatment event comes once for the whole function, while the heal event comes with each
    // of the four ticks.
    EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Treatment), 1);
    EXPECT_EQ(stats->heal, 400);
    EXPECT_EQ(LogLines(), 4u);

    // A heal bonus of 50 %, and the heal capped by the maximum.
    ASSERT_NE(Admit(&ChangeAttrPercentFunEvent::Creator, *bearer,
                    Record(static_cast<int>(BFT::Heal_Change_Percent), 50, 10.0f), caster),
              nullptr);
    // 10 % of 1000 is 100, raised by the held 50 % bonus to 150, so life goes from 500 to 650.
    ASSERT_NE(Admit(&ChangeHP_FromAttrFunEvent::Creator, *bearer, Interval(BFT::ChangeHP_FromAttr_Percent, 10, 1, 1),
                    nullptr),
              nullptr);
    EXPECT_EQ(bearer->Life(), 650);
    EXPECT_EQ(stats->heal, 400) << "no caster, no statistics";
    EXPECT_EQ(LogLines(), 0u) << "nor a log line";
}

TEST_F(LifeFunctionEventsTest, HealsFromTheCasterNeedALivingCasterAndReportEvenNothing) {
    bearer->set_Life(100);
    EventRecorder events;
    ListenValues(events, ECoreEventType::EID_FIGHTER_HEAL);
    LogLines();
    const int type = static_cast<int>(BFT::ChangeHP_From_CasterAttr_Percent);
    // The caster's maximum life of 1000 at 10 %.
    auto data = Interval(BFT::ChangeHP_From_CasterAttr_Percent, 10, 2, 1);
    const auto event = Admit(&ChangeHP_FromCasterAttrFunEvent::Creator, *bearer, data, caster);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Type(), type);
    EXPECT_EQ(bearer->Life(), 200);
    EXPECT_EQ(LogLines(), 1u);
    // Nothing listed: a heal of 0 still sends its event, without a log line.
    bearer->FuncMgr()->Clear();
    // Without this the 100 of the first heal would still be among the notes, and the comparison
    // below expects the single 0.
    events.Clear();
    ASSERT_NE(Admit(&ChangeHP_FromCasterAttrFunEvent::Creator, *bearer,
                    Interval(BFT::ChangeHP_From_CasterAttr_Percent, 10, 2, 1, {}), caster),
              nullptr);
    EXPECT_EQ(Notes(events, ECoreEventType::EID_FIGHTER_HEAL), std::vector<std::string>{"0"});
    EXPECT_EQ(LogLines(), 0u);
    // A dead caster heals nothing and sends nothing; the countdown still runs.
    bearer->FuncMgr()->Clear();
    events.Clear();
    caster->set_Life(0);
    ASSERT_NE(Admit(&ChangeHP_FromCasterAttrFunEvent::Creator, *bearer, data, caster), nullptr);
    // One full interval, so both the tick on entering and the one after it are shown to do
    // nothing; life stays at the 200 left by the first heal.
    Step(*bearer, 30);
    EXPECT_EQ(bearer->Life(), 200);
    EXPECT_TRUE(events.Entries().empty());
}

// Each case looks at the tick on entering only, so no updates are run. A kill by a caster-side
// type goes without a hurt event, a log line and statistics, while a kill by a bearer-side type
// has all three.
TEST_F(LifeFunctionEventsTest, DamageTicksAndTheKillingOnesReports) {
    struct Case {
        const char* name;
        BFT type;
        float value;
        std::vector<std::int32_t> fromAttr;
        bool withCaster;
        std::int64_t life;
        std::int64_t lifeAfter;
        // Whether the hurt event is expected. It is false when no damage is done, as with 0.5,
        // which comes to a whole damage of 0, and when a caster-side type kills.
        bool reported;
    };
    // The caster's attack is 200; the bearer's maximum life 1000.
    const Case cases[] = {
        {"a fixed tick", BFT::Add_Duration_Hurt, 50, {}, true, 100, 50, true},
        {"a fixed tick that kills", BFT::Add_Duration_Hurt, 150, {}, true, 100, 0, false},
        {"a fixed tick without a caster", BFT::Add_Duration_Hurt, 50, {}, false, 100, 50, true},
        {"from the caster's attack",
         BFT::Hurt_Change_Value_From_Caster_Attack,
         25,
         {ActorData::Attr_Attack},
         true,
         100,
         50,
         true},
        {"from the caster, killing",
         BFT::Hurt_Change_Value_From_Caster_STR,
         75,
         {ActorData::Attr_Attack},
         true,
         100,
         0,
         false},
        {"from the caster, none there",
         BFT::Hurt_Change_Value_From_Caster_MaxSP,
         75,
         {ActorData::Attr_Attack},
         false,
         100,
         100,
         false},
        {"no damage", BFT::Add_Duration_Hurt, 0.5f, {}, true, 100, 100, false},
        {"from the bearer", BFT::Hurt_Change_Value_From_Target_HP, 5, {ActorData::Attr_MaxHp}, true, 100, 50, true},
        {"from the bearer, killing",
         BFT::Hurt_Change_Value_From_Target_MaxHP,
         15,
         {ActorData::Attr_MaxHp},
         true,
         100,
         0,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A case before may have killed the bearer, so it is revived first and then given the life
        // of this case.
        bearer->Relive(100);
        bearer->set_Life(c.life);
        const auto stats = Stats(*caster);
        LogLines();
        EventRecorder events;
        int hurt = 0;
        std::shared_ptr<Fighter> hurtBy;
        // The amount and the caster are kept in locals for the checks after Admit, so the note
        // stays empty; what holds for each report is checked here on arrival.
        events.ListenData<UIEventParamFighterHurt>(ECoreEventType::EID_FIGHTER_HURT, [&](const FighterHurtEvent& e) {
            const UIEventParamFighterHurt& p = e.Data();
            hurt = p.mHurtVal;
            hurtBy = p.mCaster;
            EXPECT_EQ(p.mTarget, bearer);
            EXPECT_EQ(p.mMultiSkillNum, 1);
            EXPECT_EQ(p.mAttackSeq, 1);
            EXPECT_FALSE(p.mIsCrit);
            return std::string();
        });
        const bool fromBearer =
            c.type == BFT::Hurt_Change_Value_From_Target_HP || c.type == BFT::Hurt_Change_Value_From_Target_MaxHP;
        const FighterBuffFunctionMgr::DurationFunctionEventCreator creator =
            fromBearer ? &HurtChangeValueFromTargetAttr::Creator : &HurtChangeValueFromCasterAttr::Creator;
        auto data = Interval(c.type, c.value, 3, 1, c.fromAttr);
        // Interval marks its record as a heal, so the type is changed before the record is
        // admitted.
        data->buffType = static_cast<int>(BattleBuffType::Hurt);
        const auto event = Admit(creator, *bearer, data, c.withCaster ? caster : nullptr);
        // Admit may give back null here, since the tick on entering can kill the bearer; the type
        // is compared only if there is an event, and otherwise the check compares a value with
        // itself.
        EXPECT_EQ(event != nullptr ? event->Type() : static_cast<int>(c.type), static_cast<int>(c.type));
        EXPECT_EQ(bearer->Life(), c.lifeAfter);
        EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_HURT), c.reported ? 1 : 0);
        // The report carries the full damage, not just the life lost. The killing rows deal 150 to
        // a life of 100, hence the 50 on top: 100 - 0 + 50 = 150.
        const int damage = static_cast<int>(c.life - c.lifeAfter) + (c.lifeAfter == 0 ? 50 : 0);
        if (c.reported) {
            EXPECT_EQ(hurt, damage);
            EXPECT_EQ(hurtBy, c.withCaster ? caster : nullptr);
        }
        // Statistics and the log need a caster as well as a report: the fixed tick without a
        // caster is reported as 50 but adds nothing to either.
        const bool logged = c.reported && c.withCaster;
        EXPECT_EQ(stats->damage, logged ? damage : 0);
        EXPECT_EQ(LogLines(), logged ? 1u : 0u);
        // The functions last 3 s, so one left over would still be held when the next case starts.
        bearer->FuncMgr()->Clear();
    }
}

TEST_F(LifeFunctionEventsTest, AnInvincibleBearerTakesNoTicksButTheCountdownRuns) {
    bearer->StateData().IsInvincible = true;
    auto data = Interval(BFT::Add_Duration_Hurt, 10, 3, 1);
    ASSERT_NE(Admit(&HurtChangeValueFromCasterAttr::Creator, *bearer, data, caster), nullptr);
    EXPECT_EQ(bearer->Life(), 1000);
    Step(*bearer, 15);
    bearer->StateData().IsInvincible = false;
    // 15 and 14 make 29 updates, one short of the interval. The blocked tick on entering is not
    // made up for when invincibility ends; the 30th update deals the first 10.
    Step(*bearer, 14);
    EXPECT_EQ(bearer->Life(), 1000) << "the countdown restarted on entering";
    Step(*bearer, 1);
    EXPECT_EQ(bearer->Life(), 990);
}

TEST_F(LifeFunctionEventsTest, InstantHealsTakeTheirReadersAndTheBonus) {
    const auto pet = Sync(Actor(Kind::Pet, 6), 1);
    struct Case {
        const char* name;
        BFT type;
        float value;
        bool onPet;
        bool withCaster;
        int expected; // healed
    };
    // Bonus 50 % everywhere; lists: the maximum life (1000) of whoever the type reads. The
    // percent reader is single precision: 10 % reads just under 0.1.
    const Case cases[] = {
        {"a fixed heal", BFT::Heal_Target_HP_Change_Value, 100, false, true, 150},
        {"a fixed heal without a caster", BFT::Heal_Target_HP_Change_Value, 100, false, false, 150},
        {"from the caster", BFT::Heal_Change_Percent_From_Caster, 25, false, true, 375},
        {"from the caster, just under", BFT::Heal_Change_Percent_From_Caster, 10, false, true, 149},
        {"from the caster, none there", BFT::Heal_Change_Percent_From_Caster, 25, false, false, 0},
        {"from the caster on a pet", BFT::Heal_Change_Percent_From_Caster, 25, true, true, 0},
        {"from the bearer", BFT::Heal_Change_Percent_From_Target, 25, false, false, 375},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fighter& target = c.onPet ? *pet : *bearer;
        // Removes the bonus of the case before, which lasts 10 s and would otherwise be held
        // together with the new one.
        target.FuncMgr()->Clear();
        target.set_Life(100);
        // The bonus must be held before the heal is admitted, because an instant heal computes its
        // amount at once: 25 % of 1000 is 250, and half as much again is 375.
        ASSERT_NE(Admit(&ChangeAttrPercentFunEvent::Creator, target,
                        Record(static_cast<int>(BFT::Heal_Change_Percent), 50, 10.0f), caster),
                  nullptr);
        const auto stats = Stats(*caster);
        EventRecorder events;
        ListenValues(events, ECoreEventType::EID_FIGHTER_HEAL);
        events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Treatment);
        FighterBuffFunctionMgr::TickFunctionEventCreator creator = &HealHP::Creator;
        if (c.type == BFT::Heal_Change_Percent_From_Caster) {
            creator = &HealHPFromCaster::Creator;
        } else if (c.type == BFT::Heal_Change_Percent_From_Target) {
            creator = &HealHPPercent::Creator;
        }
        const auto event =
            Admit(creator, target,
                  Record(static_cast<int>(c.type), c.value, 0.0f, BattleBuffType::Heal, {ActorData::Attr_MaxHp}),
                  c.withCaster ? caster : nullptr);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Type(), static_cast<int>(c.type));
        EXPECT_EQ(target.Life(), 100 + c.expected);
        // An instant heal of 0 sends no event, unlike the heal at intervals from a living caster,
        // which reports its 0.
        EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_HEAL), c.expected > 0 ? 1 : 0);
        // The treatment event also needs a caster, so the fixed heal without one sends its heal
        // event alone.
        EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Treatment), c.expected > 0 && c.withCaster ? 1 : 0);
        EXPECT_EQ(stats->heal, c.withCaster ? c.expected : 0);
        EXPECT_TRUE(target.FuncMgr()->TickEventList().empty()) << "an instant effect runs and goes";
    }
}

// Adding 100 to the largest 64-bit life would overflow, and a wrapped negative value would read as
// death; hence the check that the bearer is alive as well as the one on life.
TEST_F(LifeFunctionEventsTest, AHealAtTheLargestLifeKeepsIt) {
    constexpr std::int64_t kTop = std::numeric_limits<std::int64_t>::max();
    bearer->MaxLife = kTop;
    bearer->set_Life(kTop);
    ASSERT_NE(Admit(&HealHP::Creator, *bearer,
                    Record(static_cast<int>(BFT::Heal_Target_HP_Change_Value), 100, 0.0f, BattleBuffType::Heal,
                           {ActorData::Attr_MaxHp}),
                    caster),
              nullptr);
    EXPECT_EQ(bearer->Life(), kTop);
    EXPECT_TRUE(bearer->IsAlive());
}

TEST_F(LifeFunctionEventsTest, InstantSpChangesAddEveryHeldValue) {
    const int value = static_cast<int>(BFT::SP_Change_Value);
    const int percent = static_cast<int>(BFT::SP_Change_Percent);
    // A held modifier of 5 and the instant 10.
    ASSERT_NE(Admit(&ChangeAttrValueFunEvent::Creator, *bearer, Record(value, 5, 10.0f), caster), nullptr);
    // Set before the recorder exists, so the single energy event counted below belongs to the
    // instant change.
    bearer->set_Sp(50.0f);
    const auto stats = Stats(*caster);
    EventRecorder events;
    ListenValues(events, ECoreEventType::EID_Fighter_AddSp);
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_ENERGY_CHAGNED);
    ASSERT_NE(Admit(&SPChange::Creator, *bearer, Record(value, 10, 0.0f), caster), nullptr);
    // 50 + 5 + 10: the held modifier has the same type as the instant one and is added to it.
    EXPECT_FLOAT_EQ(bearer->Sp(), 65.0f);
    EXPECT_EQ(stats->addSp, 15);
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_ENERGY_CHAGNED), 1);
    // Nothing to add still reports its 0; a loss reports its negative.
    bearer->FuncMgr()->Clear();
    // With the held 5 cleared, the 0 is reported as 0, and the -20 then takes SP from 65 to 45.
    ASSERT_NE(Admit(&SPChange::Creator, *bearer, Record(value, 0, 0.0f), caster), nullptr);
    ASSERT_NE(Admit(&SPChange::Creator, *bearer, Record(value, -20, 0.0f), caster), nullptr);
    EXPECT_FLOAT_EQ(bearer->Sp(), 45.0f);
    // The caster's maximum SP (100) at 25 %, then the bearer's at 10 % over a held 15.
    const std::vector<std::int32_t> maxSp{ActorData::Attr_MaxSp};
    ASSERT_NE(Admit(&SPChangeFromCaster::Creator, *bearer,
                    Record(static_cast<int>(BFT::Add_SP_From_Caster), 25, 0.0f, BattleBuffType::Special, maxSp),
                    caster),
              nullptr);
    EXPECT_FLOAT_EQ(bearer->Sp(), 70.0f);
    ASSERT_NE(Admit(&SPChangeFromCaster::Creator, *bearer,
                    Record(static_cast<int>(BFT::Add_SP_From_Caster), 10, 0.0f, BattleBuffType::Special, maxSp),
                    nullptr),
              nullptr);
    EXPECT_FLOAT_EQ(bearer->Sp(), 70.0f) << "no caster, no change";
    ASSERT_NE(Admit(&ChangeAttrPercentFunEvent::Creator, *bearer, Record(percent, 15, 10.0f), caster), nullptr);
    // The held 15 and the instant 10 add up to 25 % of the bearer's maximum of 100, so SP goes
    // from 70 to 95. This type reads the bearer and so works without a caster.
    ASSERT_NE(
        Admit(&SPChangePercent::Creator, *bearer, Record(percent, 10, 0.0f, BattleBuffType::Special, maxSp), nullptr),
        nullptr);
    EXPECT_FLOAT_EQ(bearer->Sp(), 95.0f);
    // Five notes for six instant changes: the one from a missing caster leaves none, not even a 0.
    EXPECT_EQ(Notes(events, ECoreEventType::EID_Fighter_AddSp),
              (std::vector<std::string>{"15", "0", "-20", "25", "25"}));
    // The last 25 is left out, as that change had no caster to credit.
    EXPECT_EQ(stats->addSp, 15 + 0 - 20 + 25);
}

TEST_F(LifeFunctionEventsTest, ATickThatKillsItsBearerEndsItsManagerSafely) {
    // The death clears the manager inside its own update; a listener then drops the bearer's
    // state and functions altogether.
    auto data = Interval(BFT::Add_Duration_Hurt, 60, 3, 1);
    ASSERT_NE(Admit(&HurtChangeValueFromCasterAttr::Creator, *bearer, data, caster), nullptr);
    // A second function is held beside the damage, so the manager is not down to the killing one
    // when it is cleared in the middle of its update.
    ASSERT_NE(
        Admit(&ChangeHP_FromAttrFunEvent::Creator, *bearer, Interval(BFT::ChangeHP_FromAttr_Percent, 1, 3, 1), caster),
        nullptr);
    // Lowered only now, because both functions already act on entering; the next tick of 60 is
    // then more than the 55 left.
    bearer->set_Life(55);
    bool dropped = false;
    // Life is checked because the event also comes for losses that don't kill, and the flag keeps
    // the state from being disposed twice. The lambda holds the test's locals by reference, so it
    // must be removed before they go.
    EventDelegate<FighterEvent> drop([&](const FighterEvent& e) {
        if (e.Data() == bearer && bearer->Life() <= 0 && !dropped) {
            dropped = true;
            bearer->StateData().Dispose();
        }
    });
    EventMgr::AddEventListener(ECoreEventType::EID_Fighter_HP_Lower, drop);
    // Exactly one interval: the kill, the clearing and the disposal all happen inside the last of
    // these updates.
    Step(*bearer, 30);
    EventMgr::RemoveEventListener(ECoreEventType::EID_Fighter_HP_Lower, drop);
    // Proves that the listener ran during the kill; without it the test could miss the case it is
    // meant for.
    EXPECT_TRUE(dropped);
    EXPECT_EQ(bearer->Life(), 0);
    EXPECT_EQ(bearer->FuncMgr(), nullptr);
}

} // namespace
} // namespace rpg
