// Logic steps of the sample's normal battle with five heroes fighting six monsters on map 1's
// first wave field (AI and casts on; every fighter's life out of reach so the fight goes on),
// against real time (30 steps a second) and against the roster's own fixed step alone on the same
// eleven fighters, in the same run.
#include "actors/ActorData.h"
#include "actors/AvatarData.h"
#include "actors/FellowActorData.h"
#include "actors/MainCharacter.h"
#include "actors/NpcActorData.h"
#include "app/GameMgr.h"
#include "battle/BattleMgr.h"
#include "battle/BattleRandom.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LuaBattleBridge.h"
#include "fighter/BattleActorMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterEvents.h"
#include "fighter/FighterManager.h"
#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "tests/fixtures/SampleBattleTest.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Log.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Random.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr float kStep = 1.0f / 30.0f;
constexpr int kSeed = 20240101;
constexpr std::int64_t kLife = 1000000000;

// The main hero and the sample's fellow, as the game's Lua hands a team to the root object.
constexpr const char* kTeam = R"(return {
  {uid = 1001, id = 1, lv = 5, jobId = 101, mainRole = true, skills = {{skillId = 1003, lv = 2}, {skillId = 1004, lv = 1}}},
  {uid = 3001, id = 301, lv = 5, skills = {{skillId = 1003, lv = 1}}},
})";

void WearTheWolf(rpg::ActorData& actor) {
    actor.mAvatarData = std::make_shared<rpg::AvatarData>(rpgtest::kSampleWolfAvatar);
}

// Map 1's normal battle brought to its first wave's fighting: the team of two joined by three
// more fellows once the battle runs, three more monsters beside the wave's three.
class NormalArena {
public:
    bool Open() {
        engine::Debug::SetEchoToStderr(false);
        rpg::DebugHelper::set_enableLog(false);
        engine::Engine::Reset();
        if (!rpgtest::LoadSamplePackageUnderRoot()) return Fail("the sample package did not load");
        engine::Random::InitState(kSeed);
        rpg::BattleRandom::SetSeedSource([n = 0]() mutable { return std::int64_t{kSeed} + ++n; });
        rpg::BattleActorMgr::Instance().Clear();
        rpg::Fighter::ResetInstanceID();
        if (!rpgtest::PreloadSampleTeam(kTeam)) return Fail("the team script failed");
        std::vector<std::shared_ptr<rpg::ActorData>> members = rpg::GameMgr::Instance()->mCharacterInfo->TeamActors();
        battle = std::dynamic_pointer_cast<rpg::LogicBattle>(rpg::BattleMgr::Instance()->Battle());
        if (battle == nullptr) return Fail("no normal battle started");
        if (!rpgtest::SampleFramesUntil([this] { return battle->CurrentState() == rpg::LogicBattleStateType::Battle; },
                                        900)) {
            return Fail("the battle never left its preloading");
        }
        // Three more fellows of the sample's kind, each its own record.
        for (std::int64_t uid = 3002; uid <= 3004; ++uid) {
            auto fellow = rpg::ActorData::CreateFellowActor(uid, 301, 5, std::vector<rpg::SkillParam>{{1003, 1}});
            WearTheWolf(*fellow);
            members.push_back(fellow);
        }
        battle->AddNewActors(members, 0, true);
        bool storyTold = false;
        if (!rpgtest::SampleFramesUntil(
                [this, &storyTold] {
                    const auto field = battle->CurrentBattleField();
                    if (field != nullptr &&
                        field->CurrentState() == rpg::LogicBattleFieldStateType::DialogBeforeSearch && !storyTold) {
                        storyTold = true;
                        rpg::LuaBattleBridge::CurStoryOver(field->BattleInfo()->DlgId());
                    }
                    return Fighting();
                },
                3000)) {
            return Fail("the first field never began fighting");
        }
        const auto field = battle->CurrentBattleField();
        for (int i = 0; i < 3; ++i) {
            auto actor = rpg::ActorData::CreateNpcPlayerActor(9900 + i, 9001, 3);
            WearTheWolf(*actor);
            const std::shared_ptr<rpg::Fighter> fighter = battle->FighterMgr->AddFighter(actor, 1);
            if (fighter == nullptr) return Fail("a monster was not added");
            const engine::Vector3 pos =
                field->FieldCenter() + engine::Vector3(-2.0f + 2.0f * static_cast<float>(i), 0.0f, 2.0f);
            fighter->Spawn(pos, engine::Vector3(0, 0, -1), engine::Quaternion::identity(), true);
            fighter->OnFightingStart();
        }
        for (const auto& fighter : field->Fighters()) {
            fighter->MaxLife = kLife;
            fighter->set_Life(kLife);
        }
        teamCount = field->TeamFighters().size();
        enemyCount = field->EnemyFighters().size();
        if (teamCount != 5 || enemyCount != 6) {
            return Fail("the field holds " + std::to_string(teamCount) + " against " + std::to_string(enemyCount));
        }
        return true;
    }

    [[nodiscard]] bool Fighting() const {
        const auto field = battle != nullptr ? battle->CurrentBattleField() : nullptr;
        return field != nullptr && field->CurrentState() == rpg::LogicBattleFieldStateType::Fighting;
    }

    bool Fail(std::string why) {
        error = std::move(why);
        return false;
    }

    std::shared_ptr<rpg::LogicBattle> battle;
    std::size_t teamCount = 0;
    std::size_t enemyCount = 0;
    std::string error;
};

// Hits taken over the timed steps show that the fighters cast and their casts land.
int g_hits = 0;
const rpg::EventDelegate<rpg::FighterEvent> kCountHit([](const rpg::FighterEvent&) { ++g_hits; });

void Report(benchmark::State& state, int hits) {
    const auto steps = static_cast<double>(state.iterations());
    state.counters["hits/step"] = benchmark::Counter(static_cast<double>(hits) / steps);
    state.counters["steps/s"] = benchmark::Counter(steps, benchmark::Counter::kIsRate);
    state.counters["x real time"] = benchmark::Counter(steps / 30.0, benchmark::Counter::kIsRate);
}

// The benchmark library calls each benchmark more than once: the sample's start-up runs once per
// process, so one arena serves every call of both, the fight going on between them.
NormalArena* Arena() {
    static NormalArena* arena = [] {
        auto* opened = new NormalArena();
        if (opened->Open()) rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_Fighter_BeHit, kCountHit);
        return opened;
    }();
    return arena->error.empty() ? arena : nullptr;
}

// The timed steps on the arena, with the hits they gave.
template <class Step> void TimeSteps(benchmark::State& state, Step step) {
    NormalArena* arena = Arena();
    if (arena == nullptr) {
        state.SkipWithError("the arena did not open");
        return;
    }
    g_hits = 0;
    for (auto _ : state) {
        step(*arena);
    }
    if (!arena->Fighting()) state.SkipWithError("the field stopped fighting");
    Report(state, g_hits);
}

// The battle's logic step as the battle manager runs it: battle, battle state, field, field
// state, roster.
void BM_NormalBattleStep(benchmark::State& state) {
    TimeSteps(state, [](NormalArena& arena) { arena.battle->Update(kStep); });
}
BENCHMARK(BM_NormalBattleStep)->Unit(benchmark::kMicrosecond);

// Baseline: the roster's fixed step alone on the same eleven fighters.
void BM_RosterFixedUpdateOnly(benchmark::State& state) {
    TimeSteps(state, [](NormalArena& arena) { arena.battle->FighterMgr->FixedUpdate(kStep); });
}
BENCHMARK(BM_RosterFixedUpdateOnly)->Unit(benchmark::kMicrosecond);

} // namespace
