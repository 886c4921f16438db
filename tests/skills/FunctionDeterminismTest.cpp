// Functions admitted, refreshed, cleansed, dispelled and expiring on fighting fixture fighters,
// with shields raised and spent, every choice drawn from the battle's generator: the same seed
// gives the same state at every step.
#include "tests/fighter/BattleAttrTest.h"

#include "skills/BuffFunctionType.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/StateHash.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;

class FunctionDeterminismTest : public rpgtest::BattleAttrTest {
protected:
    void SetUp() override {
        BattleAttrTest::SetUp();
        Load();
    }

    // One hash per step over every fighter's life, shield, held functions (type, frames, group,
    // buff id, value) and instants, and the value sums the attributes read.
    std::vector<std::uint64_t> Run(int seed) {
        NewBattle(seed);
        battle->Field()->fighting = true;
        std::vector<std::shared_ptr<Fighter>> fighters;
        for (int i = 0; i < 6; ++i) {
            auto actor = Actor(i < 3 ? Kind::Hero : Kind::Npc, 1 + i);
            actor->defense = 40.0f + 10.0f * static_cast<float>(i);
            fighters.push_back(Sync(actor, i < 3 ? 0 : 1));
        }
        // Duration modifiers, instants without a class, the shields (fixed, from the bearer's
        // defence and from the caster's) and the cleanse and dispel.
        constexpr std::array<BFT, 10> kTypes = {BFT::Crit_Change_Value,
                                                BFT::Hit_Change_Value,
                                                BFT::Dodge_Change_Value,
                                                BFT::Attack_Change_Percent,
                                                BFT::Damage_Change_Percent,
                                                BFT::Shield_AbsortAttack_Fixed_Change_Value,
                                                BFT::Shield_AbsortAttack_Change_Percent,
                                                BFT::Shield_AbsortAttack_Change_Percent_From_Caster,
                                                BFT::Clean,
                                                BFT::Disperse};
        constexpr std::array<float, 5> kDurations = {0.0f, 0.5f, 1.0f, 2.0f, 3.3f};
        const int count = static_cast<int>(fighters.size());
        std::vector<std::uint64_t> hashes;
        lived = 0;
        shields = 0;
        for (int step = 0; step < 240; ++step) {
            for (int offer = 0; offer < 2; ++offer) {
                const auto& to = fighters[static_cast<std::size_t>(battle->RandomValue(0, count))];
                const auto& from = fighters[static_cast<std::size_t>(battle->RandomValue(0, count))];
                const BFT type = kTypes[static_cast<std::size_t>(battle->RandomValue(0, 10))];
                const bool instantOnly = type == BFT::Clean || type == BFT::Disperse;
                // One draw per statement: the order of a call's arguments is the compiler's.
                const BattleBuffType buffType =
                    battle->RandomValue(0, 2) == 0 ? BattleBuffType::Enhance : BattleBuffType::Negative;
                const float duration =
                    instantOnly ? 0.0f : kDurations[static_cast<std::size_t>(battle->RandomValue(0, 5))];
                const float value = battle->RandomValue(1.0f, 60.0f);
                auto data = Function(static_cast<int>(type), value, duration, buffType);
                data->mGroup = battle->RandomValue(0, 3);
                data->fromAttr = {11};
                const bool withCaster = battle->RandomValue(0, 4) != 0;
                auto hit = std::make_shared<SkillHitFighterInfo>(from, to, 900 + step, nullptr);
                to->FuncMgr()->AddFunctionEvent(900 + step, data, withCaster ? from : nullptr, hit);
            }
            if (step % 5 == 0) {
                const auto& hurt = fighters[static_cast<std::size_t>(battle->RandomValue(0, count))];
                const int left = hurt->FuncMgr()->DamageOnShield(battle->RandomValue(-20, 400));
                hurt->set_Life(hurt->Life() - (left > 0 ? left / 20 : 0));
            }
            battle->Update(1.0f / 30.0f);

            rpgtest::StateHash hash;
            for (const std::shared_ptr<Fighter>& fighter : fighters) {
                const auto& funcs = fighter->FuncMgr();
                hash.Add(fighter->Life()).Add(fighter->MaxLife).Add(fighter->IsAlive());
                hash.Add(funcs->CurrentShieldValue()).Add(funcs->mShieldFrame).Add(funcs->IsShield());
                for (const auto& event : funcs->FunEventList()) {
                    lived += event->mFrame > 0 ? 1 : 0;
                    hash.Add(event->Type()).Add(event->mFrame).Add(event->mTotalFrame).Add(event->Group());
                    hash.Add(event->BuffId()).Add(event->GetValue()).Add(event->Caster() != nullptr);
                }
                shields += funcs->IsShield() ? 1 : 0;
                for (const auto& event : funcs->TickEventList()) {
                    hash.Add(event->Type()).Add(event->GetValue());
                }
                hash.Add(funcs->NegativeFunCnt()).Add(fighter->Crit()).Add(fighter->Hit()).Add(fighter->Dodge());
            }
            hashes.push_back(hash.Value());
        }
        return hashes;
    }

    // Held functions that had lived a frame, and raised shields, summed over the steps.
    int lived = 0;
    int shields = 0;
};

TEST_F(FunctionDeterminismTest, TheSameSeedGivesTheSameFunctionsAtEveryStep) {
    const std::vector<std::uint64_t> first = Run(20261228);
    ASSERT_EQ(first.size(), 240u);
    EXPECT_GT(lived, 100) << "the functions live through the fighting steps";
    EXPECT_GT(shields, 20);
    EXPECT_EQ(Run(20261228), first);
    EXPECT_NE(Run(77), first);
    rpgtest::StateHash all;
    for (const std::uint64_t step : first) {
        all.Add(step);
    }
    EXPECT_EQ(all.Value(), 17688805464371831243ull) << "the hash GCC and Clang both give";
}

} // namespace
} // namespace rpg
