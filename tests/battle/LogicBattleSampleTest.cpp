// The normal battle of the sample's map 1, started as Lua starts it (the sample team, then
// PreloadBattle): preloading with its progress, the first field's dialogue and wave, the same
// per-step hash for the same seeds, team changes, and the load listeners that go when the battle
// is shut down or disposed and when its Battle state is left.
#include "actors/ActorData.h"
#include "actors/AvatarData.h"
#include "actors/MainCharacter.h"
#include "app/GameMgr.h"
#include "battle/BattleMgr.h"
#include "battle/BattleRandom.h"
#include "battle/BattleStepHash.h"
#include "battle/BattleRecorder.h"
#include "battle/LevelItem.h"
#include "battle/LogicBattle.h"
#include "battle/LogicBattleField.h"
#include "battle/LogicBattleScene.h"
#include "battle/LogicBattleStates.h"
#include "battle/LuaBattleBridge.h"
#include "fighter/BattleActorMgr.h"
#include "fighter/Fighter.h"
#include "fighter/FighterManager.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/FixVector3.h"
#include "presentation/FighterGoCtrl.h"
#include "tests/fixtures/EventRecorder.h"
#include "tests/fixtures/FixtureBattle.h"
#include "tests/fixtures/SampleBattleTest.h"

#include "platform/engine/Asset.h"
#include "platform/engine/Object.h"
#include "platform/engine/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace rpg {
namespace {

using Field = LogicBattleFieldStateType;

constexpr std::int32_t kWolfAvatar = rpgtest::kSampleWolfAvatar;

// What one run of the sample battle gave.
struct SampleRun {
    std::vector<std::uint64_t> hashes;            // one per logic step
    std::vector<float> progress;                  // event 303 in order
    std::vector<std::pair<int, int>> transitions; // (battle state, field state) on every change
    int stepsToBattle = -1;                       // logic steps from the preparation's end to Battle
    int fields = 0;                               // fields started (the first and each event 313 or 305)
    FightingResult firstResult = FightingResult::None;
};

class LogicBattleSampleTest : public rpgtest::SampleBattleTest {
protected:
    // The sample battle with the seeds, for at most maxSteps logic steps after it was started,
    // stopping once the first field has ended and the next one started.
    SampleRun RunSample(int seed, int maxSteps) {
        BattleRandom::SetSeedSource([seed, n = 0]() mutable { return static_cast<std::int64_t>(seed) * 7919 + ++n; });
        engine::Random::InitState(seed);
        Fighter::ResetInstanceID();
        // The NPC records live as long as the process: each run starts as a fresh process does.
        BattleActorMgr::Instance().Clear();
        BattleMgr::Instance()->mNextActionTime = 0.0f;
        BattleMgr::Instance()->passedTime = 0.0f;
        SampleRun run;
        const EventMgr::CoreEventDelegate<float> progress(
            [&run](const CoreEvent<float>& e) { run.progress.push_back(e.Data()); });
        const EventMgr::CoreEventDelegate<bool> moreFields([&run](const CoreEvent<bool>&) { ++run.fields; });
        EventMgr::AddEventListener(ECoreEventType::EID_LOAD_PROGRESS, progress);
        EventMgr::AddEventListener(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, moreFields);
        Preload();
        const std::shared_ptr<LogicBattle> battle = Battle();
        EXPECT_NE(battle, nullptr);
        if (battle == nullptr) {
            return run;
        }
        int preparedAt = -1;
        int battleFrom = -1;
        std::pair<int, int> last{static_cast<int>(battle->CurrentState()), -1};
        run.transitions.push_back(last);
        bool storyTold = false;
        for (int step = 0; step < maxSteps; ++step) {
            const int frame = battle->FrameCount();
            RunFrames(1);
            if (battle->FrameCount() == frame) {
                continue; // no logic step this frame
            }
            // Lua makes the role model when asked; here it is made at once, without a model.
            if (BattleMgr::Instance()->bLoadingRoleModel) {
                GameMgr::Instance()->CreateRoleViewComplete(nullptr);
            }
            const std::shared_ptr<LogicBattleField> field = battle->CurrentBattleField();
            const std::pair<int, int> now{static_cast<int>(battle->CurrentState()),
                                          field != nullptr ? static_cast<int>(field->CurrentState()) : -1};
            if (now != last) {
                run.transitions.push_back(now);
                last = now;
            }
            // Loading takes as many frames as the assets need; the fight is what must repeat.
            if (battle->CurrentState() == LogicBattleStateType::Battle) {
                if (battleFrom < 0) {
                    battleFrom = battle->FrameCount();
                }
                run.hashes.push_back(HashBattleStep(*battle, battleFrom));
            }
            if (const auto* loading = dynamic_cast<const LogicBattleStatePreloading*>(battle->mState.get());
                loading != nullptr && loading->mStep == 5 && preparedAt < 0) {
                preparedAt = battle->FrameCount();
            }
            if (battle->CurrentState() == LogicBattleStateType::Battle && run.stepsToBattle < 0 && preparedAt >= 0) {
                run.stepsToBattle = battle->FrameCount() - preparedAt;
            }
            // The story of the level's dialogue is over as soon as it starts.
            if (field != nullptr && field->CurrentState() == Field::DialogBeforeSearch && !storyTold) {
                storyTold = true;
                LuaBattleBridge::CurStoryOver(field->BattleInfo()->DlgId());
                // The views draw their run speeds from the engine's source, which the loading
                // frames also use: it starts again here, where the team sets off.
                engine::Random::InitState(seed);
            }
            if (field != nullptr && run.firstResult == FightingResult::None && field->Result != FightingResult::None) {
                run.firstResult = field->Result;
            }
            if (run.fields > 0) {
                break;
            }
        }
        EventMgr::RemoveEventListener(ECoreEventType::EID_LOAD_PROGRESS, progress);
        EventMgr::RemoveEventListener(ECoreEventType::EID_BATTLE_CONTINUE_WAVE, moreFields);
        BattleMgr::Instance()->ShutDownCurrentBattle(true);
        return run;
    }
};

TEST_F(LogicBattleSampleTest, PreloadsMapOneAndFightsItsFirstWave) {
    const SampleRun run = RunSample(20261228, 30 * 180);
    // The battle's own steps, with the preparation's progress between 0.4 and the end.
    ASSERT_GE(run.progress.size(), 4u);
    EXPECT_EQ(std::vector<float>(run.progress.begin(), run.progress.begin() + 3),
              (std::vector<float>{0.2f, 0.3f, 0.4f}));
    EXPECT_EQ(run.progress.back(), 1.0f);
    for (std::size_t i = 3; i + 1 < run.progress.size(); ++i) {
        EXPECT_GT(run.progress[i], 0.4f);
        EXPECT_LT(run.progress[i], 1.0f);
    }
    EXPECT_EQ(run.stepsToBattle, 2) << "Battle two steps after the preparation reported done";
    ASSERT_GE(run.transitions.size(), 3u);
    EXPECT_EQ(run.transitions.front().first, static_cast<int>(LogicBattleStateType::Start));
    // The first field: dialogue, search, fighting, win, end, idle; then the next field.
    std::vector<int> fieldStates;
    for (const auto& [b, f] : run.transitions) {
        if (b == static_cast<int>(LogicBattleStateType::Battle) && (fieldStates.empty() || fieldStates.back() != f)) {
            fieldStates.push_back(f);
        }
    }
    const std::vector<int> expected = {1, 2, 8, 9, 11, 1};
    EXPECT_EQ(fieldStates, expected);
    EXPECT_EQ(run.firstResult, FightingResult::Win);
    EXPECT_EQ(run.fields, 1) << "a won wave continues the level";
}

TEST_F(LogicBattleSampleTest, TheSameSeedsGiveTheSameSteps) {
    const SampleRun a = RunSample(7, 30 * 120);
    const SampleRun b = RunSample(7, 30 * 120);
    const SampleRun c = RunSample(8, 30 * 120);
    ASSERT_FALSE(a.hashes.empty());
    EXPECT_EQ(a.hashes, b.hashes);
    EXPECT_NE(a.hashes, c.hashes);
}

// The sample battle brought to its first field, the story told.
class LogicBattleTeamTest : public LogicBattleSampleTest {
protected:
    void SetUp() override {
        LogicBattleSampleTest::SetUp();
        BattleRandom::SetSeedSource([n = 0]() mutable { return std::int64_t{4242} + ++n; });
        BattleActorMgr::Instance().Clear();
        Preload();
        battle = Battle();
        ASSERT_NE(battle, nullptr);
        ASSERT_TRUE(FramesUntil(
            [this] {
                if (BattleMgr::Instance()->bLoadingRoleModel) {
                    GameMgr::Instance()->CreateRoleViewComplete(nullptr);
                }
                return battle->CurrentState() == LogicBattleStateType::Battle;
            },
            600));
        const EventMgr::CoreEventDelegate<bool> loadOk(
            [this](const CoreEvent<bool>& e) { loadOks.push_back(e.Data()); });
        EventMgr::AddEventListener(ECoreEventType::EID_FIGHTERS_LOAD_OK, loadOk);
    }

    [[nodiscard]] std::vector<std::shared_ptr<ActorData>> Team() const {
        return GameMgr::Instance()->mCharacterInfo->TeamActors();
    }

    // A record of the kind wearing the wolf.
    static std::shared_ptr<rpgtest::FixtureActor> Wolf(rpgtest::FixtureActor::Kind kind, std::int64_t id) {
        auto actor = std::make_shared<rpgtest::FixtureActor>(kind, id, 0, "wolf" + std::to_string(id));
        actor->mAvatarData = std::make_shared<AvatarData>(kWolfAvatar);
        return actor;
    }

    // The fighter stands next to the first team fighter: k units along its facing, k in -3..2.
    static void ExpectNextTo(const Fighter& joined, engine::Vector3 firstPos, engine::Vector3 forward) {
        const engine::Vector3 d = joined.Position() - firstPos;
        const float k = d.x * forward.x + d.y * forward.y + d.z * forward.z;
        EXPECT_NEAR(k, std::round(k), 1e-3f);
        EXPECT_GE(std::lround(k), -3);
        EXPECT_LE(std::lround(k), 2);
        const engine::Vector3 off = d - forward * k;
        EXPECT_NEAR(off.x * off.x + off.y * off.y + off.z * off.z, 0.0f, 1e-4f);
        EXPECT_TRUE(joined.IsSpawned);
    }

    std::shared_ptr<LogicBattle> battle;
    std::vector<bool> loadOks;
};

TEST_F(LogicBattleTeamTest, TheSameTeamAgainKeepsEveryFighter) {
    const FighterManager::FighterList before = battle->FighterMgr->mTeamFigters;
    EXPECT_FALSE(battle->AddNewActors(Team(), 0, true));
    EXPECT_EQ(battle->FighterMgr->mTeamFigters, before);
    EXPECT_TRUE(loadOks.empty());
    EXPECT_FALSE(battle->mIsLoadingActor);
    EXPECT_FALSE(battle->AddNewActors({}, 0, true));
}

TEST_F(LogicBattleTeamTest, ANewHeroWithAPetJoinsNextToTheTeam) {
    const auto hero = Wolf(rpgtest::FixtureActor::Kind::Hero, 7001);
    const auto pet = Wolf(rpgtest::FixtureActor::Kind::Pet, 7002);
    hero->SetPet(pet);
    std::vector<std::shared_ptr<ActorData>> team = Team();
    team.push_back(hero);
    const std::shared_ptr<Fighter> first = battle->FighterMgr->mTeamFigters.front();
    // Whenever the pet's view reports its model (from the pool at once, or a frame later):
    // where the team's first fighter is then.
    bool petChecked = false;
    const EventMgr::CoreEventDelegate<std::shared_ptr<Fighter>> loaded(
        [&](const CoreEvent<std::shared_ptr<Fighter>>& e) {
            if (e.Data() != nullptr && e.Data()->Actor() == pet) {
                ExpectNextTo(*e.Data(), first->Position(), first->Forward());
                petChecked = true;
            }
        });
    const engine::Vector3 heroFrom = first->Position();
    const engine::Vector3 heroForward = first->Forward();
    ASSERT_TRUE(battle->AddNewActors(team, 0, true));
    // After the battle's own listener, so the pet has joined when this one hears it.
    EventMgr::AddEventListener(ECoreEventType::EID_FIGHTER_ASYNC_LOADED, loaded);
    if (!battle->mIsLoadingActor) {
        // The pool had the model: the pet joined inside the call, where the team then stood.
        const std::shared_ptr<Fighter> joined = battle->FighterMgr->GetFighterByID(7002, 0, 0);
        ASSERT_NE(joined, nullptr);
        ExpectNextTo(*joined, heroFrom, heroForward);
        petChecked = true;
    }
    EXPECT_EQ(battle->actorCnt, 2);
    ASSERT_FALSE(loadOks.empty());
    EXPECT_FALSE(loadOks.front());
    // A hero without a part map never reports a model: it counts as loaded and joins at once.
    const std::shared_ptr<Fighter> heroFighter = battle->FighterMgr->GetFighterByID(7001, 0, 0);
    ASSERT_NE(heroFighter, nullptr);
    ExpectNextTo(*heroFighter, heroFrom, heroForward);
    ASSERT_TRUE(FramesUntil([this] { return !battle->mIsLoadingActor; }));
    EXPECT_EQ(battle->curLoadCnt, 2);
    EXPECT_TRUE(petChecked);
    EXPECT_EQ(loadOks, (std::vector<bool>{false, true}));
    EXPECT_EQ(battle->LoadListenerCount(), 0u);
    const std::shared_ptr<Fighter> petFighter = battle->FighterMgr->GetFighterByID(7002, 0, 0);
    ASSERT_NE(petFighter, nullptr);
    EXPECT_EQ(petFighter->mOwnerId, heroFighter->Id());
    EXPECT_EQ(heroFighter->mUsedPetId, petFighter->Id());
    // Another report of a member already counted counts no more.
    EventMgr::DispatchEvent(CoreEvent<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_ASYNC_LOADED, petFighter));
    EXPECT_EQ(battle->curLoadCnt, 2);
    EventMgr::RemoveEventListener(ECoreEventType::EID_FIGHTER_ASYNC_LOADED, loaded);
}

TEST_F(LogicBattleTeamTest, AHeroLeavingTakesItsPet) {
    const std::vector<std::shared_ptr<ActorData>> team = Team();
    ASSERT_GE(team.size(), 2u);
    ASSERT_TRUE(team.front()->HasPet());
    const std::shared_ptr<Fighter> hero = battle->FighterMgr->GetTeamMemberById(team.front()->mId);
    const std::shared_ptr<Fighter> pet = battle->FighterMgr->GetTeamMemberById(team.front()->PetData()->mId);
    ASSERT_NE(hero, nullptr);
    ASSERT_NE(pet, nullptr);
    EXPECT_FALSE(battle->AddNewActors({team.begin() + 1, team.end()}, 0, true));
    EXPECT_EQ(battle->FighterMgr->GetTeamMemberById(team.front()->mId), nullptr);
    EXPECT_EQ(battle->FighterMgr->GetTeamMemberById(team.front()->PetData()->mId), nullptr);
    EXPECT_TRUE(hero->IsDestroy);
    EXPECT_TRUE(pet->IsDestroy);
    EXPECT_EQ(battle->FighterMgr->mTeamHeroFighters.size(), team.size() - 1);
}

// The sample's boss fox: a model no fighter of map 1 wears, so it loads over later frames.
constexpr std::int32_t kUnloadedAvatar = 42;

// How a load under way is left.
enum class LoadEnd { None, ShutDown, Dispose, Destroy, LeaveBattleState };

std::string LoadEndName(const ::testing::TestParamInfo<LoadEnd>& info) {
    switch (info.param) {
    case LoadEnd::None: return "StillLoading";
    case LoadEnd::ShutDown: return "ShutDown";
    case LoadEnd::Dispose: return "Disposed";
    case LoadEnd::Destroy: return "Destroyed";
    case LoadEnd::LeaveBattleState: return "BattleStateLeft";
    }
    return "Unknown";
}

class LogicBattleLoadListenersTest : public LogicBattleTeamTest, public ::testing::WithParamInterface<LoadEnd> {
protected:
    // A record of the kind wearing the model that is not loaded yet.
    static std::shared_ptr<rpgtest::FixtureActor> Unloaded(rpgtest::FixtureActor::Kind kind, std::int64_t id) {
        auto actor = std::make_shared<rpgtest::FixtureActor>(kind, id, 0, "fox" + std::to_string(id));
        actor->mAvatarData = std::make_shared<AvatarData>(kUnloadedAvatar);
        // A hero's model is precached by the preparation, which then waits for it too.
        actor->mActorType =
            static_cast<std::int32_t>(kind == rpgtest::FixtureActor::Kind::Hero ? ActorType::Hero : ActorType::Pet);
        return actor;
    }

    // The loads' late reports, twice, as the loaders send them.
    static void ReportLoads(const std::shared_ptr<Fighter>& pet) {
        for (int report = 0; report < 2; ++report) {
            EventMgr::DispatchEvent(CoreEvent<std::shared_ptr<Fighter>>(ECoreEventType::EID_FIGHTER_ASYNC_LOADED, pet));
            EventMgr::DispatchEvent(CoreEvent<bool>(ECoreEventType::EID_PREPARE_LOAD_OK, true));
        }
    }

    void End(LoadEnd end) {
        switch (end) {
        case LoadEnd::None: break;
        case LoadEnd::ShutDown: battle->ShutDown(); break;
        case LoadEnd::Dispose: battle->Dispose(); break;
        case LoadEnd::Destroy: {
            const std::weak_ptr<LogicBattle> watch = battle;
            BattleMgr::Instance()->ShutDownCurrentBattle(true);
            battle.reset();
            EXPECT_TRUE(watch.expired());
            break;
        }
        case LoadEnd::LeaveBattleState: battle->set_CurrentState(LogicBattleStateType::BattleWin); break;
        }
    }
};

using LogicBattleTeamLoadTest = LogicBattleLoadListenersTest;
using LogicBattleReplayLoadTest = LogicBattleLoadListenersTest;

TEST_P(LogicBattleTeamLoadTest, TheBattleHearsItsLoadsOnlyUntilItIsShutDownOrDisposed) {
    const LoadEnd end = GetParam();
    const int loaded = ECoreEventType::EID_FIGHTER_ASYNC_LOADED;
    const auto hero = Unloaded(rpgtest::FixtureActor::Kind::Hero, 7001);
    hero->SetPet(Unloaded(rpgtest::FixtureActor::Kind::Pet, 7002));
    std::vector<std::shared_ptr<ActorData>> team = Team();
    team.push_back(hero);
    // The hero without a part map counts at once; its pet's model and the preparation of the
    // hero's model are awaited.
    ASSERT_TRUE(battle->AddNewActors(team, 0, true));
    ASSERT_TRUE(battle->mIsLoadingActor);
    ASSERT_EQ(battle->curLoadCnt, 1);
    ASSERT_EQ(battle->LoadListenerCount(), 2u);
    const std::shared_ptr<Fighter> pet = battle->FighterMgr->GetFighterByID(7002, 0, 0);
    ASSERT_NE(pet, nullptr);
    loadOks.clear();

    End(end);
    const bool listening = end == LoadEnd::None;
    if (battle != nullptr) {
        EXPECT_EQ(battle->LoadListenerCount(), listening ? 2u : 0u);
    }
    EXPECT_EQ(EventMgr::HasEventListeners(loaded), listening);
    ReportLoads(pet);
    EXPECT_EQ(loadOks, listening ? std::vector<bool>{true} : std::vector<bool>{});
    if (battle != nullptr) {
        EXPECT_EQ(battle->curLoadCnt, listening ? 2 : 1);
        EXPECT_EQ(battle->prepareResOk, listening);
        EXPECT_EQ(battle->LoadListenerCount(), 0u);
    }
    // The real loads end later, with the battle gone or done.
    RunFrames(10);
    EXPECT_FALSE(EventMgr::HasEventListeners(loaded));
}

INSTANTIATE_TEST_SUITE_P(Ends, LogicBattleTeamLoadTest,
                         ::testing::Values(LoadEnd::None, LoadEnd::ShutDown, LoadEnd::Dispose, LoadEnd::Destroy),
                         LoadEndName);

TEST_P(LogicBattleReplayLoadTest, TheBattleStateHearsTheReplaysLoadsOnlyUntilItIsLeft) {
    const LoadEnd end = GetParam();
    rpgtest::EventRecorder events;
    events.Listen<bool>(ECoreEventType::EID_REPLAY_BATTLE_LOADOK);
    auto record = std::make_shared<BattleRecorder>();
    record->mMapId = 1;
    record->mLevelId = 1;
    record->mLeftActors = {Unloaded(rpgtest::FixtureActor::Kind::Hero, 7001),
                           Unloaded(rpgtest::FixtureActor::Kind::Pet, 7002)};
    battle->ReplayRecords(record);
    const std::shared_ptr<LogicBattleField> field = battle->CurrentBattleField();
    ASSERT_NE(field, nullptr);
    field->set_CurrentState(Field::None);
    field->Result = FightingResult::Peace;
    battle->Update(1.0f / 30.0f);
    const auto state = std::dynamic_pointer_cast<LogicBattleStateBattle>(battle->mState);
    ASSERT_NE(state, nullptr);
    ASSERT_TRUE(state->bLoadedReplayActor);
    ASSERT_EQ(state->ListenerCount(), 2u);
    ASSERT_EQ(state->curLoadCnt, 1);
    const std::shared_ptr<Fighter> pet = battle->FighterMgr->GetFighterByID(7002, 0, 0);
    ASSERT_NE(pet, nullptr);

    End(end);
    const bool listening = end == LoadEnd::None;
    EXPECT_EQ(state->ListenerCount(), listening ? 2u : 0u);
    EXPECT_EQ(EventMgr::HasEventListeners(ECoreEventType::EID_FIGHTER_ASYNC_LOADED), listening);
    ReportLoads(pet);
    EXPECT_EQ(state->curLoadCnt, listening ? 2 : 1);
    EXPECT_EQ(state->prepareResOk, listening);
    EXPECT_EQ(events.Count(ECoreEventType::EID_REPLAY_BATTLE_LOADOK), listening ? 1 : 0);
    RunFrames(10);
}

INSTANTIATE_TEST_SUITE_P(Ends, LogicBattleReplayLoadTest,
                         ::testing::Values(LoadEnd::None, LoadEnd::LeaveBattleState, LoadEnd::ShutDown), LoadEndName);

} // namespace
} // namespace rpg
