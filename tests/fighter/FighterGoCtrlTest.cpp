// The fighter's view: its model, the glide toward each logic step's position over the rendered
// frames, the navigation agent, its events and the order of a death.
#include "tests/fighter/FighterTest.h"

#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "presentation/Effect.h"
#include "presentation/EffectManager.h"
#include "presentation/FighterAnimatorHash.h"
#include "skills/BattleBuff.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FunctionEvent.h"
#include "skills/Mark.h"
#include "skills/MarkMgr.h"
#include "tests/fixtures/EventRecorder.h"

#include "platform/engine/Layers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <string>
#include <vector>

namespace rpg {
namespace {

using engine::Vector3;
using rpgtest::EventRecorder;
using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

// A record of the back row.
class BackRowActor : public FixtureActor {
public:
    using FixtureActor::FixtureActor;
    // 5 puts the record in the back row, for which RunToWithNav draws a varying speed; the plain
    // fixture actor counts as front row.
    [[nodiscard]] std::int32_t PositionValue() const override { return 5; }
};

class FighterGoCtrlTest : public rpgtest::FighterTest {};

TEST_F(FighterGoCtrlTest, TheModelFromThePool) {
    const auto npc = Spawn(Actor(Kind::Npc, 1), 1);
    FighterGoCtrl* ctrl = npc->Ctrl();
    ASSERT_TRUE(ctrl->IsLoaded());
    engine::GameObject* model = ctrl->AvatarObject();
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(model->name(), "avatar");
    EXPECT_EQ(model->transform()->parent(), npc->Go()->transform());
    EXPECT_EQ(model->layer(), engine::LayerMask::NameToLayer("Fighter"));
    EXPECT_NE(model->transform()->Find("foot_point"), nullptr);
    engine::Animator* animator = ctrl->animator();
    ASSERT_NE(animator, nullptr);
    ASSERT_NE(animator->runtimeAnimatorController, nullptr);
    EXPECT_FALSE(animator->logWarnings);
    EXPECT_EQ(animator->GetFloat(FighterAnimatorHash::MoveSpeed), 1.0f);
    // AlwaysAnimate keeps the animator running while the model is not being rendered.
    EXPECT_EQ(animator->cullingMode, engine::AnimatorCullingMode::AlwaysAnimate);
    // States are looked up by name, so one missing from the controller would not be noticed when
    // compiling.
    for (const std::string_view state :
         {FighterAnimatorHash::StateComing, FighterAnimatorHash::StateBeHit1, FighterAnimatorHash::StateDie,
          FighterAnimatorHash::StateResurrection, FighterAnimatorHash::StateVertigo, FighterAnimatorHash::StateRun,
          FighterAnimatorHash::StateBreak, FighterAnimatorHash::StateSleep, FighterAnimatorHash::StateIdle,
          FighterAnimatorHash::StateVictory}) {
        EXPECT_NE(animator->runtimeAnimatorController->FindState(state), nullptr) << state;
    }
    EXPECT_EQ(ctrl->NavAgent(), nullptr) << "monsters get no agent";
    EXPECT_TRUE(npc->IsVisible());

    const auto hero = Spawn(Actor(Kind::Hero, 2), 0);
    // A hero's agent is made with its view but stays off until RunToWithNav enables it.
    ASSERT_NE(hero->Ctrl()->NavAgent(), nullptr);
    EXPECT_FALSE(hero->Ctrl()->NavAgentEnabled());
    EXPECT_EQ(hero->Ctrl()->NavAgent()->speed, 6.0f) << "global value 13";
    // Six times the speed, 6 x 6 = 36, the same ratio that RunToWithNav keeps when it draws a
    // speed.
    EXPECT_EQ(hero->Ctrl()->NavAgent()->acceleration, 36.0f);

    // Without a model: logged, loaded all the same, nothing shown.
    log.Clear();
    // With 0 as its third argument the record has no model to load. IsLoaded is true even so, so
    // it does not promise a model: AvatarObject can still be null.
    const auto bare = Spawn(Actor(Kind::Npc, 3, 0), 1);
    EXPECT_TRUE(bare->Ctrl()->IsLoaded());
    EXPECT_EQ(bare->Ctrl()->AvatarObject(), nullptr);
    EXPECT_FALSE(bare->IsVisible());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "加载失败"));
}

TEST_F(FighterGoCtrlTest, GlidesOverTheRenderedFrames) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1, {0, 0, 0});
    FighterGoCtrl* ctrl = fighter->Ctrl();
    RunFrames(1);

    // At 1/30 s a frame the glide factor reaches 1 in one frame.
    ctrl->MoveTo(FixVector3(Vector3(1, 0, 0)));
    // MoveTo only notes the target; the position changes as the view is updated over the rendered
    // frames.
    RunFrames(1, 1.0f / 30.0f);
    EXPECT_EQ(fighter->Position(), Vector3(1, 0, 0));
    EXPECT_FALSE(ctrl->IsMoveing());
    EXPECT_EQ(fighter->Go()->transform()->position(), Vector3(1, 0, 0));

    // At 1/60 s it takes two: 68 / 135 of the way (raw 2063), then the rest.
    ctrl->MoveTo(FixVector3(Vector3(2, 0, 0)));
    RunFrames(1, 1.0f / 60.0f);
    // With 4096 raw units to one, 68 / 135 is 2063.17 and is cut to 2063, so x is 1 + 0.50366. The
    // glide is computed in fixed point, which is why an exact comparison holds.
    EXPECT_EQ(fighter->Position().x, 1.0f + static_cast<float>(Fix64::FromRaw(2063)));
    EXPECT_TRUE(ctrl->IsMoveing());
    RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(fighter->Position(), Vector3(2, 0, 0));
    EXPECT_FALSE(ctrl->IsMoveing());

    // Two targets in one frame: the second wins, from the current position, counted anew.
    ctrl->MoveTo(FixVector3(Vector3(9, 0, 0)));
    RunFrames(1, 1.0f / 60.0f);
    // About 2 + 7 x 0.5037 = 5.53; the glide toward 9 is broken off here.
    const float partway = fighter->Position().x;
    ctrl->MoveTo(FixVector3(Vector3(2, 0, 4)));
    ctrl->MoveTo(FixVector3(Vector3(2, 0, 2)));
    RunFrames(1, 1.0f / 60.0f);
    // From 5.53 toward 2 the first frame ends near 3.75; had the old count gone on, x would
    // already be 2. z tells which target won: about 1 for the second, about 2 for the first.
    EXPECT_NEAR(fighter->Position().x, partway + (2.0f - partway) * 0.5037f, 1e-3f);
    EXPECT_NEAR(fighter->Position().z, 2.0f * 0.5037f, 1e-3f);
    RunFrames(1, 1.0f / 60.0f);
    EXPECT_EQ(fighter->Position(), Vector3(2, 0, 2));

    // A hidden model is not moved by the view: the position is what the logic sets.
    fighter->set_IsVisible(false);
    ctrl->MoveTo(FixVector3(Vector3(5, 0, 5)));
    RunFrames(3);
    EXPECT_EQ(fighter->Position(), Vector3(2, 0, 2));
    // The target is kept while the model is hidden, so a wait for IsMoveing to turn false would
    // not end by itself. EndMoveTo finishes the move by setting the position to the target at
    // once, without a frame.
    EXPECT_TRUE(ctrl->IsMoveing());
    ctrl->EndMoveTo();
    EXPECT_EQ(fighter->Position(), Vector3(5, 0, 5));
}

TEST_F(FighterGoCtrlTest, TheNavigationAgent) {
    const auto front = Spawn(Actor(Kind::Hero, 1), 0);
    FighterGoCtrl* ctrl = front->Ctrl();
    // The stop distance is capped at 10: 25 becomes 10, while 3 is taken as it is.
    ctrl->SetStopDistance(25.0f);
    EXPECT_EQ(ctrl->NavAgent()->stoppingDistance, 10.0f);
    ctrl->SetStopDistance(3.0f);
    EXPECT_EQ(ctrl->NavAgent()->stoppingDistance, 3.0f);
    // True before any run has begun as well, so by itself it does not prove an arrival.
    EXPECT_TRUE(ctrl->IsNavRunStop()) << "standing";
    ctrl->RunToWithNav({0, 0, 10});
    EXPECT_TRUE(ctrl->NavAgentEnabled());
    EXPECT_EQ(ctrl->NavAgent()->speed, 6.0f) << "a front-row fighter keeps its speed";
    RunFrames(1);
    EXPECT_FALSE(ctrl->IsNavRunStop());
    // 0.2 is what a speed of 6 covers in 1/30 s: the agent moves at full speed from its first
    // frame, with no run-up from the acceleration.
    EXPECT_NEAR(front->Go()->transform()->position().z, 0.2f, 1e-5f);

    // A destination that is not finite is refused and logged.
    log.Clear();
    ctrl->RunToWithNav({0, 0, std::numeric_limits<float>::infinity()});
    EXPECT_TRUE(log.Has(engine::LogType::Error, "RunToWithNav:"));
    // The earlier destination stands, so a refused call does not disturb the run already under
    // way.
    EXPECT_EQ(ctrl->NavAgent()->destination(), Vector3(0, 0, 10));

    // The back row draws its speed from the engine's generator, in [v, 1.1 v].
    const auto backRow = std::make_shared<BackRowActor>(Kind::Hero, 2);
    // The record is made directly and not through Actor, so its avatar has to be set by hand.
    backRow->mAvatarData = std::make_shared<AvatarData>(kWolfAvatar);
    const auto back = Spawn(backRow, 0);
    ASSERT_NE(back->Ctrl()->NavAgent(), nullptr);
    // Both start outside the expected range, so the first draw replaces them.
    float lowest = 100.0f;
    float highest = 0.0f;
    for (int i = 0; i < 200; ++i) {
        back->Ctrl()->RunToWithNav({1, 0, static_cast<float>(i)});
        const float speed = back->Ctrl()->NavAgent()->speed;
        lowest = std::min(lowest, speed);
        highest = std::max(highest, speed);
        // The acceleration follows the speed of the same call; left at 36 it would fail at the
        // first draw above 6.
        EXPECT_EQ(back->Ctrl()->NavAgent()->acceleration, 6.0f * speed);
    }
    EXPECT_GE(lowest, 6.0f);
    EXPECT_LE(highest, 6.6f);
    // Two different speeds prove that the draw is made per call and not once per fighter.
    EXPECT_LT(lowest, highest);
}

TEST_F(FighterGoCtrlTest, ItsEvents) {
    EventRecorder events;
    // Listening begins before Spawn, so an event sent during it would be recorded too; Spawn and
    // OnSpawned together give a single spawn event.
    events.ListenAll<std::shared_ptr<Fighter>>({ECoreEventType::EID_FIGHTER_SPAWN, ECoreEventType::EID_FIGHTER_DISPOSE,
                                                ECoreEventType::EID_FIGHTER_RELIVE, ECoreEventType::EID_FIGHTER_DIE});
    const auto fighter = Spawn(Actor(Kind::Hero, 1), 0);
    FighterGoCtrl* ctrl = fighter->Ctrl();
    // The view's hooks are called directly, without changing the fighter's life first, so these
    // events do not depend on a real death or revival.
    ctrl->OnSpawned();
    ctrl->OnDie();
    // Counted after OnDie, so that only an effect started by OnRelive can make up the difference.
    const std::size_t effects = EffectManager::Instance().LiveCount();
    ctrl->OnRelive();
    EXPECT_EQ(EffectManager::Instance().LiveCount(), effects + 1) << "the relive effect, global value 19";
    fighter->Dispose();
    EXPECT_EQ(events.Ids(),
              (std::vector<int>{ECoreEventType::EID_FIGHTER_SPAWN, ECoreEventType::EID_FIGHTER_DIE,
                                ECoreEventType::EID_FIGHTER_RELIVE, ECoreEventType::EID_FIGHTER_DISPOSE}));
}

// A function whose exit notes what the fighter looked like then.
class NotingFunction : public DurationFunctionEvent {
public:
    // The recorder is kept by reference and has to outlive the function. The probe is copied in,
    // but what it captures by reference must live as long too.
    NotingFunction(std::shared_ptr<BuffFunctionData> data, EventRecorder& events, std::function<std::string()> probe)
        : DurationFunctionEvent(std::move(data)), m_events(events), m_probe(std::move(probe)) {}
    // The base class leaves first and the note follows, so the probe sees the fighter after that
    // step. Notes are recorded under id 0, which sets them apart from the engine's events.
    void Exit(Fighter& fighter) override {
        DurationFunctionEvent::Exit(fighter);
        m_events.Note("function exit: " + m_probe());
    }

private:
    EventRecorder& m_events;
    std::function<std::string()> m_probe;
};

TEST_F(FighterGoCtrlTest, TheOrderOfADeath) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    // The fighter is both source and target, and its death has to remove the effect. The returned
    // id is how the probe finds the effect again.
    const int effect = EffectManager::Instance().PlayEffect(3004, fighter.get(), fighter.get());
    ASSERT_GT(effect, 0);
    // Called at the moment of each recorded event, so its text shows how far the death has gone by
    // then: state, effect and marks.
    const auto probe = [&] {
        const bool removed = EffectManager::Instance().GetEffect(effect)->IsDisposed();
        return "state " + std::to_string(fighter->CurrentStateId()) + (removed ? ", effect removed" : ", effect on") +
               ", marks " + std::to_string(fighter->StateData().MMarkMgr()->GetMarkList().size());
    };
    EventRecorder events;
    events.ListenAll<std::shared_ptr<Fighter>>({ECoreEventType::EID_FIGHTER_LIFE_CHANGED,
                                                ECoreEventType::EID_FIGHTER_DIE, ECoreEventType::EID_Fighter_HP_Lower},
                                               probe);
    auto data = std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "");
    // Function, mark and buff go straight into their managers' lists, so no adding step runs for
    // them; that is why the mark's bStarted is set by hand below.
    fighter->FuncMgr()->mFunEventList.push_back(std::make_shared<NotingFunction>(data, events, probe));
    auto mark = std::make_shared<Mark>(1);
    mark->bStarted = true;
    fighter->StateData().MMarkMgr()->mMarkList.push_back(mark);
    auto buff = std::make_shared<BattleBuff>(nullptr, *fighter, nullptr);
    fighter->BuffMgr()->mBuffList.push_back(buff);

    // The whole death runs before this call returns. The life change is announced first, while the
    // state is still 1. Then the state becomes 5 and the effect goes, the functions leave, and the
    // marks are cleared before the die event is sent, with the HP event last. A listener of the
    // die event therefore finds no marks, whereas a function's Exit still does.
    fighter->set_Life(0);
    const std::vector<EventRecorder::Entry> expected = {
        {ECoreEventType::EID_FIGHTER_LIFE_CHANGED, "state 1, effect on, marks 1"},
        {0, "function exit: state 5, effect removed, marks 1"},
        {ECoreEventType::EID_FIGHTER_DIE, "state 5, effect removed, marks 0"},
        {ECoreEventType::EID_Fighter_HP_Lower, "state 5, effect removed, marks 0"},
    };
    EXPECT_EQ(events.Entries(), expected);
    // The test holds buff and mark through shared pointers, so both can still be asked once the
    // managers have let go of them.
    EXPECT_TRUE(buff->HasBeenStop()) << "the buffs were cleared before the view's death";
    EXPECT_TRUE(fighter->FuncMgr()->FunEventList().empty());
    EXPECT_TRUE(mark->Stopped());
}

// A scale pulse sets the logical scale at once and starts its times over; a second replaces the
// first (a model-size function's leaving pulses back to the saved scale).
TEST_F(FighterGoCtrlTest, AScalePulse) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    FighterGoCtrl* ctrl = fighter->Ctrl();
    ASSERT_NE(ctrl, nullptr);
    EXPECT_FALSE(ctrl->ScaleInfo().has_value()) << "made on first use";
    // The arguments are fade-in time, scale, holding time and fade-out time. All four are floats,
    // so a swapped pair would compile; the checks below tell them apart by their different values.
    ctrl->StartScale(0.1f, 1.5f, 4.0f, 0.2f);
    EXPECT_FLOAT_EQ(fighter->Scale(), 1.5f);
    ASSERT_TRUE(ctrl->ScaleInfo().has_value());
    const FighterScaleInfo& info = *ctrl->ScaleInfo();
    EXPECT_FLOAT_EQ(info.scaleValue, 1.5f);
    EXPECT_FLOAT_EQ(info.fadeInTime, 0.1f);
    EXPECT_FLOAT_EQ(info.continueTime, 4.0f);
    EXPECT_FLOAT_EQ(info.fadeOutTime, 0.2f);
    // Starting a pulse with scale 1 is how the size goes back: the logical scale is 1 at once, and
    // the new fade-out of 0.1 takes the place of 0.2.
    ctrl->StartScale(0.1f, 1.0f, 4.0f, 0.1f);
    EXPECT_FLOAT_EQ(fighter->Scale(), 1.0f);
    EXPECT_FLOAT_EQ(ctrl->ScaleInfo()->scaleValue, 1.0f);
    EXPECT_FLOAT_EQ(ctrl->ScaleInfo()->fadeOutTime, 0.1f);
    EXPECT_FLOAT_EQ(ctrl->ScaleInfo()->currentTime, 0.0f);
}

} // namespace
} // namespace rpg
