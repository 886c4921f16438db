// Fighters stepped per second by the roster's logic step with 10, 100 and 1,000 sample fighters
// fighting on one field (each fighter's own step, then its AI), against a plain loop of as many
// virtual calls.
#include "actors/AvatarData.h"
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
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

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

constexpr std::int32_t kWolfAvatar = 31;
constexpr float kFrame = 1.0f / 30.0f;

// The sample package and its tables as the host loads them, and a fighting field of wolves.
class Arena {
public:
    bool Open(int count) {
        if (!rpgtest::LoadSamplePackage()) {
            return false;
        }
        battle = rpgtest::StartFixtureBattle();
        field = battle->Field();
        if (field == nullptr) {
            return false;
        }
        // Two sides on a grid, each fighter facing the other side.
        for (int i = 0; i < count; ++i) {
            auto actor = std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Npc, i + 1);
            actor->mAvatarData = std::make_shared<rpg::AvatarData>(kWolfAvatar);
            const int side = i % 2;
            const std::shared_ptr<rpg::Fighter> fighter = battle->FighterMgr->AddFighter(actor, side);
            if (fighter == nullptr || fighter->Ctrl() == nullptr) {
                return false;
            }
            const float x = -18.0f + 1.1f * static_cast<float>((i / 2) % 32);
            const float z = (side == 0 ? -1.0f : 1.0f) * (2.0f + 1.1f * static_cast<float>(i / 64));
            fighter->Spawn({x, 0.0f, z}, {0.0f, 0.0f, side == 0 ? 1.0f : -1.0f}, engine::Quaternion::identity(), true);
        }
        field->fighting = true;
        field->OnFightingStart();
        return static_cast<int>(battle->FighterMgr->mBattleFieldFighters.size()) == count;
    }

    void Close() {
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
        field.reset();
        battle.reset();
        rpg::ConfigMgr::DestroyInstance();
        rpg::ConfigMgr::ResetStatics();
        engine::Engine::Reset();
    }

    std::shared_ptr<rpgtest::FixtureBattle> battle;
    std::shared_ptr<rpgtest::FixtureField> field;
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
    const auto count = static_cast<int>(state.range(0));
    std::vector<std::unique_ptr<Steppable>> all;
    for (int i = 0; i < count; ++i) {
        all.push_back(std::make_unique<Counter>());
    }
    for (auto _ : state) {
        for (const auto& one : all) {
            one->Step(kFrame);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(BM_PlainVirtualCalls)->Arg(10)->Arg(100)->Arg(1000);

// One roster step per iteration, with the AI of every fighter on; no engine frame between.
void BM_RosterFixedUpdate(benchmark::State& state) {
    const auto count = static_cast<int>(state.range(0));
    Arena arena;
    if (!arena.Open(count)) {
        state.SkipWithError("the sample fighters could not be made");
        arena.Close();
        return;
    }
    rpg::FighterManager& roster = *arena.battle->FighterMgr;
    int aiOn = 0;
    for (const auto& fighter : roster.mBattleFieldFighters) {
        aiOn += fighter->AIEnable() ? 1 : 0;
    }
    if (aiOn != count) {
        state.SkipWithError("not every fighter has its AI on");
        arena.Close();
        return;
    }
    for (auto _ : state) {
        roster.FixedUpdate(kFrame);
    }
    state.SetItemsProcessed(state.iterations() * count);
    arena.Close();
}
BENCHMARK(BM_RosterFixedUpdate)->Arg(10)->Arg(100)->Arg(1000)->Unit(benchmark::kMicrosecond);

} // namespace
