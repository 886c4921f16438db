// The battle's draws against the raw outputs of the standard MT19937 they are built on, same run.
#include "battle/BaseBattle.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <optional>
#include <random>

namespace {

// 5489 is the standard engine's default seed. The twister lives outside the loop, so its
// occasional refill of the whole state is spread over the draws as it is in real use.
void RawOutputs(benchmark::State& state) {
    std::mt19937 twister(5489u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(twister());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawOutputs);

// Two raw outputs per draw: the floor every draw stands on.
void RawOutputPairs(benchmark::State& state) {
    std::mt19937 twister(5489u);
    for (auto _ : state) {
        benchmark::DoNotOptimize(twister());
        benchmark::DoNotOptimize(twister());
    }
    // An item is a pair here, so its time stands against one battle draw, not against one raw
    // output.
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RawOutputPairs);

// The draws as the battle logic takes them.
std::shared_ptr<rpg::BaseBattle> SeededBattle() {
    auto battle = std::make_shared<rpg::BaseBattle>(rpg::BattleMode::Normal, std::nullopt);
    // Seeded before any draw and with the same number for each benchmark, so every run starts from
    // the same point and repeats its sequence.
    battle->SetRandSeed(5489);
    return battle;
}

void OpenDraws(benchmark::State& state) {
    // The battle is made once, outside the timing; each pass moves its generator on, so successive
    // draws differ.
    const auto battle = SeededBattle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(battle->RandomValue());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(OpenDraws);

void ClosedFloatDraws(benchmark::State& state) {
    const auto battle = SeededBattle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(battle->RandomValue(true));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(ClosedFloatDraws);

void FloatRangeDraws(benchmark::State& state) {
    const auto battle = SeededBattle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(battle->RandomValue(10.0f, 20.0f));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(FloatRangeDraws);

void BelowNDraws(benchmark::State& state) {
    const auto battle = SeededBattle();
    for (auto _ : state) {
        // The arguments are int literals here and float literals in FloatRangeDraws; changing
        // their type can change which overload is timed.
        benchmark::DoNotOptimize(battle->RandomValue(0, 1000));
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BelowNDraws);

void RandomInts(benchmark::State& state) {
    const auto battle = SeededBattle();
    for (auto _ : state) {
        benchmark::DoNotOptimize(battle->RandomInt());
    }
    state.SetItemsProcessed(state.iterations());
}
BENCHMARK(RandomInts);

} // namespace
