// A fighter's per-step managers (buffs, functions, marks): they count their entries down only in
// fighting steps, end each when its time is out, and empty themselves at the fighting's end
// (the buffs and functions) and when the fighter leaves the field or is destroyed.
#include "tests/fighter/FighterTest.h"

#include "skills/BaseSkill.h"
#include "skills/BattleBuff.h"
#include "skills/BuffData.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FunctionEvent.h"
#include "skills/Mark.h"
#include "skills/MarkMgr.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <vector>

namespace rpg {
namespace {

using rpgtest::FixtureActor;
using Kind = FixtureActor::Kind;

class FighterBuffManagerTest : public rpgtest::FighterTest {
protected:
    // A buff, a function and a started mark, each with frames to run.
    void GiveEach(Fighter& fighter, int frames) {
        buff = std::make_shared<BattleBuff>(nullptr, fighter, nullptr);
        buff->AddTotalFrame(frames);
        fighter.BuffMgr()->mBuffList.push_back(buff);
        function = std::make_shared<DurationFunctionEvent>(
            std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, ""));
        function->mTotalFrame = frames;
        fighter.FuncMgr()->mFunEventList.push_back(function);
        mark = std::make_shared<Mark>(1);
        mark->bStarted = true;
        mark->mLeftFrame = frames;
        fighter.StateData().MMarkMgr()->mMarkList.push_back(mark);
    }
    static std::size_t Counts(Fighter& fighter) {
        return fighter.BuffMgr()->mBuffList.size() + fighter.FuncMgr()->FunEventList().size() +
               fighter.StateData().MMarkMgr()->GetMarkList().size();
    }

    std::shared_ptr<BattleBuff> buff;
    std::shared_ptr<DurationFunctionEvent> function;
    std::shared_ptr<Mark> mark;
};

TEST_F(FighterBuffManagerTest, EntriesRunOutInFightingStepsOnly) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    GiveEach(*fighter, 3);
    Step(5);
    EXPECT_EQ(Counts(*fighter), 3u) << "outside fighting nothing counts";
    EXPECT_EQ(buff->Frame(), 0);

    field->fighting = true;
    struct Row {
        bool buff, function, mark; // still listed after the fighting step
    };
    // Of 3 frames each: a mark ends when its count reaches 0 and a function when its frames
    // are used, in the third step; a buff stops once its frame count has passed its total,
    // in the fifth, and leaves its list in that step.
    const Row rows[] = {{true, true, true},   {true, true, true},    {true, false, false},
                        {true, false, false}, {false, false, false}, {false, false, false}};
    int step = 0;
    for (const Row& row : rows) {
        Step();
        ++step;
        EXPECT_EQ(!fighter->BuffMgr()->mBuffList.empty(), row.buff) << step;
        EXPECT_EQ(buff->HasBeenStop(), !row.buff) << step;
        EXPECT_EQ(!fighter->FuncMgr()->FunEventList().empty(), row.function) << step;
        EXPECT_EQ(!fighter->StateData().MMarkMgr()->GetMarkList().empty(), row.mark) << step;
        EXPECT_EQ(mark->Stopped(), !row.mark) << step;
    }
}

TEST_F(FighterBuffManagerTest, TheFightingsEndTheFieldsExitAndTheTeardown) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    field->fighting = true;
    Step();
    GiveEach(*fighter, 50);
    Step(2);
    ASSERT_EQ(Counts(*fighter), 3u);
    field->fighting = false;
    fighter->OnFightingEnd();
    EXPECT_TRUE(buff->HasBeenStop());
    EXPECT_TRUE(fighter->FuncMgr()->FunEventList().empty());
    EXPECT_FALSE(mark->Stopped()) << "the fighting's end leaves the marks";

    // Leaving the field clears the state data, marks included.
    field->RemoveFighter(fighter);
    EXPECT_TRUE(mark->Stopped());
    EXPECT_TRUE(fighter->StateData().MMarkMgr()->GetMarkList().empty());

    // Disposed with the fighter; a second teardown finds nothing to do.
    GiveEach(*fighter, 50);
    fighter->Destroy();
    EXPECT_TRUE(buff->HasBeenStop());
    EXPECT_TRUE(mark->Stopped());
    fighter->Destroy();
}

// A running buff's length: the timeline's frames times max(1 - attack speed, 0.3) and then times
// max(1 - skill attack speed, 0.3), in fixed point (0.3 is raw 1228, slightly below), truncated.
TEST_F(FighterBuffManagerTest, TheLengthFollowsBothAttackSpeeds) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    const auto data = std::make_shared<BuffData>(10021, 2, 0, 0, 0);
    ASSERT_EQ(data->totalFrame, 30);
    struct Case {
        float agi;        // attack speed AGI x 1 % (the sample's coefficient 29 is 1, DEX's 0.5)
        float skillSpeed; // percent of the skill attack-speed functions
        int total;
    };
    const Case cases[] = {{0, 0, 30},  {50, 0, 15}, {70, 0, 9},  {80, 0, 8}, {95, 0, 8},
                          {0, 50, 15}, {0, 80, 8},  {50, 50, 7}, {80, 80, 2}};
    for (const Case& c : cases) {
        fighter->mActorBattleAttr.AGI = c.agi;
        fighter->mActorBattleAttr.DEX = 0.0f;
        fighter->FuncMgr()->mFunEventList.clear();
        if (c.skillSpeed != 0.0f) {
            auto record = std::make_shared<BuffFunctionData>(0, c.skillSpeed, 0.0f, 5.0f, 0.0f,
                                                             std::vector<std::int32_t>{}, 0.0f, "");
            record->functionType = 66;
            record->mVal = c.skillSpeed;
            fighter->FuncMgr()->mFunEventList.push_back(std::make_shared<DurationFunctionEvent>(record));
        }
        const BattleBuff buff(data, *fighter, nullptr);
        EXPECT_EQ(buff.TotalFrame(), c.total) << c.agi << " " << c.skillSpeed;
    }
    // The skill's level goes into the data; its sing time into frames in fixed point.
    fighter->FuncMgr()->mFunEventList.clear();
    fighter->mActorBattleAttr.AGI = 0.0f;
    auto skill = std::make_shared<BaseSkill>(1004, 3, 1, 2, 0, 0, 0);
    skill->SingTotalTime = 1.5f;
    const BattleBuff sung(data, *fighter, skill);
    EXPECT_EQ(sung.mSingTotalFrame, 45);
    EXPECT_EQ(sung.skillLv, 3);
    EXPECT_EQ(data->BuffLevel(), 3);
    data->SetLevel(2);
    const BattleBuff unskilled(data, *fighter, nullptr);
    EXPECT_EQ(unskilled.skillLv, 2);
    EXPECT_EQ(unskilled.mSingTotalFrame, 0);
}

// What stops a running buff in its step: its end, a break, or a silence of an auto skill's buff
// before its delayed hurt; the first three steps are protected.
TEST_F(FighterBuffManagerTest, WhatStopsABuffInItsStep) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    const auto data = std::make_shared<BuffData>(10021, 2, 0, 0, 0);
    const auto autoSkill = std::make_shared<BaseSkill>(1002, 1, 1, 2, 0, 0, 0);
    const auto normal = std::make_shared<BaseSkill>(1001, 1, 0, 2, 0, 0, 0);
    struct Case {
        const char* what;
        std::shared_ptr<BaseSkill> skill;
        bool silence, broken, delayHurt;
        int stoppedAt; // the frame count when it stopped
    };
    const Case cases[] = {
        {"runs to its end", autoSkill, false, false, false, 31},
        {"an auto skill's, silenced", autoSkill, true, false, false, 3},
        {"silenced after its delayed hurt began", autoSkill, true, false, true, 31},
        {"a normal attack's, silenced", normal, true, false, false, 31},
        {"without a skill, silenced", nullptr, true, false, false, 31},
        {"broken", nullptr, false, true, false, 3},
    };
    for (const Case& c : cases) {
        fighter->FuncMgr()->mFunEventList.clear();
        auto hold = [&](bool forbidSkill, int functionType) {
            auto record =
                std::make_shared<BuffFunctionData>(0, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, "");
            record->forbidSkill = forbidSkill;
            record->functionType = functionType;
            fighter->FuncMgr()->mFunEventList.push_back(std::make_shared<DurationFunctionEvent>(record));
        };
        if (c.silence) {
            hold(true, 0);
        }
        if (c.broken) {
            hold(false, 37);
        }
        BattleBuff buff(data, *fighter, c.skill);
        buff.Start();
        buff.mExecuteDelayHurt = c.delayHurt;
        int updates = 0;
        while (!buff.HasBeenStop() && updates < 100) {
            buff.Update(1.0f / 30.0f);
            ++updates;
        }
        EXPECT_EQ(buff.Frame(), c.stoppedAt) << c.what;
        EXPECT_EQ(updates, c.stoppedAt + 1) << c.what;
    }
}

// A stop runs once: the buff's functions go along when its data says so, and so do the owner's
// function points of that buff.
TEST_F(FighterBuffManagerTest, AStopTakesFunctionsAndPointsAlongOnce) {
    const auto fighter = Spawn(Actor(Kind::Npc, 1), 1);
    const auto burning = std::make_shared<BuffData>(10041, 2, 0, 0, 0);
    ASSERT_TRUE(burning->removeFunAfterStop);
    ASSERT_EQ(burning->BuffFunList().size(), 1u);
    const auto plain = std::make_shared<BuffData>(10021, 2, 0, 0, 0);
    ASSERT_FALSE(plain->removeFunAfterStop);
    auto& functions = fighter->FuncMgr()->mFunEventList;
    const auto own = std::make_shared<DurationFunctionEvent>(burning->BuffFunList().front());
    const auto other = std::make_shared<DurationFunctionEvent>(
        std::make_shared<BuffFunctionData>(4701, 1.0f, 0.0f, 5.0f, 0.0f, std::vector<std::int32_t>{}, 0.0f, ""));
    for (const auto& data : {plain, burning}) {
        functions = {own, other};
        fighter->mFunPointBuffs = {{data->buffID, 2}, {9, 1}};
        BattleBuff buff(data, *fighter, nullptr);
        buff.changeSpeed = true;
        fighter->StateData().SetAnimSpeed(0.5f);
        buff.Stop();
        EXPECT_TRUE(buff.HasBeenStop());
        EXPECT_EQ(functions.size(), data == burning ? 1u : 2u) << data->buffID;
        EXPECT_EQ(functions.back(), other);
        EXPECT_EQ(fighter->mFunPointBuffs, (std::map<int, int>{{9, 1}})) << data->buffID;
        EXPECT_EQ(fighter->StateData().AnimSpeed(), 1.0f);
        // Once: a second stop does nothing.
        fighter->mFunPointBuffs[data->buffID] = 5;
        buff.Stop();
        EXPECT_EQ(fighter->GetFunctionPoint(data->buffID), 5);
    }
}

} // namespace
} // namespace rpg
