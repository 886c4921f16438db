// 1,000 sample fighters on one field, each engine frame of 1/30 s a logic step (state data and
// passive mover) and a view frame, half of them knocked back whenever they stand idle, against
// 1,000 plain virtual calls; with the allocations of those steady frames and of state changes
// once every state has been entered (expected none of either).
#include "actors/AvatarData.h"
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "fighter/FighterStateData.h"
#include "fighter/FighterStateTypes.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/FileSystem.h"
#include "foundation/GlobalConfig.h"
#include "presentation/FighterGoCtrl.h"
#include "resources/AssetsMgr.h"
#include "tests/fixtures/BenchArena.h"
#include "tests/fixtures/EngineTest.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Application.h"
#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

namespace {

std::atomic<std::int64_t> g_allocations{0};

} // namespace

// Every allocation of the program is counted. Kept out of line, so that the compiler pairs no
// inlined malloc with a free it cannot see.
[[gnu::noinline]] void* operator new(std::size_t size) {
    g_allocations.fetch_add(1, std::memory_order_relaxed);
    if (void* p = std::malloc(size == 0 ? 1 : size)) {
        return p;
    }
    throw std::bad_alloc();
}
[[gnu::noinline]] void operator delete(void* p) noexcept {
    std::free(p);
}
[[gnu::noinline]] void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}

namespace {

constexpr int kFighters = 1000;
constexpr std::int32_t kWolfAvatar = 31;
constexpr float kFrame = 1.0f / 30.0f;

// The sample package and its tables, loaded as the host loads them, and a battle of its own.
class Arena {
public:
    bool Open() {
        if (!rpgtest::LoadSamplePackage()) {
            return false;
        }
        battle = rpgtest::StartFixtureBattle();
        field = battle->Field();
        return field != nullptr;
    }

    void Close() {
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
        fighters.clear();
        field.reset();
        battle.reset();
        rpg::ConfigMgr::DestroyInstance();
        rpg::ConfigMgr::ResetStatics();
        engine::Engine::Reset();
    }

    // Made by the roster, on a grid over the field, spawned, idle; with the sample wolf's model
    // loaded and shown and its sounds, or without an avatar (no model, no sounds).
    bool Populate(int count, bool wolves = true) {
        for (int i = 0; i < count; ++i) {
            auto actor = std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Npc, i + 1);
            if (wolves) {
                actor->mAvatarData = std::make_shared<rpg::AvatarData>(kWolfAvatar);
            }
            const std::shared_ptr<rpg::Fighter> fighter = battle->FighterMgr->AddFighter(actor, i % 2);
            if (fighter == nullptr || fighter->Ctrl() == nullptr) {
                return false;
            }
            fighter->Ctrl()->Load();
            fighter->IsSpawned = true;
            fighter->MaxLife = 1000;
            fighter->set_Life(1000);
            fighter->set_IsVisible(true);
            field->AddFighter(fighter);
            fighter->SyncPosition(
                {-18.0f + 1.1f * static_cast<float>(i % 32), 0.0f, -18.0f + 1.1f * static_cast<float>(i / 32)});
            fighter->ForceIdle();
            fighter->StateData().ValidateDirtyState();
            fighters.push_back(fighter);
        }
        return true;
    }

    // The even fighters that stand idle are pushed 2 units along x, away from the field's middle.
    void KnockBackIdleHalf() {
        for (std::size_t i = 0; i < fighters.size(); i += 2) {
            rpg::Fighter& fighter = *fighters[i];
            if (!fighter.IsIdle()) {
                continue;
            }
            const engine::Vector3 at = fighter.Position();
            const float away = at.x < 0.0f ? 1.0f : -1.0f;
            const rpg::FixVector3 dest(engine::Vector3(at.x + 2.0f * away, at.y, at.z));
            fighter.StateData().ProcessTrigger(
                rpg::FighterStateTriggerType::BeHit,
                rpg::FighterStateBeHitParam{static_cast<int>(rpg::FighterMoveType::Beat_Back), rpg::Fix64(9),
                                            rpg::Fix64(-8), dest, rpg::Fix64::Zero},
                static_cast<int>(rpg::FighterMoveType::Beat_Back));
        }
    }

    std::shared_ptr<rpgtest::FixtureBattle> battle;
    std::shared_ptr<rpgtest::FixtureField> field;
    std::vector<std::shared_ptr<rpg::Fighter>> fighters;
};

// Baseline: one virtual call per fighter.
struct Steppable {
    virtual ~Steppable() = default;
    virtual void Step(float deltaTime) = 0;
};
struct Counter final : Steppable {
    void Step(float deltaTime) override { total += deltaTime; }
    float total = 0.0f;
};

void BM_PlainVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Steppable>> all;
    for (int i = 0; i < kFighters; ++i) {
        all.push_back(std::make_unique<Counter>());
    }
    for (auto _ : state) {
        for (const auto& one : all) {
            one->Step(kFrame);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
}
BENCHMARK(BM_PlainVirtualCalls);

void BM_StepFighters(benchmark::State& state) {
    Arena arena;
    if (!arena.Open() || !arena.Populate(kFighters)) {
        state.SkipWithError("the sample fighters could not be made");
        arena.Close();
        return;
    }
    // Every state a step reaches is entered once before the count.
    for (int frame = 0; frame < 60; ++frame) {
        arena.KnockBackIdleHalf();
        engine::Engine::RunFrame(kFrame);
    }
    const std::int64_t before = g_allocations.load();
    std::int64_t frames = 0;
    for (auto _ : state) {
        arena.KnockBackIdleHalf();
        engine::Engine::RunFrame(kFrame);
        ++frames;
    }
    const std::int64_t allocations = g_allocations.load() - before;
    state.counters["allocs_per_frame"] =
        static_cast<double>(allocations) / static_cast<double>(frames > 0 ? frames : 1);
    state.SetItemsProcessed(state.iterations() * kFighters);
    arena.Close();
    if (allocations != 0) {
        state.SkipWithError("a steady frame of the fighters allocated");
    }
}
BENCHMARK(BM_StepFighters)->Unit(benchmark::kMicrosecond);

// State changes only (hit, stark, stun, idle), a thousand fighters at a time, once each state
// object exists. Argument 0: fighters without a model or sounds, the state logic alone, which
// must allocate nothing. Argument 1: the sample wolves, whose changes also play animations on
// the engine's animator and sounds on the sound manager.
void BM_TransitionsAfterFirstEntry(benchmark::State& state) {
    const bool wolves = state.range(0) != 0;
    Arena arena;
    if (!arena.Open() || !arena.Populate(kFighters, wolves)) {
        state.SkipWithError("the sample fighters could not be made");
        arena.Close();
        return;
    }
    const auto cycle = [&arena] {
        for (const std::shared_ptr<rpg::Fighter>& fighter : arena.fighters) {
            rpg::FighterStateData& data = fighter->StateData();
            data.ChangeState(rpg::FighterStateType::BeHit, rpg::FighterStateBeHitParam{});
            data.ChangeState(rpg::FighterStateType::Stark);
            data.ChangeState(rpg::FighterStateType::Vertigo);
            data.ChangeState(rpg::FighterStateType::Idle);
        }
    };
    cycle();
    const std::int64_t before = g_allocations.load();
    for (auto _ : state) {
        cycle();
    }
    const std::int64_t allocations = g_allocations.load() - before;
    const auto changes = static_cast<double>(state.iterations()) * kFighters * 4;
    state.counters["allocs_per_change"] = static_cast<double>(allocations) / changes;
    state.SetItemsProcessed(state.iterations() * kFighters * 4);
    arena.Close();
    if (!wolves && allocations != 0) {
        state.SkipWithError("a state change after the first entry allocated");
    }
}
BENCHMARK(BM_TransitionsAfterFirstEntry)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

} // namespace
