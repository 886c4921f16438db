// The special functions: rage status, skill swaps, animation speed and passive triggers.
#include "tests/skills/FunctionEffectTest.h"

#include "actors/SkillParam.h"
#include "presentation/FighterGoCtrl.h"
#include "skills/BuffFunctionType.h"
#include "skills/SkillManager.h"
#include "skills/SpecialFunctionEvents.h"
#include "skills/TriggerBuffData.h"

#include "platform/engine/Log.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;

// Adds a builder for passive trigger records and a cast counter to the function test base. Time
// runs in frames, 30 to the second, so Step(*bearer, 30) ends a function that lasts 1.0.
class SpecialFunctionEventsTest : public rpgtest::FunctionEffectTest {
protected:
    // A passive trigger of the code for the buff, with that interval in seconds.
    static std::shared_ptr<BuffFunctionData> Passive(int code, int buff, float interval, float duration = 10.0f) {
        // The buff id travels in the float value of the record and the trigger code in its
        // parameter list. The default of 10 seconds is 300 frames, longer than the tests step, so
        // the trigger does not run out by itself.
        auto data = Record(static_cast<int>(BFT::PassiveSkill_Trigger), static_cast<float>(buff), duration,
                           BattleBuffType::Special, {code});
        data->intervalTime = interval;
        return data;
    }

    // Counts by buff id, which is why the tests use a different id for each trigger: lines from an
    // earlier one do not mix in.
    int Casts(int buff) const { return log.Count(engine::LogType::Error, "buffId:" + std::to_string(buff)); }
};

TEST_F(SpecialFunctionEventsTest, AnimationSpeedsMultiplyAndEndAtOne) {
    const int type = static_cast<int>(BFT::ChangeSkillSpeed);
    auto second = Record(type, 1.5f, 2.0f);
    // Both functions have to be held at once for the product 2.0 * 1.5 = 3.0 to show.
    second->mGroup = 2;
    ASSERT_NE(Admit(&ChangeSkillAnimSpeed::Creator, *bearer, Record(type, 2.0f, 1.0f), caster), nullptr);
    ASSERT_NE(Admit(&ChangeSkillAnimSpeed::Creator, *bearer, second, caster), nullptr);
    EXPECT_FLOAT_EQ(bearer->StateData().AnimSpeed(), 3.0f);
    Step(*bearer, 30);
    // The end of the one-second function sets the speed to 1.0 instead of dividing its factor out,
    // so the 1.5 of the function that still runs is lost as well.
    EXPECT_FLOAT_EQ(bearer->StateData().AnimSpeed(), 1.0f) << "whichever ends first";
    Step(*bearer, 30);
    EXPECT_FLOAT_EQ(bearer->StateData().AnimSpeed(), 1.0f);
}

TEST_F(SpecialFunctionEventsTest, RageStatusIsHeldWithTheFunction) {
    const auto event =
        Admit(&RageStatusFunEvent::Creator, *bearer, Record(static_cast<int>(BFT::RageStatus), 1.0f, 1.0f), caster);
    ASSERT_NE(event, nullptr);
    EXPECT_EQ(event->Type(), static_cast<int>(BFT::RageStatus));
    EXPECT_TRUE(bearer->StateData().IsRageStatus);
    Step(*bearer, 30);
    EXPECT_FALSE(bearer->StateData().IsRageStatus);
}

TEST_F(SpecialFunctionEventsTest, SkillSwapsNeedListsOfOneLengthAndGoBack) {
    // This local bearer hides the one of the fixture: the test needs an actor that can hold a
    // SkillManager and a fighter with a control, on which the slow look is read.
    auto bearerActor = Actor(Kind::Hero, 8);
    const auto bearer = Viewed(bearerActor, 1);
    ASSERT_NE(bearer->Ctrl(), nullptr);
    auto skills = std::make_shared<SkillManager>(bearerActor);
    skills->InitializeSkill(std::vector<std::string>{"1001"}, std::vector<SkillParam>{{1002, 1}, {1003, 1}});
    // Only skills in the alternative list can be swapped in, so both targets have to be prepared
    // here.
    skills->InitAlternativeSkills(std::vector<std::string>{"1008", "1009"});
    bearerActor->mSkillMgr = skills;
    const auto slotIds = [&] {
        std::vector<int> ids;
        for (const auto& skill : skills->Skills()) {
            ids.push_back(skill != nullptr ? skill->mId : 0);
        }
        return ids;
    };
    struct Case {
        const char* name;
        const char* from;
        const char* to;
        BattleBuffType buffType;
        std::vector<int> during;
        bool slow;
    };
    // Lists of unequal length change nothing, not even the pair that would match. Slowing needs
    // both a Negative buff and a swap that took place: the fourth case is Negative, but 1005 sits
    // in no slot, so nothing slows.
    const Case cases[] = {
        {"two pairs", "1002;1003", "1008;1009", BattleBuffType::Special, {1008, 1009}, false},
        {"lists of two lengths", "1002;1003", "1008", BattleBuffType::Special, {1002, 1003}, false},
        {"no lists", "", "", BattleBuffType::Special, {1002, 1003}, false},
        {"a swap of nothing held", "1005", "1008", BattleBuffType::Negative, {1002, 1003}, false},
        {"a Negative swap slows", "1003", "1009", BattleBuffType::Negative, {1002, 1009}, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto data = Record(static_cast<int>(BFT::ChangeSkill), 1.0f, 1.0f, c.buffType);
        auto hit = Hit(caster, bearer);
        // The lists come with the hit and not with the function record, so they must be set before
        // Admit creates the event.
        hit->AttackInfo->fromSkills = c.from;
        hit->AttackInfo->toSkills = c.to;
        const auto event = std::static_pointer_cast<ChangeSkillFunEvent>(
            Admit(&ChangeSkillFunEvent::Creator, *bearer, data, caster, hit));
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(slotIds(), c.during);
        EXPECT_EQ(event->skillChanged, c.during != (std::vector<int>{1002, 1003}));
        EXPECT_EQ(event->bProcessSlowing, c.slow);
        EXPECT_EQ(bearer->Ctrl()->mInSpecular, c.slow) << "the slow look";
        Step(*bearer, 30);
        // The end of the function swaps the skills back, which also gives the next case the slots
        // it starts from.
        EXPECT_EQ(slotIds(), (std::vector<int>{1002, 1003}));
        EXPECT_FALSE(bearer->Ctrl()->mInSpecular);
    }
}

TEST_F(SpecialFunctionEventsTest, AFixedTimeTriggerCastsEveryInterval) {
    const auto event = std::static_pointer_cast<PassiveSkillTriggerEvent>(
        Admit(&PassiveSkillTriggerEvent::Creator, *bearer, Passive(215, 9001, 2.0f), caster));
    ASSERT_NE(event, nullptr);
    // The last two digits of the code 215 are the trigger type, 15. The plain code 15 used further
    // down is a fixed-time trigger too.
    EXPECT_EQ(event->tType, 15);
    EXPECT_EQ(event->buffId, 9001);
    // 2.0 seconds at 30 frames each make 60.
    EXPECT_EQ(event->intervalFrame, 60);
    // A fixed-time trigger casts by itself and leaves no trigger record on the bearer.
    EXPECT_TRUE(!bearer->TriggerBuffs() || bearer->TriggerBuffs()->empty());
    // The buff has no data in the pools: each cast is seen by its error line.
    Step(*bearer, 59);
    EXPECT_EQ(Casts(9001), 0);
    Step(*bearer, 1);
    EXPECT_EQ(Casts(9001), 1);
    Step(*bearer, 60);
    EXPECT_EQ(Casts(9001), 2);
    // An interval of one frame or none casts at every update.
    bearer->FuncMgr()->Clear();
    ASSERT_NE(Admit(&PassiveSkillTriggerEvent::Creator, *bearer, Passive(15, 9002, 0.0f), caster), nullptr);
    Step(*bearer, 3);
    EXPECT_EQ(Casts(9002), 3);
}

TEST_F(SpecialFunctionEventsTest, AnotherCodeGivesATriggerRecordWhileHeld) {
    // The interval of 4.0 serves as cooldown here, while the duration of 1.0 decides how long the
    // record is held.
    auto data = Passive(103, 9003, 4.0f, 1.0f);
    data->mIncVal = 40.0f;
    data->mSkillLv = 3;
    data->extendParam = "25";
    ASSERT_NE(Admit(&PassiveSkillTriggerEvent::Creator, *bearer, data, caster), nullptr);
    ASSERT_TRUE(bearer->TriggerBuffs().has_value());
    ASSERT_EQ(bearer->TriggerBuffs()->size(), 1u);
    // Refers into the bearer's list, so it is read only before the step that empties that list.
    const TriggerBuffData& trigger = *bearer->TriggerBuffs()->front();
    EXPECT_EQ(trigger.BuffId(), 9003);
    EXPECT_EQ(trigger.TriggerType(), static_cast<int>(BuffTriggerType::Trigger_Heal));
    EXPECT_EQ(trigger.CasterType(), static_cast<int>(BuffTriggerCasterType::Self));
    // mIncVal is a percentage: 40 becomes the ratio 0.4.
    EXPECT_FLOAT_EQ(trigger.TriggerRatio(), 0.4f);
    EXPECT_FLOAT_EQ(trigger.CD(), 4.0f);
    EXPECT_EQ(trigger.BuffLevel(), 3);
    EXPECT_EQ(trigger.CheckVal(), 25);
    // 30 frames use up the duration of one second, and the record goes with the function that
    // added it.
    Step(*bearer, 30);
    EXPECT_TRUE(!bearer->TriggerBuffs() || bearer->TriggerBuffs()->empty());
    EXPECT_EQ(Casts(9003), 0);
}

} // namespace
} // namespace rpg
