// A running buff's hit bookkeeping: the fighter credited as caster, the hit count it reports and
// the damage so far per hit target.
#include "tests/skills/HitTest.h"

#include "skills/BattleBuff.h"
#include "skills/BuffData.h"

#include <memory>

namespace rpg {
namespace {

using Kind = rpgtest::FixtureActor::Kind;

class BattleBuffHitTest : public rpgtest::HitTest {
protected:
    void SetUp() override {
        HitTest::SetUp();
        LoadHits();
        Pair();
        // Made anew for each test, because the count below is written over by hand. A buff takes
        // multiHurtCnt as its totalHurtCnt when it is built.
        data = std::make_shared<BuffData>(3001, 0, 0, 0, 0);
        data->multiHurtCnt = 3;
    }

    std::shared_ptr<BuffData> data;
};

TEST_F(BattleBuffHitTest, TheSourceIsSetOnceAndAGoneOneReadsAsTheOwner) {
    BattleBuff buff(data, *caster, nullptr);
    EXPECT_EQ(buff.totalHurtCnt, 3) << "the timeline's hit and bullet events";
    EXPECT_EQ(buff.SourceFighter(), nullptr);
    EXPECT_EQ(buff.GetSourceFighter(), caster) << "no source: the owner";

    // The test keeps its own pointer, so the source lives until the reset further down.
    auto source = Sync(Actor(Kind::Hero, 3), 0);
    buff.SetSourceFighter(source);
    buff.SetSourceFighter(target);
    EXPECT_EQ(buff.GetSourceFighter(), source) << "the first source stays";

    // Both the manager and the test let go of the fighter, since the buff's own link does not keep
    // it alive. From then on SourceFighter gives null and GetSourceFighter falls back on the
    // owner.
    battle->FighterMgr->Dispose();
    source.reset();
    EXPECT_EQ(buff.SourceFighter(), nullptr);
    EXPECT_EQ(buff.GetSourceFighter(), caster) << "a source that is gone reads as none";
    buff.SetSourceFighter(target);
    EXPECT_EQ(buff.SourceFighter(), nullptr) << "a source was set: a later one is not taken";
}

TEST_F(BattleBuffHitTest, DamageSoFarPerTargetIndex) {
    BattleBuff buff(data, *caster, nullptr);
    EXPECT_EQ(buff.GetTotalDamageByHitFighterIndex(1), 0);
    EXPECT_EQ(buff.mDicTotalDamage.count(1), 1u) << "a read makes the entry";
    buff.AddTotalDamageByHitFighterIndex(1, 75);
    buff.AddTotalDamageByHitFighterIndex(1, 30);
    // The largest 32-bit value plus 1 becomes the smallest. Clamping or widening the sum would
    // part from the peers' totals. Index 1 keeps its own sum, 75 + 30 = 105.
    buff.AddTotalDamageByHitFighterIndex(0, 2147483647);
    buff.AddTotalDamageByHitFighterIndex(0, 1);
    EXPECT_EQ(buff.GetTotalDamageByHitFighterIndex(1), 105);
    EXPECT_EQ(buff.GetTotalDamageByHitFighterIndex(0), -2147483647 - 1) << "the sum wraps as the peers' does";
    buff.Stop();
    EXPECT_TRUE(buff.mDicTotalDamage.empty()) << "stopping clears the damage map";
}

} // namespace
} // namespace rpg
