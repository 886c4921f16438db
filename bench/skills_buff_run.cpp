// Running buffs: the steps of 10, 100 and 1,000 buffs of 20-event timelines (prefab notices,
// some waiting for their end, UI notices and empty events) against as many plain virtual calls in
// the same run; and casts of a 20-event timeline with its sing stretch and attack-speed scaling.
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "foundation/DebugHelper.h"
#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/FighterBuffManager.h"
#include "skills/SkillActionFrameEvent.h"
#include "tests/fixtures/BenchArena.h"
#include "tests/fixtures/EngineTest.h"
#include "tests/fixtures/FixtureBattle.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int kEvents = 20;
constexpr int kTotalFrames = 60;

using Kind = rpg::SkillActionFrameEventType;

// A timeline of 20 events, one every third frame: prefab notices (every other one waiting 2
// frames for its end), UI notices and empty events; with a sing, the first is a sing event and
// every other one moves with it.
std::shared_ptr<rpg::BuffData> Timeline(int id, bool sing) {
    auto data = std::make_shared<rpg::BuffData>(id, 2, 0, 0, 0);
    data->buffID = id;
    data->totalFrame = kTotalFrames;
    data->funTargetType = 2; // the owner: no draw, no scan
    data->filterRule = rpg::TargetFilterRule(1, -1);
    for (int e = 0; e < kEvents; ++e) {
        auto event = std::make_shared<rpg::SkillActionFrameEvent>(id);
        const int start = e * 3;
        Kind kind = e % 4 == 3 ? Kind::FE_NONE : (e % 4 == 2 ? Kind::FE_BattleUI_Visible : Kind::FE_PlayPrefab);
        if (sing && e == 0) {
            kind = Kind::FE_Skill_Sing;
        }
        event->eventType = static_cast<int>(kind);
        event->initStartFrame = start;
        event->startFrame = start;
        event->initStartTime = rpg::Fix64(start) / rpg::Fix64(30.0);
        if (kind == Kind::FE_PlayPrefab && e % 2 == 0) {
            event->initEndFrame = start + 2;
            event->endFrame = start + 2;
            event->initEndTime = rpg::Fix64(start + 2) / rpg::Fix64(30.0);
        }
        if (kind == Kind::FE_Skill_Sing) {
            event->initEndFrame = 20;
            data->SingFrameEvent = event;
        }
        event->bAffectBySing = sing && e % 2 == 1;
        event->SetStr("prefabname", "ui_" + std::to_string(e));
        event->SetN("visible", 1);
        data->mBuffActionFrameEvents.push_back(std::move(event));
    }
    return data;
}

class Arena {
public:
    bool Open() {
        engine::Debug::SetEchoToStderr(false);
        rpg::DebugHelper::set_enableLog(false);
        engine::Engine::Reset();
        rpgtest::UseSampleLayers();
        battle = rpgtest::StartFixtureBattle();
        owner = battle->AddFighter(std::make_shared<rpgtest::FixtureActor>(rpgtest::FixtureActor::Kind::Hero, 1), 0);
        return owner != nullptr;
    }
    void Close() {
        buffs.clear();
        rpg::BattleMgr::Instance()->ShutDownCurrentBattle(true);
        owner.reset();
        battle.reset();
        engine::Engine::Reset();
    }

    std::shared_ptr<rpgtest::FixtureBattle> battle;
    std::shared_ptr<rpg::Fighter> owner;
    std::vector<std::shared_ptr<rpg::BattleBuff>> buffs;
};

struct Stepper {
    virtual ~Stepper() = default;
    virtual void Update(float deltaTime) = 0;
};

struct Counter final : Stepper {
    void Update(float deltaTime) override { time += deltaTime; }
    float time = 0.0f;
};

void BM_PlainVirtualCalls(benchmark::State& state) {
    std::vector<std::unique_ptr<Stepper>> steppers;
    for (int i = 0; i < state.range(0); ++i) {
        steppers.push_back(std::make_unique<Counter>());
    }
    for (auto _ : state) {
        for (const auto& stepper : steppers) {
            stepper->Update(1.0f / 30.0f);
        }
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_PlainVirtualCalls)->Arg(10)->Arg(100)->Arg(1000);

// One step of every buff; a buff at the end of its timeline starts it over, so that each step
// counts the same share of its events.
void BM_BuffUpdate(benchmark::State& state) {
    Arena arena;
    if (!arena.Open()) {
        state.SkipWithError("the fighter could not be made");
        arena.Close();
        return;
    }
    const auto data = Timeline(3001, false);
    for (int i = 0; i < state.range(0); ++i) {
        auto buff = std::make_shared<rpg::BattleBuff>(data, *arena.owner, nullptr);
        buff->Start();
        buff->mFrame = i % kTotalFrames; // spread over the timeline
        buff->mEventIdx = buff->mFrame / 3 + (buff->mFrame % 3 != 0 ? 1 : 0);
        arena.buffs.push_back(std::move(buff));
    }
    for (auto _ : state) {
        for (const auto& buff : arena.buffs) {
            buff->Update(1.0f / 30.0f);
            if (buff->mFrame >= kTotalFrames) {
                buff->mFrame = 0;
                buff->mEventIdx = 0;
            }
        }
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    arena.Close();
}
BENCHMARK(BM_BuffUpdate)->Arg(10)->Arg(100)->Arg(1000);

// A cast through the manager: the buff made with its sing stretch and the scaling of its 20
// events' frames and times, started (the owner as target) and listed; then the list is emptied.
void BM_AddBuff(benchmark::State& state) {
    Arena arena;
    if (!arena.Open()) {
        state.SkipWithError("the fighter could not be made");
        arena.Close();
        return;
    }
    const auto data = Timeline(3002, true);
    auto skill = std::make_shared<rpg::BaseSkill>(1004, 1, 1, 2, 0, 0, 0);
    const std::shared_ptr<rpg::FighterBuffManager> manager = arena.owner->BuffMgr();
    arena.owner->mActorBattleAttr.AGI = 30.0f;
    bool longSing = false;
    for (auto _ : state) {
        longSing = !longSing;
        skill->SingTotalTime = longSing ? 1.5f : 1.0f;
        benchmark::DoNotOptimize(manager->AddBuff(skill, data));
        manager->mBuffList.clear();
    }
    state.SetItemsProcessed(state.iterations());
    arena.Close();
}
BENCHMARK(BM_AddBuff);

} // namespace
