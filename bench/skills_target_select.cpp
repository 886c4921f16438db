// The single-target ranking over 50 fighters (least life, and plain nearness with its squared
// distances), and a running buff's whole target selection, against a plain minimum scan over the
// same 50 lives.
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/SkillSelectHelper.h"
#include "tests/fixtures/EngineTest.h"
#include "tests/fixtures/BenchArena.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace {

constexpr int kFighters = 50;

// A fixture battle with 50 fighters on a grid, lives spread out, and an asking fighter.
class Arena {
public:
    bool Open() {
        engine::Debug::SetEchoToStderr(false);
        rpg::DebugHelper::set_enableLog(false);
        engine::Engine::Reset();
        rpgtest::UseSampleLayers();
        battle = rpgtest::StartFixtureBattle();
        self = battle->AddFighter(std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Hero, 1), 0);
        if (self == nullptr) {
            return false;
        }
        for (int i = 0; i < kFighters; ++i) {
            const std::int64_t life = 1000 - (i * 37) % 900;
            auto fighter = battle->AddFighter(
                std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Npc, i + 2, i % 6), 1, life);
            if (fighter == nullptr) {
                return false;
            }
            fighter->SyncPosition(
                {-10.0f + 0.7f * static_cast<float>(i % 10), 0.0f, 2.0f + 0.9f * static_cast<float>(i / 10)});
            fighters.push_back(fighter);
            lives.push_back(fighter->Life());
        }
        return true;
    }
    void Close() {
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
        fighters.clear();
        self.reset();
        battle.reset();
        engine::Engine::Reset();
    }

    std::shared_ptr<rpgtest::FixtureBattle> battle;
    std::shared_ptr<rpg::Fighter> self;
    std::vector<std::shared_ptr<rpg::Fighter>> fighters;
    std::vector<std::int64_t> lives;
};

void BM_PlainMinimumScan(benchmark::State& state) {
    Arena arena;
    if (!arena.Open()) {
        state.SkipWithError("the fighters could not be made");
        arena.Close();
        return;
    }
    for (auto _ : state) {
        std::size_t best = 0;
        for (std::size_t i = 1; i < arena.lives.size(); ++i) {
            if (arena.lives[i] < arena.lives[best]) {
                best = i;
            }
        }
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
    arena.Close();
}
BENCHMARK(BM_PlainMinimumScan);

void BM_SelectTargetsByRules(benchmark::State& state) {
    Arena arena;
    if (!arena.Open()) {
        state.SkipWithError("the fighters could not be made");
        arena.Close();
        return;
    }
    const int rule = static_cast<int>(state.range(0));
    for (auto _ : state) {
        std::shared_ptr<rpg::Fighter> best =
            rpg::SkillSelectHelper::SelectTargetsByRules(arena.self, &arena.fighters, rule, nullptr, nullptr);
        benchmark::DoNotOptimize(best);
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
    arena.Close();
}
// Rule 3 (least life, ties by distance) and rule 0 (the distance step alone).
BENCHMARK(BM_SelectTargetsByRules)->Arg(3)->Arg(0);

// A running buff's whole selection over the same field: the filter's passes, the rule, the main
// target and the owner's turn.
void BM_BuffSelectTarget(benchmark::State& state) {
    Arena arena;
    if (!arena.Open()) {
        state.SkipWithError("the fighters could not be made");
        arena.Close();
        return;
    }
    for (const std::shared_ptr<rpg::Fighter>& fighter : arena.fighters) {
        fighter->IsFighting = true;
    }
    auto data = std::make_shared<rpg::BuffData>(3001, 0, 0, 0, 0);
    data->filterRule = rpg::TargetFilterRule(2, -1);
    data->funTargetType = static_cast<int>(state.range(0));
    {
        rpg::BattleBuff buff(data, *arena.self, nullptr);
        for (auto _ : state) {
            buff.SelectTarget();
            benchmark::DoNotOptimize(buff.mTempHitFighters.data());
        }
    }
    state.SetItemsProcessed(state.iterations() * kFighters);
    arena.Close();
}
// Rule 3 (least life), rule 6 (one at random) and -1 (every one).
BENCHMARK(BM_BuffSelectTarget)->Arg(3)->Arg(6)->Arg(-1);

} // namespace
