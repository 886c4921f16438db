// The host's skirmish on the sample package, one logic step per rendered frame: with the AI on
// (casts that hit, lay functions, shields and marks, with statistics, log and the sample's Lua
// table) against the same roster with the AI off (moves and steps only), in the same run. A
// skirmish that ends starts again outside the timing.
#include "host/SampleSkirmish.h"

#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "tests/fixtures/BenchArena.h"

#include "platform/engine/Engine.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>

namespace {

void BM_SkirmishSteps(benchmark::State& state) {
    if (!rpgtest::LoadSamplePackage()) {
        state.SkipWithError("the sample package did not load");
        return;
    }
    (void)rpg::BattleMgr::Instance();
    host::SampleSkirmish::Options options;
    options.ai = state.range(0) != 0;
    options.luaScript = std::string(RPG_SOURCE_DIR) + "/content/sample/Assets/Content/Lua/SampleBattleMgr.lua";
    auto skirmish = std::make_unique<host::SampleSkirmish>(options);
    const auto begin = [&skirmish] {
        rpg::Fighter::ResetInstanceID();
        return skirmish->Begin(20240101);
    };
    if (!begin()) {
        state.SkipWithError("the skirmish did not begin");
        return;
    }
    std::int64_t steps = 0;
    for (auto _ : state) {
        engine::Engine::RunFrame(1.0f / 30.0f);
        ++steps;
        if (!skirmish->Frame()) {
            state.PauseTiming();
            if (!begin()) {
                state.SkipWithError("the skirmish did not begin again");
                break;
            }
            state.ResumeTiming();
        }
    }
    state.SetItemsProcessed(steps);
    skirmish.reset();
    if (rpg::BattleMgr::HasInstance()) {
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
    }
    engine::Engine::Reset();
}
BENCHMARK(BM_SkirmishSteps)->ArgName("ai")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond);

} // namespace
