// A fighter's per-step managers (buffs, functions, marks): they count their entries down only in
// fighting steps, end each when its time is out, and empty themselves at the fighting's end
// (the buffs and functions) and when the fighter leaves the field or is destroyed.
#include "tests/fighter/FighterTest.h"

#include "skills/BattleBuff.h"
#include "skills/BuffFunctionData.h"
#include "skills/FighterBuffFunctionMgr.h"
#include "skills/FighterBuffManager.h"
#include "skills/FunctionEvent.h"
#include "skills/Mark.h"
#include "skills/MarkMgr.h"

#include <gtest/gtest.h>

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

} // namespace
} // namespace rpg
