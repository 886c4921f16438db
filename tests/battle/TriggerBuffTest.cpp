// Trigger buffs at run time: cooldowns in state frames, the fixed-time period, the draws they take
// from the battle's generator, the caster rules and the skill-bound triggers.
#include "battle/BattleMgr.h"
#include "fighter/Fighter.h"
#include "skills/TriggerBuffData.h"
#include "tests/fixtures/FixtureBattle.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using rpgtest::FixtureBattle;
using Kind = FixtureActor::Kind;

// OutputsTaken replays this same seed through its own std::mt19937, so a test that counts draws
// must start the battle with kSeed and no other value.
constexpr int kSeed = 20240101;

// Each test begins with a freshly started battle whose generator has given nothing yet, and with
// one hero, the holder, of id 1 on side 0. OutputsTaken uses up the generator, so a test that goes
// on to roll calls Start(kSeed) again first.
class TriggerBuffTest : public rpgtest::BattleTest {
protected:
    void SetUp() override {
        BattleTest::SetUp();
        battle = FixtureBattle::Create();
        battle->Start(kSeed, std::nullopt);
        // The buffs reach the generator through the BattleMgr singleton, not through a pointer of
        // their own; RatioAndDrawOfCanExcut empties this slot to show it.
        BattleMgr::Instance()->mBattle = battle;
        holder = battle->AddFighter(std::make_shared<FixtureActor>(Kind::Hero, 1, 1, "holder"), 0);
        log.Clear();
    }

    // How many outputs the battle's generator has given since Start; it then gives no more.
    int OutputsTaken() {
        // Takes the battle's next output and looks for its position in a fresh sequence of the
        // same seed. After one roll of two outputs the next is the third, so two reference values
        // go by before the match and the result is 2.
        std::mt19937 reference(kSeed);
        const std::uint32_t next = battle->_rand->NextOutput();
        for (int taken = 0; taken < 100000; ++taken) {
            // mt19937's result type may be wider than 32 bits, hence the cast before comparing.
            if (static_cast<std::uint32_t>(reference()) == next) {
                // The look itself used up an output, so later counts would be off by one; dropping
                // the generator forces a new Start.
                battle->_rand.reset();
                return taken;
            }
        }
        // No match in 100000 outputs: the generator was seeded otherwise or has run further than
        // that.
        return -1;
    }

    // Builds buff 3001 throughout, so tests that need a second id construct their data directly.
    // Caster rule 1, the default, accepts the holder itself, as the table in CasterRules shows.
    static std::shared_ptr<TriggerBuffData> Trigger(BuffTriggerType type, float ratio, float cd = 0.0f,
                                                    const char* extend = "", int caster = 1) {
        return std::make_shared<TriggerBuffData>(3001, ratio, cd, static_cast<int>(type), caster, extend, "");
    }

    std::shared_ptr<FixtureBattle> battle;
    std::shared_ptr<Fighter> holder;
};

TEST_F(TriggerBuffTest, CooldownCountsStateFramesFromTheLastTrigger) {
    const auto data = Trigger(BuffTriggerType::Trigger_Attack, 1.0f, 2.0f);
    // Two seconds become 60 state frames, 30 to the second.
    ASSERT_EQ(data->mCDFrame, 60);
    // With 60 frames of cooldown after frame 100, frame 159 is still refused and 160 is the first
    // one accepted.
    data->mLastTriggerFrame = 100;
    EXPECT_FALSE(data->CanTrigger(159));
    EXPECT_EQ(OutputsTaken(), 0); // the cooldown refuses without a draw
    battle->Start(kSeed, std::nullopt);
    EXPECT_TRUE(data->CanTrigger(160));
    EXPECT_EQ(OutputsTaken(), 2);

    // A trigger at state frame 0 leaves no cooldown: frame 0 counts as never.
    battle->Start(kSeed, std::nullopt);
    // The 12 is there to be overwritten: DoTrigger must store 0 and not keep the older frame.
    data->mLastTriggerFrame = 12;
    data->DoTrigger(*holder, 0);
    EXPECT_EQ(data->LastTriggerFrame(), 0);
    EXPECT_EQ(data->mTriggeredNum, 1);
    EXPECT_TRUE(data->CanTrigger(1));
    // Frame 40 is a real last trigger, so 41 lies inside the 60 frames, while frame 1 above passed
    // although it was just as close to frame 0.
    data->DoTrigger(*holder, 40);
    EXPECT_FALSE(data->CanTrigger(41));
    EXPECT_EQ(data->mTriggeredNum, 2);
    // The holder casts the buff by id at the trigger's level.
    EXPECT_EQ(log.Count(engine::LogType::Error, "buffId:3001"), 2);
}

TEST_F(TriggerBuffTest, RatioAndDrawOfCanExcut) {
    // A ratio of 0 never passes, 1 nearly always; each roll takes two outputs.
    EXPECT_FALSE(Trigger(BuffTriggerType::Trigger_Attack, 0.0f)->CanExcut());
    EXPECT_TRUE(Trigger(BuffTriggerType::Trigger_Attack, 1.0f)->CanExcut());
    // Two rolls of two outputs each; the failing ratio of 0 draws as much as the passing one,
    // which keeps the sequence independent of the ratio.
    EXPECT_EQ(OutputsTaken(), 4);
    // Without a battle there is nothing to draw from.
    BattleMgr::Instance()->mBattle.reset();
    EXPECT_FALSE(Trigger(BuffTriggerType::Trigger_Attack, 1.0f)->CanExcut());
}

TEST_F(TriggerBuffTest, FixedTimeRollsEveryPeriodPlusOneCalls) {
    // The extend text "2" is the period in seconds, 60 frames. Sixty calls count up and the 61st
    // rolls and starts the count again, so triggers fall on multiples of 61.
    const auto data = Trigger(BuffTriggerType::Trigger_FixedTime, 1.0f, 0.0f, "2");
    std::vector<int> triggeredAt;
    // 183 is 3 times 61, so the loop ends right on a trigger and the counter is back at zero;
    // three rolls took the 6 outputs.
    for (int call = 1; call <= 183; ++call) {
        const int before = data->mTriggeredNum;
        data->DoUpdateTrigger(*holder, call);
        if (data->mTriggeredNum != before) {
            triggeredAt.push_back(call);
        }
    }
    EXPECT_EQ(triggeredAt, (std::vector<int>{61, 122, 183}));
    EXPECT_EQ(data->mCurFrame, Fix64::Zero);
    EXPECT_EQ(OutputsTaken(), 6);

    // A period of 0 rolls at every call, a failed roll starts the count again too.
    battle->Start(kSeed, std::nullopt);
    // Ratio 0 makes each of the five rolls fail, yet each takes its two outputs, 10 in all.
    const auto every = Trigger(BuffTriggerType::Trigger_FixedTime, 0.0f, 0.0f, "0");
    for (int call = 0; call < 5; ++call) {
        every->DoUpdateTrigger(*holder, call);
    }
    EXPECT_EQ(every->mTriggeredNum, 0);
    EXPECT_EQ(OutputsTaken(), 10);
}

TEST_F(TriggerBuffTest, BeginFightingNeedsNoDraw) {
    // Ratio 0 and a 60 second cooldown would each stop a trigger of another type; this type must
    // pass both.
    const auto begin = Trigger(BuffTriggerType::Trigger_Begin_Fighting, 0.0f, 60.0f);
    const auto attack = Trigger(BuffTriggerType::Trigger_Attack, 0.0f);
    holder->AddTriggerBuffData(begin);
    // In the same list, but of another type: the zero draws below show that it is passed over
    // before any roll.
    holder->AddTriggerBuffData(attack);
    begin->mLastTriggerFrame = 5; // within its cooldown, which is not tested either
    // ProcessTriggerBuff takes no frame; it reads the field's state frame, and 9 must turn up as
    // the last trigger frame.
    battle->Field()->mCurrentStateFrame = 9;
    holder->ProcessTriggerBuff(holder, static_cast<int>(BuffTriggerType::Trigger_Begin_Fighting));
    EXPECT_EQ(begin->mTriggeredNum, 1);
    EXPECT_EQ(begin->LastTriggerFrame(), 9);
    EXPECT_EQ(OutputsTaken(), 0);
    battle->Start(kSeed, std::nullopt);
    holder->ProcessTriggerBuff(holder, static_cast<int>(BuffTriggerType::Trigger_Attack));
    EXPECT_EQ(attack->mTriggeredNum, 0);
    EXPECT_EQ(OutputsTaken(), 2);
}

TEST_F(TriggerBuffTest, TheFieldRunsFixedTimeTriggersEachFightingStep) {
    const auto data = Trigger(BuffTriggerType::Trigger_FixedTime, 1.0f, 0.0f, "1");
    holder->AddTriggerBuffData(data);
    const auto field = battle->Field();
    // A one second period rolls on the 31st call, so 40 steps would be enough to trigger if the
    // field ran its triggers outside fighting.
    for (int i = 0; i < 40; ++i) {
        battle->Update(1.0f / 30.0f);
    }
    EXPECT_EQ(data->mTriggeredNum, 0); // not fighting
    field->fighting = true;
    // Starting from 0 makes the state frame equal the step number. The trigger in step 62 records
    // 62, so the frame is advanced before the triggers run.
    field->mCurrentStateFrame = 0;
    for (int i = 0; i < 62; ++i) {
        battle->Update(1.0f / 30.0f);
    }
    EXPECT_EQ(data->mTriggeredNum, 2); // steps 31 and 62
    EXPECT_EQ(data->LastTriggerFrame(), 62);
}

TEST_F(TriggerBuffTest, CasterRules) {
    const auto friendFighter = battle->AddFighter(std::make_shared<FixtureActor>(Kind::Hero, 2), 0);
    const auto enemy = battle->AddFighter(std::make_shared<FixtureActor>(Kind::Npc, 3), 1);
    const auto pet = battle->AddFighter(std::make_shared<FixtureActor>(Kind::Pet, 4), 0);
    // 1 is the holder's id, which makes the holder the pet's host.
    pet->mOwnerId = 1;
    // Rule 2 compares the caster with the target selected here.
    holder->set_SelectTarget(enemy);
    // self holds the buff, caster is the fighter checked against its rule, and what names the row
    // in a failure.
    struct Case {
        const char* what;
        Fighter* self;
        int rule;
        Fighter* caster;
        bool accepted;
    };
    // Rules 1 to 5 accept the holder, its selected target, its friends, its enemies and a pet's
    // owner. A null caster and a rule number outside these are refused.
    const Case cases[] = {
        {"self", holder.get(), 1, holder.get(), true},
        {"self, another", holder.get(), 1, friendFighter.get(), false},
        {"target", holder.get(), 2, enemy.get(), true},
        {"target, another", holder.get(), 2, friendFighter.get(), false},
        {"friends", holder.get(), 3, friendFighter.get(), true},
        {"friends, an enemy", holder.get(), 3, enemy.get(), false},
        {"enemies", holder.get(), 4, enemy.get(), true},
        {"enemies, a friend", holder.get(), 4, holder.get(), false},
        {"host", pet.get(), 5, holder.get(), true},
        {"host, not the owner", pet.get(), 5, friendFighter.get(), false},
        {"host, not a pet", friendFighter.get(), 5, holder.get(), false},
        {"no caster", holder.get(), 1, nullptr, false},
        {"unknown rule", holder.get(), 9, holder.get(), false},
    };
    for (const Case& c : cases) {
        const auto data = Trigger(BuffTriggerType::Trigger_Attack, 1.0f, 0.0f, "", c.rule);
        EXPECT_EQ(c.self->CheckPassiveBuffCaster(*data, c.caster), c.accepted) << c.what;
    }
}

TEST_F(TriggerBuffTest, ListsAndNoFieldNoTrigger) {
    holder->AddTriggerBuffData(Trigger(BuffTriggerType::Trigger_Attack, 1.0f));
    holder->AddTriggerBuffData(std::make_shared<TriggerBuffData>(3002, 1.0f, 0.0f, 1, 1, "", ""));
    holder->AddTriggerBuffData(Trigger(BuffTriggerType::Trigger_Hit, 1.0f));
    // Removal goes by id and takes both entries of 3001, the first and the last, leaving the one
    // between them.
    holder->RemoveTriggerBuffData(3001);
    ASSERT_TRUE(holder->TriggerBuffs().has_value());
    EXPECT_EQ(holder->TriggerBuffs()->size(), 1u);
    EXPECT_EQ(holder->TriggerBuffs()->front()->BuffId(), 3002);

    // Without the battle's field nothing is offered, and no buff is cast outside a field.
    battle->SetBattleField(nullptr);
    // Type 1 is the type 3002 was built with, so the count stays 0 because the field is gone and
    // not because the types differ.
    holder->ProcessTriggerBuff(holder, 1);
    EXPECT_EQ(holder->TriggerBuffs()->front()->mTriggeredNum, 0);
    // This fighter was not added to any battle; casting gives null quietly, without the error that
    // DoTrigger's cast logs in the cooldown test.
    const auto loose = std::make_shared<Fighter>();
    EXPECT_EQ(loose->CastBuff(nullptr, 3001), nullptr);
    EXPECT_EQ(log.Count(engine::LogType::Error, "buffId:"), 0);
    // Clearing drops the optional itself instead of leaving an empty list.
    holder->ClearTriggerBuff();
    EXPECT_FALSE(holder->TriggerBuffs().has_value());
}

} // namespace
} // namespace rpg
