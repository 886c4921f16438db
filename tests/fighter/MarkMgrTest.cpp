// Marks on a fighter: layers up to the maximum, the countdown and its restart, removal of
// layers, and the function values that grow with the layers.
#include "tests/fighter/BattleAttrTest.h"

#include "skills/Mark.h"

namespace rpg {
namespace {

using Kind = rpgtest::FixtureActor::Kind;

// Checks the marks of one hero through the manager its state data holds. SetUp() writes two rows
// of mark data before Load(), then keeps the fighter and its MarkMgr for the tests. Steps() drives
// the countdown with updates of 1/30 s, so a test can say exactly in which update a mark ends. The
// value tests read the same sums through the manager and through the fighter.
class MarkMgrTest : public rpgtest::BattleAttrTest {
protected:
    void SetUp() override {
        BattleAttrTest::SetUp();
        // Row 1 lasts 0.1 s, which is 3 updates of 1/30 s. It has two pairs of type 57 but one
        // increment, 5; row 2 has no increments.
        Table("MarkCfg", "id,MaxLayer,Duration,FunList,FunIncList\n"
                         "1,2,0.1,57:10;57:4;60:1,57:5\n"
                         "2,5,1,60:3,\n");
        Load();
        fighter = Sync(Actor(Kind::Hero), 0);
        marks = fighter->StateData().MMarkMgr();
    }

    void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            marks->Update(1.0f / 30.0f);
        }
    }

    std::shared_ptr<Fighter> fighter;
    std::shared_ptr<MarkMgr> marks;
};

TEST_F(MarkMgrTest, LayersCountdownAndRemoval) {
    const std::shared_ptr<Mark> mark = marks->AddMark(1, 3);
    EXPECT_EQ(mark->Layer(), 2) << "capped at MaxLayer";
    EXPECT_EQ(mark->mTotalFrame, 3);
    Steps(2);
    EXPECT_EQ(mark->mLeftFrame, 1);
    EXPECT_EQ(marks->AddMark(1, 1), mark) << "one mark per id";
    EXPECT_EQ(mark->mLeftFrame, 3) << "added layers restart the countdown";
    Steps(3);
    EXPECT_FALSE(marks->HasMark(1)) << "stopped and removed in the third update";
    EXPECT_EQ(marks->GetMark(1), nullptr);

    marks->AddMark(2, 2);
    // Takes 5 layers where 2 are held: the count ends at 0, not at -3.
    marks->ClearMark(2, 5);
    EXPECT_FALSE(marks->HasNLayerMark(2, 1));
    ASSERT_NE(marks->GetMark(2), nullptr) << "stays with 0 layers until the next update";
    EXPECT_EQ(marks->GetMark(2)->Layer(), 0);
    Steps(1);
    EXPECT_EQ(marks->GetMark(2), nullptr);
    marks->ClearMark(9, 1); // none: nothing
}

TEST_F(MarkMgrTest, ValuesGrowWithLayers) {
    marks->AddMark(1, 1);
    // Two pairs of type 57 add up, each with the increment per extra layer.
    EXPECT_FLOAT_EQ(marks->GetFunValue(57), 14.0f);
    EXPECT_FLOAT_EQ(marks->GetFunPercent(57), 0.14f);
    marks->AddMark(1, 1);
    // (10 + 5) + (4 + 5) = 24: the increment goes to both pairs. Added once to their sum it would
    // give 19.
    EXPECT_FLOAT_EQ(marks->GetFunValue(57), 24.0f);
    EXPECT_FLOAT_EQ(marks->GetFunPercent(57), 0.24f);
    EXPECT_FLOAT_EQ(marks->GetFunValue(60), 1.0f) << "no increment: the same at every layer";
    marks->AddMark(2, 4);
    // Mark 1 gives 1 and mark 2 gives 3; its 4 layers do not multiply the 3.
    EXPECT_FLOAT_EQ(marks->GetFunValue(60), 4.0f) << "the marks add up";
    EXPECT_FLOAT_EQ(fighter->GetMarkFunVal(60), 4.0f);
    EXPECT_FLOAT_EQ(fighter->GetBuffFunctionValue(60), 4.0f);
    EXPECT_EQ(marks->GetFunValue(99), 0.0f);
}

} // namespace
} // namespace rpg
