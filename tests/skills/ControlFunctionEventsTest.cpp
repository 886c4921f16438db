// The control and status functions: the marks they set and clear, their notices, the stun's log
// line, the break of a cast and a taunt that ends with its caster.
#include "tests/skills/FunctionEffectTest.h"

#include "fighter/FighterEvents.h"
#include "fighter/FighterStateTypes.h"
#include "foundation/ECoreEventType.h"
#include "skills/BuffFunctionType.h"
#include "skills/ControlFunctionEvents.h"
#include "tests/fixtures/EventRecorder.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Creator = FighterBuffFunctionMgr::DurationFunctionEventCreator;

// Adds nothing to its base; it gives these tests a suite name of their own. The bearer, the caster
// and the helpers come from the base fixture.
class ControlFunctionEventsTest : public rpgtest::FunctionEffectTest {};

// The same bearer serves all the cases in turn. That works because each effect has run out and
// taken its mark with it before the next one is admitted.
TEST_F(ControlFunctionEventsTest, EachControlMarksItsBearerWhileHeld) {
    using Flag = std::function<bool(const FighterStateData&)>;
    struct Case {
        BFT type;
        Creator creator;
        Flag flag; // none: the look only
        // The notices of event id 127 expected on entry: one for silence, sleep and curse, none
        // for the others.
        int notices127;
        // The EID_Fighter_Vertigo notices expected on entry, which the stun alone sends.
        int notices116;
    };
    const Case cases[] = {
        {BFT::Invincible, &InvincibleFunEvent::Creator, [](const FighterStateData& s) { return s.IsInvincible; }, 0, 0},
        {BFT::Immunity, &ImmunityFunEvent::Creator, [](const FighterStateData& s) { return s.IsImmunity; }, 0, 0},
        {BFT::Vertigo, &VertigoFunEvent::Creator, [](const FighterStateData& s) { return s.IsVertigo(); }, 0, 1},
        {BFT::Silence, &SilenceFunEvent::Creator, [](const FighterStateData& s) { return s.IsSilence; }, 1, 0},
        {BFT::Forget, &ForgetFunEvent::Creator, [](const FighterStateData& s) { return s.IsForget; }, 0, 0},
        {BFT::Confusion, &ConfusionFunEvent::Creator, [](const FighterStateData& s) { return s.IsConfused; }, 0, 0},
        {BFT::Fear, &FearFunEvent::Creator, nullptr, 0, 0},
        {BFT::Frozen, &FrozenFunEvent::Creator, [](const FighterStateData& s) { return s.IsFrozen; }, 0, 0},
        {BFT::Sleep, &SleepFunEvent::Creator, [](const FighterStateData& s) { return s.IsSleep(); }, 1, 0},
        {BFT::Stiff, &StiffFunEvent::Creator, [](const FighterStateData& s) { return s.IsStiff; }, 0, 0},
        {BFT::Curse, &CurseFunEvent::Creator, [](const FighterStateData& s) { return s.IsCurse; }, 1, 0},
        {BFT::Poison, &PoisonFunEvent::Creator, [](const FighterStateData& s) { return s.IsPoison; }, 0, 0},
        {BFT::Forbid_NormalSkill, &ForbidNormalSkillFunEvent::Creator,
         [](const FighterStateData& s) { return s.IsForbidNormalSkill; }, 0, 0},
        {BFT::Sneer, &SneerFunEvent::Creator, [](const FighterStateData& s) { return s.IsSneer; }, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.type));
        // A new recorder for each case, so its counts start at zero.
        rpgtest::EventRecorder events;
        events.ListenAll<std::shared_ptr<Fighter>>({ECoreEventType::EID_Fighter_Vertigo, 127});
        const auto event = Admit(c.creator, *bearer, Record(static_cast<int>(c.type), 1.0f, 2.0f), caster);
        ASSERT_NE(event, nullptr);
        EXPECT_EQ(event->Type(), static_cast<int>(c.type)) << "the class names its own type";
        // The row for fear has no check. An empty std::function tests as false, and calling it
        // would throw.
        if (c.flag) {
            EXPECT_TRUE(c.flag(bearer->StateData()));
        }
        EXPECT_EQ(events.Count(127), c.notices127);
        EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Vertigo), c.notices116);
        // Two seconds: gone at the 60th update, the mark with it.
        Step(*bearer, 59);
        // After 59 updates of 1/30 s about 1.97 of the 2 seconds have passed, so the effect must
        // still be there.
        EXPECT_EQ(bearer->FuncMgr()->FunEventList().size(), 1u);
        Step(*bearer, 1);
        EXPECT_TRUE(bearer->FuncMgr()->FunEventList().empty());
        if (c.flag) {
            EXPECT_FALSE(c.flag(bearer->StateData()));
        }
        EXPECT_EQ(events.Count(127), c.notices127) << "no notice on leaving";
    }
}

// The caster decides the log line and nothing else: the mark and the notice come with or without
// one.
TEST_F(ControlFunctionEventsTest, TheStunIsLoggedOnlyWithACaster) {
    // Reading the log returns the lines since the last reading, as the later 1 and then 0 show.
    // This first call throws away what the setup wrote.
    LogLines();
    rpgtest::EventRecorder events;
    events.Listen<std::shared_ptr<Fighter>>(ECoreEventType::EID_Fighter_Vertigo);
    const int type = static_cast<int>(BFT::Vertigo);
    ASSERT_NE(Admit(&VertigoFunEvent::Creator, *bearer, Record(type, 1.0f, 3.0f), caster), nullptr);
    EXPECT_EQ(LogLines(), 1u);
    EXPECT_EQ(bearer->CurrentStateId(), static_cast<int>(FighterStateType::Vertigo));
    // The first stun has to go before the second is admitted, so that the mark found at the end
    // can come only from the stun without a caster.
    bearer->FuncMgr()->Clear();
    EXPECT_FALSE(bearer->StateData().IsVertigo());
    ASSERT_NE(Admit(&VertigoFunEvent::Creator, *bearer, Record(type, 1.0f, 3.0f), nullptr), nullptr);
    EXPECT_EQ(LogLines(), 0u);
    EXPECT_TRUE(bearer->StateData().IsVertigo());
    // Both stuns sent their notice, although one of them left no log line.
    EXPECT_EQ(events.Count(ECoreEventType::EID_Fighter_Vertigo), 2);
}

TEST_F(ControlFunctionEventsTest, ABreakBreaksOffAndALivingBearerGoesIdle) {
    // The event is built and driven by hand, without the function manager, so the test sets the
    // hit info and caster itself and chooses when Exit runs.
    const auto event = std::make_shared<BreakFunEvent>(Record(static_cast<int>(BFT::Break), 1.0f, 1.0f));
    event->mHitInfo = Hit(caster, bearer);
    event->set_Caster(caster);
    EXPECT_EQ(event->Type(), static_cast<int>(BFT::Break));
    event->Enter(*bearer);
    EXPECT_EQ(bearer->CurrentStateId(), static_cast<int>(FighterStateType::Break));
    event->Exit(*bearer);
    EXPECT_EQ(bearer->CurrentStateId(), static_cast<int>(FighterStateType::Idle));

    event->Enter(*bearer);
    bearer->set_Life(0);
    // The state is read after the life drops to 0 and before Exit, so the check compares against
    // whatever state death brought.
    const int dead = bearer->CurrentStateId();
    event->Exit(*bearer);
    EXPECT_EQ(bearer->CurrentStateId(), dead) << "a dead bearer is not made idle";
    // If the dead bearer were idle already, the check above would pass without proving anything.
    EXPECT_NE(dead, static_cast<int>(FighterStateType::Idle));
}

// A taunt is admitted in all three cases; what differs is the mark and how long it stays. One from
// a pet leaves no mark but stays listed, since it has a caster.
TEST_F(ControlFunctionEventsTest, ATauntNeedsACasterThatIsNoPetAndEndsWithIt) {
    const int type = static_cast<int>(BFT::Sneer);
    const auto pet = Sync(Actor(Kind::Pet, 5), 0);
    struct Case {
        const char* name;
        std::shared_ptr<Fighter> from;
        bool taunted;
    };
    const Case cases[] = {{"a hero", caster, true}, {"a pet", pet, false}, {"no caster", nullptr, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_NE(Admit(&SneerFunEvent::Creator, *bearer, Record(type, 1.0f, 5.0f), c.from), nullptr);
        EXPECT_EQ(bearer->StateData().IsSneer, c.taunted);
        Step(*bearer, 1);
        // Without a caster it ends at the next update.
        EXPECT_EQ(bearer->FuncMgr()->FunEventList().size(), c.from != nullptr ? 1u : 0u);
        // Removes what the case left, so the next one starts with an unmarked bearer.
        bearer->FuncMgr()->Clear();
    }
    // Five seconds are 150 updates and only four run here, so the end can come from the caster's
    // death and not from the time.
    ASSERT_NE(Admit(&SneerFunEvent::Creator, *bearer, Record(type, 1.0f, 5.0f), caster), nullptr);
    Step(*bearer, 3);
    caster->set_Life(0);
    Step(*bearer, 1);
    EXPECT_TRUE(bearer->FuncMgr()->FunEventList().empty()) << "the caster died";
    EXPECT_FALSE(bearer->StateData().IsSneer);
}

} // namespace
} // namespace rpg
