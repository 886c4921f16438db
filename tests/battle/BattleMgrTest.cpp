// The battle manager's logic step: one step per engine frame at most, on the scaled frame time.
#include "battle/BattleMgr.h"
#include "tests/fixtures/FixtureBattle.h"

#include "foundation/ECoreEventType.h"

#include "platform/engine/Engine.h"
#include "platform/engine/Time.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureBattle;

// Records the time and engine frame of every step it is given.
class RecordingBattle : public FixtureBattle {
public:
    RecordingBattle() : FixtureBattle(BattleMode::Normal, std::nullopt) {}
    // Records the step and calls the hook before the base update, so a hook that ends the battle
    // does so while the rest of the step is still to come.
    void Update(float deltaTime) override {
        steps.push_back(deltaTime);
        frames.push_back(engine::Time::frameCount());
        if (onStep) {
            onStep(*this);
        }
        FixtureBattle::Update(deltaTime);
    }
    std::vector<float> steps;
    std::vector<int> frames;
    std::function<void(RecordingBattle&)> onStep;
};

class BattleMgrTest : public rpgtest::BattleTest {};

TEST_F(BattleMgrTest, OneStepPerFrameAtMostOnTheScaledFrameTime) {
    constexpr float kStep = 1.0f / 30.0f;
    struct Case {
        const char* what;
        float frame;
        float speed;
        int frames;
        std::vector<float> steps;
        std::vector<int> stepFrames;
    };
    // The first step comes on frame 1 with time 0. At 1/60 s, frame 2 brings the sum to 1/60,
    // which is too little, and frame 3 to 1/30, which steps. A frame of 0.5 s is passed on whole,
    // not split into 15 steps. At speed 2, each 1/60 s counts as 1/30, so every frame steps.
    const Case cases[] = {
        {"1/30 s", kStep, 1.0f, 4, {0.0f, kStep, kStep, kStep}, {1, 2, 3, 4}},
        {"1/20 s: every frame, with its time", 0.05f, 1.0f, 4, {0.0f, 0.05f, 0.05f, 0.05f}, {1, 2, 3, 4}},
        {"1/60 s: every second frame", 1.0f / 60.0f, 1.0f, 6, {0.0f, kStep, kStep}, {1, 3, 5}},
        {"0.5 s: one step, no catching up", 0.5f, 1.0f, 3, {0.0f, 0.5f, 0.5f}, {1, 2, 3}},
        {"1/60 s at speed 2", 1.0f / 60.0f, 2.0f, 4, {0.0f, kStep, kStep, kStep}, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        rpgtest::ResetFoundation();
        engine::Engine::Reset();
        // The rate is static and outlives the resets. SetSpeedUp ignores an unchanged value, so a
        // leftover 2 would keep the engine's scale from being set for a case at speed 2.
        BattleMgr::speed_up_rate = 1.0f;
        // Raised so that the 0.5 s frame reaches the manager uncut.
        engine::Time::set_maximumDeltaTime(1.0f);
        BattleMgr* mgr = BattleMgr::Instance();
        mgr->SetSpeedUp(c.speed);
        const auto battle = std::make_shared<RecordingBattle>();
        mgr->mBattle = battle;
        RunFrames(c.frames, c.frame);
        EXPECT_EQ(battle->steps, c.steps);
        EXPECT_EQ(battle->frames, c.stepFrames);
        EXPECT_EQ(battle->FrameCount(), static_cast<int>(c.steps.size()));
        EXPECT_EQ(engine::Time::timeScale(), c.speed);
    }
}

TEST_F(BattleMgrTest, CountdownAndSumGoOnIntoTheNextBattle) {
    BattleMgr* mgr = BattleMgr::Instance();
    const auto first = std::make_shared<RecordingBattle>();
    mgr->mBattle = first;
    RunFrames(1, 1.0f / 60.0f); // the step at 0
    RunFrames(1, 1.0f / 60.0f); // half way
    mgr->ShutDownCurrentBattle(true);
    EXPECT_EQ(mgr->mBattle, nullptr);
    const auto second = std::make_shared<RecordingBattle>();
    mgr->mBattle = second;
    // The second battle's first step gets 1/30 and not 0: the sum lives in the manager, so the
    // 1/60 waited under the first battle counts towards it.
    RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(first->steps, (std::vector<float>{0.0f}));
    EXPECT_EQ(second->steps, (std::vector<float>{1.0f / 30.0f}));
}

TEST_F(BattleMgrTest, NoStepOnceShutDown) {
    BattleMgr* mgr = BattleMgr::Instance();
    const auto battle = std::make_shared<RecordingBattle>();
    mgr->mBattle = battle;
    RunFrames(2);
    mgr->ShutDownCurrentBattle(false);
    EXPECT_TRUE(battle->IsShutDown());
    EXPECT_EQ(mgr->mBattle, battle); // kept until disposed
    RunFrames(3);
    EXPECT_EQ(battle->steps.size(), 2u);
    mgr->DisposeCurrentBattle();
    EXPECT_EQ(mgr->mBattle, nullptr);
    EXPECT_EQ(battle->Mode(), BattleMode::None);
}

TEST_F(BattleMgrTest, AStepThatEndsItsBattleFinishesOnIt) {
    BattleMgr* mgr = BattleMgr::Instance();
    // Watches the battle without owning it. Once the inner scope ends, the manager's pointer is
    // the only lasting owner.
    std::weak_ptr<RecordingBattle> watched;
    {
        const auto battle = std::make_shared<RecordingBattle>();
        // The battle comes in as an argument. Capturing its shared_ptr would make it own itself,
        // and it would never expire.
        battle->onStep = [](RecordingBattle& self) {
            // Clears the manager's pointer in the middle of the step, so the step needs a
            // reference of its own. Without one, the push below and the base update would run on a
            // destroyed object.
            BattleMgr::Instance()->ShutDownCurrentBattle(true);
            // Still alive here, and the rest of its step runs on it.
            self.steps.push_back(-1.0f);
        };
        mgr->mBattle = battle;
        watched = battle;
    }
    RunFrames(1);
    // The reference held for the step must be gone once the frame is over, or the ended battle
    // would linger.
    EXPECT_TRUE(watched.expired());
    EXPECT_EQ(mgr->mBattle, nullptr);
    RunFrames(2);
}

TEST_F(BattleMgrTest, SpeedFightingAndStop) {
    BattleMgr* mgr = BattleMgr::Instance();
    EXPECT_FALSE(mgr->InFighting());
    EXPECT_EQ(mgr->FightingTime(), 0.0f);
    EXPECT_FALSE(mgr->IsLoadingBattleAssets());
    mgr->ForceStopBattle(); // nothing without a battle

    const auto battle = FixtureBattle::Create();
    mgr->mBattle = battle;
    battle->mIsLoadingActor = true;
    EXPECT_TRUE(mgr->IsLoadingBattleAssets());
    battle->Field()->FightingTime = 2.5f;
    EXPECT_EQ(mgr->FightingTime(), 2.5f);

    int fightingStarts = 0;
    // A false payload adds 100, so a total of 1 proves exactly one event and that it carried true.
    const EventMgr::CoreEventDelegate<bool> listener(
        [&fightingStarts](const CoreEvent<bool>& e) { fightingStarts += e.Data() ? 1 : 100; });
    EventMgr::AddEventListener(ECoreEventType::EID_BATTLE_NEW_FIGHTING_START, listener);
    mgr->OnFightingStart();
    EXPECT_TRUE(mgr->InFighting());
    EXPECT_EQ(fightingStarts, 1);

    mgr->SetSpeedUp(1.5f);
    EXPECT_EQ(BattleMgr::speed_up_rate, 1.5f);
    EXPECT_EQ(engine::Time::timeScale(), 1.5f);
    // Changed behind the manager's back, so a second SetSpeedUp that wrote to the engine would
    // show as 1.5.
    engine::Time::set_timeScale(1.0f);
    mgr->SetSpeedUp(1.5f); // unchanged: the engine's scale is left alone
    EXPECT_EQ(engine::Time::timeScale(), 1.0f);
    EXPECT_EQ(BattleMgr::c_targetFrameTime, 0.033333335f);
}

} // namespace
} // namespace rpg
