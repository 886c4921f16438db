// The buff function manager on a fighter: admission and refresh, instant functions, cleansing
// and dispelling, the shield, removal, life steal, and walks that survive their callbacks.
#include "tests/fighter/BattleAttrTest.h"

#include "fighter/FighterEvents.h"
#include "foundation/ECoreEventType.h"
#include "skills/BaseSkill.h"
#include "skills/BuffFunctionType.h"
#include "skills/SkillHitFighterInfo.h"
#include "tests/fixtures/EventRecorder.h"

#include <functional>
#include <string>
#include <vector>

namespace rpg {
namespace {

using BFT = Buff_Function_Type;
using Kind = rpgtest::FixtureActor::Kind;
using rpgtest::EventRecorder;

// Drives a fighter's buff function manager by offering it functions and then reading back its
// lists, sums, shield points and events. Set-up gives each test a fresh bearer and caster, and
// most offers go through one helper to the bearer's manager. Functions with a duration are held
// and count frames, instant ones pass through a separate list, and shields are kept apart from
// both. Time moves when a test calls Update, in steps of 1/30 s, so a duration of 2 s reads as 60
// frames. The later tests swap in a function whose exit calls back into the manager, and use a
// fighter made on the stack.
class FunctionMgrTest : public rpgtest::BattleAttrTest {
protected:
    static int T(BFT type) { return static_cast<int>(type); }

    // The base set-up and Load come before the actors are made, and the bearer before the hit and
    // the manager pointer, since both are taken from it.
    void SetUp() override {
        BattleAttrTest::SetUp();
        Load();
        bearer = Sync(Actor(Kind::Hero, 1), 0);
        caster = Sync(Actor(Kind::Npc, 2), 1);
        hit = std::make_shared<SkillHitFighterInfo>(caster, bearer, 900, nullptr);
        funcs = bearer->FuncMgr();
    }

    // A null result does not by itself mean a refusal: an accepted shield returns null too, so
    // shield tests must look at IsShield. Tests that need no caster call AddFunctionEvent
    // directly, because this helper passes the fixture's.
    std::shared_ptr<FunctionEvent> Add(const std::shared_ptr<BuffFunctionData>& data, int buffId = 900) {
        return funcs->AddFunctionEvent(buffId, data, caster, hit);
    }

    // Records the shield's events with the bearer's shield points at each.
    void RecordShield(EventRecorder& events) {
        // The note is the change in shield points, negative for what was absorbed: 200 damage on
        // 500 points is noted as "-200".
        events.ListenData<std::shared_ptr<Fighter>, int>(ECoreEventType::EID_SHIELD_ABSORT_HURT,
                                                         [](const auto& e) { return std::to_string(e.Data1()); });
        events.ListenAll<std::shared_ptr<Fighter>>(
            {ECoreEventType::EID_FIGHTER_ADD_SHIELD, ECoreEventType::EID_FIGHTER_CLEAR_SHIELD});
    }

    std::shared_ptr<Fighter> bearer;
    std::shared_ptr<Fighter> caster;
    // Shared by the offers of a test, so a Skill set on it applies to later offers until it is set
    // back to null.
    std::shared_ptr<SkillHitFighterInfo> hit;
    std::shared_ptr<FighterBuffFunctionMgr> funcs;
};

// The cases run in order against one shield, so each row depends on what the earlier rows left.
TEST_F(FunctionMgrTest, ShieldAbsorbsAndGoesWhenSpent) {
    EventRecorder events;
    RecordShield(events);
    EXPECT_EQ(Add(Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 500.0f, 2.0f)), nullptr)
        << "a shield is no held function";
    ASSERT_TRUE(funcs->IsShield());
    EXPECT_EQ(funcs->mShieldFrame, 60);
    struct Case {
        int damage;
        int left;
        int shield;
    };
    // Zero and negative damage come back unchanged and cost nothing. 200 is absorbed whole,
    // leaving 300 points; 800 then uses up those 300 and 500 passes through; the last 50 meets no
    // shield and passes in full.
    const Case cases[] = {{0, 0, 500}, {-5, -5, 500}, {200, 0, 300}, {800, 500, 0}, {50, 50, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(funcs->DamageOnShield(c.damage), c.left) << c.damage;
        EXPECT_EQ(funcs->CurrentShieldValue(), c.shield) << c.damage;
    }
    EXPECT_FALSE(funcs->IsShield());
    // 333 once; -200; then the spent shield goes (334) before its last absorption is told.
    const std::vector<EventRecorder::Entry> expected = {{ECoreEventType::EID_FIGHTER_ADD_SHIELD, ""},
                                                        {ECoreEventType::EID_SHIELD_ABSORT_HURT, "-200"},
                                                        {ECoreEventType::EID_FIGHTER_CLEAR_SHIELD, ""},
                                                        {ECoreEventType::EID_SHIELD_ABSORT_HURT, "-300"}};
    // The whole list is compared, so this also proves that the damages of 0, -5 and 50 raise no
    // event.
    EXPECT_EQ(events.Entries(), expected);
}

// The hit's damage of 10.2 reaches the shield as 11: 4 absorbed, 7 left.
TEST_F(FunctionMgrTest, ElevenOnAFourPointShield) {
    EventRecorder events;
    RecordShield(events);
    Add(Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 4.9f, 1.0f));
    EXPECT_EQ(funcs->CurrentShieldValue(), 4) << "the offer truncated";
    EXPECT_EQ(funcs->DamageOnShield(11), 7);
    EXPECT_FALSE(funcs->IsShield());
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_CLEAR_SHIELD), 1);
    // The last entry is the absorption, because the clear event comes before it. It tells the 4
    // points the shield had, not the 11 of the hit.
    EXPECT_EQ(events.Entries().back().note, "-4");
}

TEST_F(FunctionMgrTest, OnlyALargerOfferReplacesTheShield) {
    struct Case {
        const char* name;
        float first, second;
        int points, frames;
    };
    // The duration goes with the winning offer. A refused 300 leaves the 60 frames of the first
    // shield alone, while an accepted 500 brings its own 30 frames, even though that is shorter
    // than the 60 it replaces.
    const Case cases[] = {{"500 then 300", 500.0f, 300.0f, 500, 60}, {"300 then 500", 300.0f, 500.0f, 500, 30}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Clearing comes before the recorder is made, so the shield left by the previous case
        // cannot add to this case's events.
        funcs->ClearShield(false);
        EventRecorder events;
        RecordShield(events);
        Add(Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), c.first, 2.0f));
        Add(Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), c.second, 1.0f));
        EXPECT_EQ(funcs->CurrentShieldValue(), c.points);
        EXPECT_EQ(funcs->mShieldFrame, c.frames);
        // In the second case both offers take effect, yet one event is raised: replacing a
        // standing shield is not announced as a new one.
        EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_ADD_SHIELD), 1);
    }
    // From attributes: the bearer's attack x 50 %; the caster's form without a caster offers 0.
    funcs->ClearShield(false);
    auto fromAttack = Function(T(BFT::Shield_AbsortAttack_Change_Percent), 50.0f, 1.0f);
    fromAttack->fromAttr = {9};
    Add(fromAttack);
    // 200 x 50 x 0.01f widened is 99.99999776: the truncation gives 99, as the replay must.
    EXPECT_EQ(funcs->CurrentShieldValue(), 99);
    funcs->ClearShield(false);
    auto fromCaster = Function(T(BFT::Shield_AbsortAttack_Change_Percent_From_Caster), 50.0f, 1.0f);
    fromCaster->fromAttr = {9};
    // Called directly to pass a null caster. The offer of 0 raises no shield, and does not fall
    // back on the bearer's attack.
    funcs->AddFunctionEvent(900, fromCaster, nullptr, hit);
    EXPECT_FALSE(funcs->IsShield());
}

TEST_F(FunctionMgrTest, AShieldOfNoDurationGoesAtTheNextUpdate) {
    EventRecorder events;
    RecordShield(events);
    // A duration of 0 does not stop the shield from going up; it stands until an Update finds its
    // time over, and that removal is announced.
    Add(Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 10.0f, 0.0f));
    ASSERT_TRUE(funcs->IsShield());
    funcs->Update(1.0f / 30.0f);
    EXPECT_FALSE(funcs->IsShield());
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_CLEAR_SHIELD), 1);
}

TEST_F(FunctionMgrTest, RefusalsAndRefreshes) {
    // Refused: a type without a duration class, an immune bearer's Negative function, a cursed
    // bearer's Enhance one, a dead bearer.
    EXPECT_EQ(Add(Function(T(BFT::Summon_Monster), 1.0f)), nullptr);
    // Each state flag is put back after its check, so that every refusal here has a single cause.
    bearer->StateData().IsImmunity = true;
    EXPECT_EQ(Add(Function(T(BFT::Crit_Change_Value), 1.0f, 0.0f, BattleBuffType::Negative)), nullptr)
        << "instant ones too";
    bearer->StateData().IsImmunity = false;
    bearer->StateData().IsCurse = true;
    // No buff type is passed, so the offer has the helper's default of Enhance, which is what the
    // curse refuses.
    EXPECT_EQ(Add(Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 9.0f)), nullptr);
    EXPECT_FALSE(funcs->IsShield()) << "a cursed bearer refuses an Enhance shield";
    bearer->StateData().IsCurse = false;

    // A like function (type, buff type, group) refreshes the held one unless it is smaller.
    const auto first =
        std::dynamic_pointer_cast<DurationFunctionEvent>(Add(Function(T(BFT::Crit_Change_Value), 10.0f, 2.0f)));
    ASSERT_NE(first, nullptr);
    // Takes the function to frame 30 of its 60, so that 30 frames remain for the refreshes below
    // to be measured against.
    for (int i = 0; i < 30; ++i) {
        funcs->Update(1.0f / 30.0f);
    }
    // The value is decisive: 5 is below the held 10, so the much longer 9 s counts for nothing.
    // The held event is still what the call returns.
    const auto smaller = Function(T(BFT::Crit_Change_Value), 5.0f, 9.0f);
    EXPECT_EQ(Add(smaller, 901), first);
    EXPECT_NE(first->mData, smaller) << "a smaller value changes nothing";
    EXPECT_EQ(first->mFrame, 30);
    // An equal value is not smaller, so the data and buff id are taken over. Its 0.5 s is 15
    // frames, less than the 30 remaining, so the frame count stays as it was.
    const auto shorter = Function(T(BFT::Crit_Change_Value), 10.0f, 0.5f);
    EXPECT_EQ(Add(shorter, 902), first);
    EXPECT_EQ(first->mData, shorter);
    EXPECT_EQ(first->mBuffId, 902);
    EXPECT_EQ(first->mFrame, 30) << "a refresh never shortens what remains";
    // 3 s is 90 frames, more than the 30 remaining, so the count restarts at 0 with the new total.
    const auto longer = Function(T(BFT::Crit_Change_Value), 12.0f, 3.0f);
    Add(longer, 903);
    EXPECT_EQ(first->mTotalFrame, 90);
    EXPECT_EQ(first->mFrame, 0);
    // Four like offers leave one held function, and its value is the latest 12, not a sum of the
    // offers.
    EXPECT_EQ(funcs->FunEventList().size(), 1u);
    EXPECT_FLOAT_EQ(funcs->GetBuffValue(T(BFT::Crit_Change_Value)), 12.0f);

    // Kept for the end, since a bearer without life refuses what is offered to it.
    bearer->set_Life(0);
    EXPECT_EQ(Add(Function(T(BFT::Hit_Change_Value), 1.0f)), nullptr) << "a dead bearer";
}

TEST_F(FunctionMgrTest, InstantFunctionsAndValueSums) {
    Add(Function(T(BFT::Damage_Change_Percent), 10.0f, 1.0f));
    // A different group makes this a separate function and not a refresh, so the two values add
    // up: 10 + 15 = 25.
    auto other = Function(T(BFT::Damage_Change_Percent), 15.0f, 1.0f);
    other->mGroup = 2;
    Add(other);
    // No class for type 57 at once: a plain instant function until the next update.
    const auto instant = Add(Function(T(BFT::Damage_Change_Percent), 5.0f, 0.0f));
    ASSERT_NE(instant, nullptr);
    EXPECT_EQ(funcs->TickEventList().size(), 1u);
    // The waiting instant function counts in the sum as well: 10 + 15 + 5 = 30, until the update
    // drops it and 25 is left.
    EXPECT_FLOAT_EQ(funcs->GetBuffValue(T(BFT::Damage_Change_Percent)), 30.0f);
    EXPECT_TRUE(funcs->HaveBuffFunction(T(BFT::Damage_Change_Percent)));
    EXPECT_TRUE(funcs->HaveBuffType(static_cast<int>(BattleBuffType::Enhance)));
    funcs->Update(1.0f / 30.0f);
    EXPECT_TRUE(funcs->TickEventList().empty());
    EXPECT_FLOAT_EQ(funcs->GetBuffValue(T(BFT::Damage_Change_Percent)), 25.0f);

    // An instant function with a class runs at the hit's skill level, then leaves the list.
    auto skill = std::make_shared<BaseSkill>(0, 5, 1, 1, 0, 0, 0);
    skill->mSkillLv = 5;
    hit->Skill = skill;
    auto sp = Function(T(BFT::SP_Change_Value), 3.0f, 0.0f);
    EXPECT_NE(Add(sp), nullptr);
    // The level is written into the function's own data record, so a record offered again carries
    // the level of its last hit.
    EXPECT_EQ(sp->mSkillLv, 5);
    // Empty without an Update: a function with an instant class is run and taken off within the
    // call, unlike the plain one above.
    EXPECT_TRUE(funcs->TickEventList().empty());
    hit->Skill = nullptr;
    auto own = Function(T(BFT::SP_Change_Value), 3.0f, 0.0f);
    own->mSkillLv = 0;
    Add(own);
    EXPECT_EQ(own->mSkillLv, 1) << "without a skill, the record's level, at least 1";
}

TEST_F(FunctionMgrTest, CleanseDispelAndRemovals) {
    Add(Function(T(BFT::Hit_Change_Value), 1.0f, 5.0f, BattleBuffType::Negative));
    Add(Function(T(BFT::Dodge_Change_Value), 1.0f, 5.0f, BattleBuffType::Negative));
    Add(Function(T(BFT::Crit_Change_Value), 1.0f, 5.0f, BattleBuffType::Enhance));
    Add(Function(T(BFT::Shield_AbsortAttack_Fixed_Change_Value), 50.0f, 5.0f));
    EXPECT_EQ(funcs->NegativeFunCnt(), 2);
    // Both functions came in under buff id 900, so a count of 2 means that functions are counted,
    // not distinct buffs.
    EXPECT_EQ(bearer->NegativeBuffCnt(), 2);

    // Made after the shield went up, so the recorder would hear nothing but its removal.
    EventRecorder events;
    RecordShield(events);
    Add(Function(T(BFT::Clean), 0.0f, 0.0f, BattleBuffType::Special));
    EXPECT_EQ(funcs->NegativeFunCnt(), 0);
    // The Enhance function is what remains; the shield is not in this list.
    EXPECT_EQ(funcs->FunEventList().size(), 1u);
    // The clean stays for the step: a later negative instant is cleansed too.
    Add(Function(T(BFT::Fixed_Damage_Change_Value), 1.0f, 0.0f, BattleBuffType::Negative));
    EXPECT_EQ(funcs->NegativeFunCnt(), 0);

    Add(Function(T(BFT::Disperse), 0.0f, 0.0f, BattleBuffType::Special));
    EXPECT_TRUE(funcs->FunEventList().empty()) << "Enhance functions dispelled";
    EXPECT_FALSE(funcs->IsShield());
    EXPECT_EQ(events.Count(ECoreEventType::EID_FIGHTER_CLEAR_SHIELD), 0) << "a dispelled shield goes quietly";

    // Ends the step and with it the lingering clean, which would otherwise cleanse the Negative
    // functions added next.
    funcs->Update(1.0f / 30.0f);
    Add(Function(T(BFT::Sleep), 1.0f, 5.0f, BattleBuffType::Negative));
    // Same type, buff type and group as the one before, so it refreshes it. With the Sleep of
    // group 3 and the Hit function that makes three held functions.
    Add(Function(T(BFT::Sleep), 2.0f, 5.0f, BattleBuffType::Negative));
    auto other = Function(T(BFT::Sleep), 1.0f, 5.0f, BattleBuffType::Negative);
    other->mGroup = 3;
    Add(other);
    Add(Function(T(BFT::Hit_Change_Value), 1.0f, 5.0f, BattleBuffType::Negative));
    EXPECT_EQ(funcs->FunEventList().size(), 3u);
    // Removal by type ignores the group: both Sleep functions go and the Hit function stays.
    funcs->RemoveFunctionByFunType(T(BFT::Sleep));
    EXPECT_FALSE(funcs->HaveBuffFunction(T(BFT::Sleep)));
    EXPECT_EQ(funcs->FunEventList().size(), 1u);

    // A Hurt function that stops on hurt goes in the call that admitted it, with the others.
    auto stops = Function(T(BFT::Crit_Change_Value), 1.0f, 5.0f, BattleBuffType::Negative);
    stops->canHurtStop = true;
    Add(stops);
    auto hurt = Function(T(BFT::Ten_Change_Value), 1.0f, 5.0f, BattleBuffType::Hurt);
    hurt->canHurtStop = true;
    // The returned event is not null although the manager has already let it go, so a caller
    // cannot take the result as proof that the function is held.
    EXPECT_NE(Add(hurt), nullptr);
    EXPECT_FALSE(funcs->HaveBuffFunction(T(BFT::Ten_Change_Value)));
    EXPECT_FALSE(funcs->HaveBuffFunction(T(BFT::Crit_Change_Value)));
    // This one was never marked to stop on hurt, so it outlasts the hurt.
    EXPECT_TRUE(funcs->HaveBuffFunction(T(BFT::Hit_Change_Value)));
}

TEST_F(FunctionMgrTest, LifeStealSumsValuesAndTakesTheLargestCap) {
    // Starting at -1 shows that both outputs are overwritten with 0 even when the call returns
    // false.
    float val = -1.0f;
    int cap = -1;
    EXPECT_FALSE(funcs->GetSuckDamage(T(BFT::Hurt_Attack_SuckDamage), val, cap));
    EXPECT_EQ(val, 0.0f);
    EXPECT_EQ(cap, 0);
    auto a = Function(T(BFT::Hurt_Attack_SuckDamage), 10.0f, 5.0f);
    // The cap is read from this text. The "x" below is no number and adds no cap, but its value
    // still counts: 10 + 20 = 30, with a cap of 30.
    a->extendParam = "30";
    Add(a);
    auto b = Function(T(BFT::Hurt_Attack_SuckDamage), 20.0f, 5.0f);
    b->extendParam = "x";
    b->mGroup = 1;
    Add(b);
    EXPECT_TRUE(funcs->GetSuckDamage(T(BFT::Hurt_Attack_SuckDamage), val, cap));
    EXPECT_FLOAT_EQ(val, 30.0f);
    EXPECT_EQ(cap, 30);
    EXPECT_FALSE(funcs->GetSuckDamage(T(BFT::Hurt_MagicAttack_SuckDamage), val, cap));
    EXPECT_FALSE(funcs->GetSuckDamage(T(BFT::Damage_Change_Percent), val, cap)) << "only 153 and 154";
}

// An exit that removes other functions, clears the manager or destroys its bearer: every walk
// survives (shown under the asan preset).
class ReentrantEvent : public DurationFunctionEvent {
public:
    using DurationFunctionEvent::DurationFunctionEvent;
    // The base exit runs first, so the function's own ending is done before the callback can tear
    // anything down.
    void Exit(Fighter& fighter) override {
        DurationFunctionEvent::Exit(fighter);
        if (onExit) {
            // The callback may drop this event and its onExit member with it, so it is moved to a
            // local that lives until the call returns. Nothing after the call may touch a member.
            auto run = std::move(onExit);
            run(fighter);
        }
    }
    std::function<void(Fighter&)> onExit;
};

TEST_F(FunctionMgrTest, WalksSurviveExitsThatRemoveAndDestroy) {
    using Action = std::function<void(Fighter&, FighterBuffFunctionMgr&)>;
    // The trigger starts a walk over the held functions; the action runs inside it, from the exit
    // of the re-entrant function.
    struct Case {
        const char* name;
        Action action;
        Action trigger;
    };
    const Case cases[] = {
        {"removes the others", [](Fighter&, FighterBuffFunctionMgr& m) { m.RemoveFunctionByBuffType(2); },
         [](Fighter&, FighterBuffFunctionMgr& m) { m.RemoveFunctionByFunType(T(BFT::Hit_Change_Value)); }},
        {"clears", [](Fighter&, FighterBuffFunctionMgr& m) { m.Clear(); },
         [](Fighter&, FighterBuffFunctionMgr& m) { m.RemoveFunctionByBuffType(2); }},
        {"destroys the bearer", [](Fighter& f, FighterBuffFunctionMgr&) { f.Destroy(); },
         [](Fighter&, FighterBuffFunctionMgr& m) { m.RemoveFunctionByBuffType(2); }},
        {"destroys while all are cleared", [](Fighter& f, FighterBuffFunctionMgr&) { f.Destroy(); },
         [](Fighter&, FighterBuffFunctionMgr& m) { m.Clear(); }},
        {"destroys in the update", [](Fighter& f, FighterBuffFunctionMgr&) { f.Destroy(); },
         [](Fighter&, FighterBuffFunctionMgr& m) {
             // The functions last 0.5 s, or 15 frames, so 40 updates reach their expiry and then
             // go on against a bearer that has been destroyed.
             for (int i = 0; i < 40; ++i) {
                 m.Update(1.0f / 30.0f);
             }
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fighter for each case, because the action may destroy it.
        auto fighter = Sync(Actor(Kind::Hero, 10), 0);
        std::weak_ptr<FighterBuffFunctionMgr> weakFuncs = fighter->FuncMgr();
        auto mgrHere = fighter->FuncMgr();
        const Action action = c.action;
        // This manager's own copy of the shared table, with the re-entrant class for one type.
        auto table = std::make_shared<FunctionCreatorTable>(*FunctionCreatorTable::Shared());
        // The closure holds the manager weakly. The manager keeps this table and the events made
        // from it, so a strong pointer would form a cycle and neither would ever be freed.
        table->SetDuration(T(BFT::Hit_Change_Value),
                           [action, mgr = std::weak_ptr(mgrHere)](const std::shared_ptr<BuffFunctionData>& data) {
                               auto event = std::make_shared<ReentrantEvent>(data);
                               event->onExit = [action, mgr](Fighter& f) {
                                   if (const auto m = mgr.lock()) {
                                       action(f, *m);
                                   }
                               };
                               return event;
                           });
        // Must be set before the offers below, since the table is what decides the class of the
        // event made for each.
        mgrHere->creators = table;
        auto local = std::make_shared<SkillHitFighterInfo>(nullptr, fighter, 1, nullptr);
        // Three groups give three separate functions. With the re-entrant one added fourth and
        // another after it, the walk has entries on both sides of the one that changes the list.
        for (int i = 0; i < 3; ++i) {
            auto data = Function(T(BFT::Crit_Change_Value), 1.0f, 0.5f);
            data->mGroup = i;
            mgrHere->AddFunctionEvent(1, data, nullptr, local);
        }
        mgrHere->AddFunctionEvent(1, Function(T(BFT::Hit_Change_Value), 1.0f, 0.5f), nullptr, local);
        mgrHere->AddFunctionEvent(1, Function(T(BFT::Dodge_Change_Value), 1.0f, 0.5f), nullptr, local);
        // Gives up the test's own strong pointer, so that this local does not keep the manager
        // alive; the lock below holds it for the length of the trigger.
        mgrHere.reset();
        // The trigger runs through the manager the fighter held, which may be dropped meanwhile.
        if (auto m = weakFuncs.lock()) {
            c.trigger(*fighter, *m);
            EXPECT_FALSE(m->HaveBuffFunction(T(BFT::Hit_Change_Value)));
        }
    }
}

} // namespace
} // namespace rpg

namespace rpg {
namespace {

// A fighter that no shared owner holds (made on the stack) still takes and ends functions.
TEST_F(FunctionMgrTest, AFighterWithoutASharedOwner) {
    Fighter alone;
    alone.MaxLife = 10;
    // Life must be above 0, or the fighter would count as dead and refuse the functions.
    alone.set_Life(10);
    // Neither caster nor target is named in the hit, so the manager has to work from its own
    // fighter.
    auto local = std::make_shared<SkillHitFighterInfo>(nullptr, nullptr, 1, nullptr);
    ASSERT_NE(alone.FuncMgr()->AddFunctionEvent(1, Function(T(BFT::Crit_Change_Value), 2.0f), nullptr, local), nullptr);
    EXPECT_NE(alone.FuncMgr()->AddFunctionEvent(1, Function(T(BFT::SP_Change_Value), 2.0f, 0.0f), nullptr, local),
              nullptr);
    // The held value shows in the fighter's own attribute, so the function took effect and was not
    // merely listed.
    EXPECT_FLOAT_EQ(alone.Crit(), 2.0f);
    alone.FuncMgr()->Clear();
    EXPECT_TRUE(alone.FuncMgr()->FunEventList().empty());
}

} // namespace
} // namespace rpg
