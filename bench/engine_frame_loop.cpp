// Frame dispatch of the engine against a plain loop of virtual calls over the same components.
// Target: a frame of 10,000 components costs at most 3 times the plain loop.
#include "platform/engine/Component.h"
#include "platform/engine/Engine.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <vector>

namespace {

constexpr int kObjects = 10000;

class Spin final : public engine::Component {
public:
    float angle = 0.0f;
    void Update() override { angle += engine::Time::deltaTime(); }
};

// One scene of kObjects objects with one Spin each, started and settled.
std::vector<engine::Component*> MakeScene() {
    engine::Engine::Reset();
    std::vector<engine::Component*> components;
    components.reserve(kObjects);
    for (int i = 0; i < kObjects; ++i)
        components.push_back(engine::GameObject::Create("Spinner")->AddComponent<Spin>());
    // Starts, and the first calls of the callbacks Spin does not override, happen once.
    engine::Engine::RunFrame(1.0f / 30.0f);
    return components;
}

void PlainLoop(const std::vector<engine::Component*>& components) {
    for (engine::Component* c : components) c->Update();
}

void BM_PlainVirtualLoop(benchmark::State& state) {
    const auto components = MakeScene();
    for (auto _ : state) PlainLoop(components);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_PlainVirtualLoop);

void BM_EngineFrame(benchmark::State& state) {
    MakeScene();
    for (auto _ : state) engine::Engine::RunFrame(1.0f / 30.0f);
    state.SetItemsProcessed(state.iterations() * kObjects);
}
BENCHMARK(BM_EngineFrame);

// Both in the same iterations, so the ratio is measured under the same conditions.
void BM_EngineFrameOverPlainLoop(benchmark::State& state) {
    const auto components = MakeScene();
    using Clock = std::chrono::steady_clock;
    Clock::duration plain{}, frame{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        PlainLoop(components);
        const auto t1 = Clock::now();
        engine::Engine::RunFrame(1.0f / 30.0f);
        const auto t2 = Clock::now();
        plain += t1 - t0;
        frame += t2 - t1;
    }
    const double ratio = std::chrono::duration<double>(frame).count() / std::chrono::duration<double>(plain).count();
    state.counters["ratio"] = ratio;
    state.counters["target"] = 3.0;
    if (ratio > 3.0) state.SkipWithError("frame dispatch is more than 3x the plain loop");
}
BENCHMARK(BM_EngineFrameOverPlainLoop);

} // namespace
