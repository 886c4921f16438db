// The function managers of 1,000 fighters holding 0, 10 and 50 admitted functions: one logic
// step of updates, and value sums of three function types, against reads of stored fields in
// the same run.
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "foundation/DebugHelper.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr int kFighters = 1000;

using BFT = rpg::Buff_Function_Type;

// Entries are handed out by e % 10, so with 10 functions each type occurs once and with 50 it
// occurs five times. The crit, hit and dodge value types that BM_GetBuffValueReads asks for are
// all in this table; leaving one out would make its lookups search for a type no fighter holds.
constexpr BFT kTypes[] = {BFT::Attack_Change_Percent,     BFT::Attack_Change_Value, BFT::Phyx_Defense_Change_Percent,
                          BFT::Phyx_Defense_Change_Value, BFT::Crit_Change_Percent, BFT::Crit_Change_Value,
                          BFT::Hit_Change_Value,          BFT::Dodge_Change_Value,  BFT::Ten_Change_Value,
                          BFT::Magic_Defense_Change_Value};

class Arena {
public:
    // The whole population is built here, outside the timed loops. The battle is started and made
    // the current one before the first fighter joins, and each fighter has its attributes set
    // before its functions are admitted.
    explicit Arena(int functions) {
        engine::Debug::SetEchoToStderr(false);
        rpg::DebugHelper::set_enableLog(false);
        engine::Engine::Reset();
        battle = rpgtest::FixtureBattle::Create();
        battle->Start(1234, std::nullopt);
        rpg::BattleMgr::Instance()->mBattle = battle;
        for (int i = 0; i < kFighters; ++i) {
            auto actor = std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Hero, i + 1);
            // Ids run from 1 to 1,000 and the sides alternate, which puts 500 fighters on each.
            const std::shared_ptr<rpg::Fighter> fighter = battle->AddFighter(actor, i % 2);
            fighter->mActorBattleAttr.crit = 10.0f;
            fighter->mActorBattleAttr.hit = 90.0f;
            fighter->mActorBattleAttr.dodge = 5.0f;
            auto hit = std::make_shared<rpg::SkillHitFighterInfo>(nullptr, fighter, 900, nullptr);
            for (int e = 0; e < functions; ++e) {
                // Each in its own group, so that none refreshes another; long enough to outlive
                // every iteration.
                auto data = std::make_shared<rpg::BuffFunctionData>(0, 0.0f, 0.0f, 0.0f, 0.0f,
                                                                    std::vector<std::int32_t>{}, 0.0f, std::string{});
                data->functionType = static_cast<int>(kTypes[static_cast<std::size_t>(e) % std::size(kTypes)]);
                // Values cycle through 1 to 5. As 5 divides the 10 types, a type gets the same
                // value each time it comes round: Crit_Change_Value sits at index 5, so e = 5, 15,
                // 25 and so on all give 1, while Hit_Change_Value gets 2 and Dodge_Change_Value 3.
                data->mVal = 1.0f + static_cast<float>(e % 5);
                data->mDuration = 1.0e6f;
                data->mGroup = e;
                data->buffType = static_cast<int>(rpg::BattleBuffType::Enhance);
                fighter->FuncMgr()->AddFunctionEvent(900, data, nullptr, hit);
            }
            fighters.push_back(fighter);
        }
    }

    // The battle is shut down while this arena still holds it and its fighters, so none of them is
    // destroyed halfway through the shutdown by losing its last owner.
    ~Arena() {
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
        fighters.clear();
        battle.reset();
        engine::Engine::Reset();
    }

    std::shared_ptr<rpgtest::FixtureBattle> battle;
    std::vector<std::shared_ptr<rpg::Fighter>> fighters;
};

void BM_FunctionUpdates(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        for (const auto& fighter : arena.fighters) {
            fighter->FuncMgr()->Update(1.0f / 30.0f);
        }
    }
    // An item is one fighter's manager, not one function. The run with 0 functions gives the cost
    // of an empty manager, to be subtracted before working out a cost per function.
    state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_FunctionUpdates)->Arg(0)->Arg(10)->Arg(50);

void BM_GetBuffValueReads(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& fighter : arena.fighters) {
            const auto& funcs = fighter->FuncMgr();
            sum += funcs->GetBuffValue(static_cast<int>(BFT::Crit_Change_Value));
            sum += funcs->GetBuffValue(static_cast<int>(BFT::Hit_Change_Value));
            sum += funcs->GetBuffValue(static_cast<int>(BFT::Dodge_Change_Value));
        }
        // The sum is handed over so that the compiler cannot drop the lookups as unused.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFighters * 3);
}
BENCHMARK(BM_GetBuffValueReads)->Arg(0)->Arg(10)->Arg(50);

// The baseline: the same fighters' stored snapshot fields.
void BM_StoredFieldReads(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& fighter : arena.fighters) {
            // One accessor call serves three field reads here, whereas the lookups above make one
            // call per value. Both count three items per fighter, so their rates compare directly.
            const rpg::PlayerActorBattleAttr& attr = fighter->ActorBattleAttr();
            sum += attr.crit;
            sum += attr.hit;
            sum += attr.dodge;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFighters * 3);
}
BENCHMARK(BM_StoredFieldReads)->Arg(0)->Arg(10)->Arg(50);

} // namespace
