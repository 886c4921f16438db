// Four fighters holding a mix of the function effects, hurt each other by the battle's draws and
// stepped for ten seconds, twice: the per-step hash of lives, maxima, SP and held functions is
// the same for one seed and differs for another.
#include "tests/skills/FunctionEffectTest.h"

#include "actors/ActorData.h"
#include "skills/AttrFunctionEvents.h"
#include "skills/BuffFunctionType.h"
#include "skills/ControlFunctionEvents.h"
#include "skills/LifeFunctionEvents.h"
#include "skills/ReflectFunctionEvents.h"
#include "skills/SpecialFunctionEvents.h"
#include "tests/fixtures/StateHash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Duration = FighterBuffFunctionMgr::DurationFunctionEventCreator;

// Run builds a battle from a seed, admits a fixed list of timed functions across four fighters and
// folds every step into one number, so the test compares whole histories by a single value.
// Fixture state that outlives a call, such as the group counter and the fixture's two fighters,
// has to be reset at the start of Run, or a second run would not begin like the first.
class FunctionEffectsDeterminismTest : public rpgtest::FunctionEffectTest {
protected:
    // The interval and group are filled in after Record has built the data. Each call takes the
    // next group number, so no two records of one run share a group.
    std::shared_ptr<BuffFunctionData> Timed(BFT type, float value, float duration, float interval,
                                            std::vector<std::int32_t> fromAttr = {}) {
        auto data = Record(static_cast<int>(type), value, duration, BattleBuffType::Special, std::move(fromAttr));
        data->intervalTime = interval;
        data->mGroup = ++group;
        return data;
    }

    // The hash of every step, folded.
    std::uint64_t Run(int runSeed) {
        // The fixture's own fighters are let go before NewBattle replaces the battle they came
        // from.
        caster.reset();
        bearer.reset();
        group = 0;
        NewBattle(runSeed);
        std::array<std::shared_ptr<Fighter>, 4> f;
        // Fighters 0 and 2 join side 0, fighters 1 and 3 side 1. Their attacks are 150, 175, 200
        // and 225, so functions that read an attack give different amounts by source.
        for (int i = 0; i < 4; ++i) {
            auto actor = Actor(Kind::Hero, 1 + i);
            actor->attack = 150.0f + 25.0f * static_cast<float>(i);
            f[static_cast<std::size_t>(i)] = Sync(actor, i % 2);
        }
        const std::vector<std::int32_t> maxHp{ActorData::Attr_MaxHp};
        const std::vector<std::int32_t> attack{ActorData::Attr_Attack};
        // ASSERT_NE needs a function returning void, which Run is not, hence the lambda. A failure
        // leaves only the lambda and Run goes on. A negative from means no source fighter.
        const auto admit = [&](const Duration& creator, int who, const std::shared_ptr<BuffFunctionData>& data,
                               int from) {
            ASSERT_NE(Admit(creator, *f[static_cast<std::size_t>(who)], data,
                            from >= 0 ? f[static_cast<std::size_t>(from)] : nullptr),
                      nullptr);
        };
        admit(&ChangeMaxHpPercent::Creator, 0, Timed(BFT::Change_MaxHP_Percent, 20, 6, 0), 1);
        admit(&ChangeHP_FromAttrFunEvent::Creator, 0, Timed(BFT::ChangeHP_FromAttr_Percent, 1.5f, 8, 0.5f, maxHp), 1);
        admit(&ReflectFixHurtFunEvent::Creator, 0, Timed(BFT::Reflect_Fix_Hurt, 12, 9, 0.7f), 1);
        admit(&HurtChangeValueFromCasterAttr::Creator, 1, Timed(BFT::Add_Duration_Hurt, 9, 7, 0.3f), 0);
        auto steal = Timed(BFT::Hurt_Targert_SuckBlood, 30, 10, 0);
        // The text parameter is set before the record is admitted, so the creator can already read
        // it.
        steal->extendParam = "4";
        admit(&SuckBloodFunEvent::Creator, 1, steal, 0);
        admit(&ChangeSkillAnimSpeed::Creator, 1, Timed(BFT::ChangeSkillSpeed, 1.25f, 5, 0), 0);
        admit(&HurtChangeValueFromCasterAttr::Creator, 2,
              Timed(BFT::Hurt_Change_Value_From_Caster_Attack, 7, 6, 0.4f, attack), 3);
        admit(&ReflectPercentHurtFunEvent::Creator, 2, Timed(BFT::Reflect_Hurt_ByTargetAttr, 2, 9, 0.5f, maxHp), 3);
        admit(&ChangeAttrValueFunEvent::Creator, 2, Timed(BFT::SP_Change_Value, 3, 10, 0), 3);
        auto percent = Timed(BFT::Attack_Change_ByTargetCostHpPercent, 300, 10, 0);
        percent->extendParam = "40";
        admit(&ChangeAttrPercentFunEvent::Creator, 3, percent, 0);
        admit(&ChangeAttrValueFunEvent::Creator, 3, Timed(BFT::Attack_Change_BySourceAttr, 10, 10, 0, attack), 2);
        admit(&HurtChangeValueFromTargetAttr::Creator, 3,
              Timed(BFT::Hurt_Change_Value_From_Target_MaxHP, 0.6f, 9, 0.6f, maxHp), 0);
        admit(&VertigoFunEvent::Creator, 3, Timed(BFT::Vertigo, 1, 2, 0), 0);
        admit(&SneerFunEvent::Creator, 3, Timed(BFT::Sneer, 1, 4, 0), 0);

        rpgtest::StateHash total;
        for (int step = 0; step < 300; ++step) {
            // The array fixes the stepping order. Fighters affect each other, so another order
            // could give another hash.
            for (const auto& fighter : f) {
                Step(*fighter, 1);
            }
            if (step % 5 == 0) {
                // A hurt by the draws: who, whom and how much.
                const int from = battle->RandomValue(0, 4);
                // Draws of 0 to 2 make the offset 1 to 3, so nobody hurts itself: from 3 with a
                // draw of 2 gives (3 + 1 + 2) % 4 = 2.
                const int to = (from + 1 + battle->RandomValue(0, 3)) % 4;
                // A draw of 0.5 gives 35. The three draws stand in separate statements, which
                // fixes their order.
                const float amount = 5.0f + 60.0f * battle->RandomValue(true);
                f[static_cast<std::size_t>(to)]->ProcessReflectDamage(amount, std::string(),
                                                                      f[static_cast<std::size_t>(from)]);
            }
            // Steps 10, 30 and so on to 290 add an SP change of duration 0 to fighter 2.
            if (step % 20 == 10) {
                Admit(&SPChange::Creator, *f[2], Timed(BFT::SP_Change_Value, 4, 0, 0), f[3]);
            }
            rpgtest::StateHash hash;
            for (const auto& fighter : f) {
                hash.Add(fighter->Life()).Add(fighter->MaxLife).Add(fighter->Sp());
                if (const auto functions = fighter->FuncMgr()) {
                    // List order, type and frame all enter the hash, so a function that ends a
                    // step late shows even when lives agree.
                    for (const auto& event : functions->FunEventList()) {
                        hash.Add(event->Type()).Add(event->mFrame);
                    }
                }
            }
            total.Add(hash.Value());
        }
        return total.Value();
    }

    int group = 0;
};

TEST_F(FunctionEffectsDeterminismTest, TheSameSeedGivesTheSameStepsTwice) {
    const std::uint64_t first = Run(20261228);
    EXPECT_EQ(Run(20261228), first);
    EXPECT_NE(Run(31), first);
    // Two runs of one build would agree on a changed rule too; the fixed number catches that, and
    // a deliberate change of rules needs a new one.
    EXPECT_EQ(first, 9158134017253366509ull) << "the hash GCC and Clang both give";
}

} // namespace
} // namespace rpg
