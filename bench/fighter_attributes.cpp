// Reads of the effective attack, defence and crit of 1,000 fighters carrying 0, 10 and 50
// function events, against reads of the stored snapshot fields in the same run.
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/DebugHelper.h"
#include "skills/BuffFunctionData.h"
#include "skills/BuffFunctionType.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FunctionEvent.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

// Sums three attributes of every fighter in a shared setup, once through the effective getters and
// once from the stored snapshot, so the gap between the two is the cost of the getters. Arena
// builds the setup outside the timed loop, and the benchmark argument sets how many function
// events each fighter carries. It works on the process-wide engine and the BattleMgr instance, so
// two Arenas must not be alive at once.
constexpr int kFighters = 1000;

using BFT = rpg::Buff_Function_Type;

// Function types a fighter may carry: the ones the three reads ask for and others beside them.
constexpr BFT kTypes[] = {BFT::Attack_Change_Percent,     BFT::Attack_Change_Value, BFT::Phyx_Defense_Change_Percent,
                          BFT::Phyx_Defense_Change_Value, BFT::Crit_Change_Percent, BFT::Crit_Change_Value,
                          BFT::Hit_Change_Value,          BFT::Dodge_Change_Value,  BFT::Ten_Change_Value,
                          BFT::Magic_Defense_Change_Value};

// Owns the battle and its fighters for one benchmark run. The constructor resets the engine before
// it creates anything, and the battle is started and set on BattleMgr before the first fighter
// joins.
class Arena {
public:
    explicit Arena(int events) {
        engine::Debug::SetEchoToStderr(false);
        rpg::DebugHelper::set_enableLog(false);
        engine::Engine::Reset();
        battle = rpgtest::FixtureBattle::Create();
        battle->Start(1234, std::nullopt);
        rpg::BattleMgr::Instance()->mBattle = battle;
        for (int i = 0; i < kFighters; ++i) {
            auto actor = std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Hero, i + 1);
            // Even indices go to side 0 and odd ones to side 1, so each side gets 500 fighters.
            const std::shared_ptr<rpg::Fighter> fighter = battle->AddFighter(actor, i % 2);
            fighter->mActorBattleAttr.attack = 200.0f + static_cast<float>(i % 7);
            fighter->mActorBattleAttr.defense = 50.0f;
            fighter->mActorBattleAttr.crit = 10.0f;
            for (int e = 0; e < events; ++e) {
                auto data = std::make_shared<rpg::BuffFunctionData>(0, 0.0f, 0.0f, 0.0f, 0.0f,
                                                                    std::vector<std::int32_t>{}, 0.0f, std::string{});
                // The ten types are dealt in turn: 10 events give one of each type, 50 give five
                // of each.
                data->functionType = static_cast<int>(kTypes[static_cast<std::size_t>(e) % std::size(kTypes)]);
                // The values run from 1 to 5. As 5 divides the ten types, a type gets the same
                // value each time: the events 0, 10 and 20 are all Attack_Change_Percent with 1.
                data->mVal = 1.0f + static_cast<float>(e % 5);
                data->mDuration = 100.0f;
                data->buffType = static_cast<int>(rpg::BattleBuffType::Enhance);
                fighter->FuncMgr()->mFunEventList.push_back(std::make_shared<rpg::DurationFunctionEvent>(data));
            }
            fighters.push_back(fighter);
        }
    }

    ~Arena() {
        // The battle is shut down while this object still holds it and its fighters; the
        // references go next, and the engine is reset last.
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
        fighters.clear();
        battle.reset();
        engine::Engine::Reset();
    }

    std::shared_ptr<rpgtest::FixtureBattle> battle;
    std::vector<std::shared_ptr<rpg::Fighter>> fighters;
};

void BM_EffectiveReads(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& fighter : arena.fighters) {
            sum += fighter->Attack();
            sum += fighter->Defense();
            sum += fighter->Crit();
        }
        // Makes the sum count as used, so the compiler cannot drop the reads.
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFighters * 3);
}
BENCHMARK(BM_EffectiveReads)->Arg(0)->Arg(10)->Arg(50);

// The baseline: the same fighters' stored snapshot fields.
void BM_StoredFieldReads(benchmark::State& state) {
    Arena arena(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        float sum = 0.0f;
        for (const auto& fighter : arena.fighters) {
            // Bound by reference, so no attribute struct is copied inside the timed loop.
            const rpg::PlayerActorBattleAttr& attr = fighter->ActorBattleAttr();
            sum += attr.attack;
            sum += attr.defense;
            sum += attr.crit;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * kFighters * 3);
}
// The loop touches no events, but the same arguments give each effective run a baseline with the
// same objects in memory.
BENCHMARK(BM_StoredFieldReads)->Arg(0)->Arg(10)->Arg(50);

} // namespace
