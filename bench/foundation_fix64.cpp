// Fix64 multiply, divide, square root and sine against the same operations on double.
#include "foundation/Fix64.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

// Times four arithmetic operations on rpg::Fix64 and on double over the same numbers, so each pair
// of results shows the cost of fixed point. The inputs are generated once and shared by all the
// benchmarks. Two templates hold the loops, one for operations on neighbouring values and one for
// single values, and each benchmark supplies just the vector and the operation.
constexpr std::size_t kCount = 1024;

// Parallel vectors: the same index holds the same number in both.
struct Inputs {
    std::vector<rpg::Fix64> fix;
    std::vector<double> real;
};

// Values in (0.5, 1000): the range of battle durations and distances.
const Inputs& Values() {
    static const Inputs inputs = [] {
        Inputs in;
        std::mt19937 rng(12345);
        std::uniform_real_distribution<double> dist(0.5, 1000.0);
        for (std::size_t i = 0; i < kCount; ++i) {
            const double v = dist(rng);
            in.fix.emplace_back(v);
            // Converted back from the Fix64 instead of taken from v, so the double side gets the
            // value after any rounding to fixed point.
            in.real.push_back(static_cast<double>(in.fix.back()));
        }
        return in;
    }();
    return inputs;
}

// Applies op to each neighbouring pair, so 1024 values make 1023 operations per pass. The results
// are not chained, as acc is overwritten each time. The vector must not be empty, since values[0]
// is read first.
template <typename T, typename Op> void Binary(benchmark::State& state, const std::vector<T>& values, Op op) {
    for (auto _ : state) {
        T acc = values[0];
        for (std::size_t i = 1; i < values.size(); ++i) {
            benchmark::DoNotOptimize(acc = op(values[i - 1], values[i]));
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(values.size() - 1));
}

template <typename T, typename Op> void Unary(benchmark::State& state, const std::vector<T>& values, Op op) {
    for (auto _ : state) {
        for (const T& v : values) {
            benchmark::DoNotOptimize(op(v));
        }
    }
    state.SetItemsProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(values.size()));
}

// The lambda's type is a template argument, so the compiler can inline the operation into the
// loop.
void BM_Fix64_Multiply(benchmark::State& s) {
    Binary(s, Values().fix, [](rpg::Fix64 a, rpg::Fix64 b) { return a * b; });
}
void BM_Double_Multiply(benchmark::State& s) {
    Binary(s, Values().real, [](double a, double b) { return a * b; });
}
// The inputs start at 0.5, so no divisor is zero.
void BM_Fix64_Divide(benchmark::State& s) {
    Binary(s, Values().fix, [](rpg::Fix64 a, rpg::Fix64 b) { return a / b; });
}
void BM_Double_Divide(benchmark::State& s) {
    Binary(s, Values().real, [](double a, double b) { return a / b; });
}
void BM_Fix64_Sqrt(benchmark::State& s) {
    Unary(s, Values().fix, [](rpg::Fix64 v) { return rpg::Fix64::Sqrt(v); });
}
void BM_Double_Sqrt(benchmark::State& s) {
    Unary(s, Values().real, [](double v) { return std::sqrt(v); });
}
void BM_Fix64_Sin(benchmark::State& s) {
    Unary(s, Values().fix, [](rpg::Fix64 v) { return rpg::Fix64::Sin(v); });
}
// std::sin takes radians, so inputs up to 1000 span about 159 full turns.
void BM_Double_Sin(benchmark::State& s) {
    Unary(s, Values().real, [](double v) { return std::sin(v); });
}

BENCHMARK(BM_Fix64_Multiply);
BENCHMARK(BM_Double_Multiply);
BENCHMARK(BM_Fix64_Divide);
BENCHMARK(BM_Double_Divide);
BENCHMARK(BM_Fix64_Sqrt);
BENCHMARK(BM_Double_Sqrt);
BENCHMARK(BM_Fix64_Sin);
BENCHMARK(BM_Double_Sin);

} // namespace
