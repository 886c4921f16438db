// What Lua sees of the battle base: BattleEndCondition, BattleMode, BattleSubMode, GameMgr.RandSeed.
#include "app/GameMgr.h"
#include "battle/BattleEndCondition.h"
#include "tests/fixtures/LuaScriptTest.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

// Runs Lua snippets against the bound battle types and checks that values cross in both
// directions: built in Lua and read in C++, or set in C++ and read in Lua. The root seed is a
// static, so TearDown puts 100000 back; without it the 99 written by the last test would still be
// there for a later one that expects the starting value.
class BattleLuaTest : public rpgtest::LuaScriptTest {
protected:
    void TearDown() override {
        GameMgr::RandSeed = 100000;
        LuaScriptTest::TearDown();
    }
};

TEST_F(BattleLuaTest, EndConditionsByZeroTwoOrFourArguments) {
    // With two arguments the second is the result type, not the end value: boss dead and normal
    // give 5, 0, 1 and false.
    EXPECT_TRUE(Check(R"(
        local none = BattleEndCondition.New()
        local two = BattleEndCondition.New(Constants.EndBattle_By_BossDead, Constants.ResultType_Normal)
        local four = BattleEndCondition.New(3, 500, 2, true)
        return none.endType == 0 and none.endVal == 0 and none.resultType == 0 and none.win == false
           and two.endType == 5 and two.endVal == 0 and two.resultType == 1 and two.win == false
           and four.endType == 3 and four.endVal == 500 and four.resultType == 2 and four.win == true)"));
    const auto back = state.DoString<BattleEndCondition>(R"(
        local c = BattleEndCondition.New()
        c.endType = 2; c.endVal = 7; c.resultType = 2; c.win = true
        return c)");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), BattleEndCondition(2, 7, 2, true));
    // Three arguments fit no constructor, so the snippet ends in a Lua error.
    EXPECT_FALSE(state.DoString<bool>("return BattleEndCondition.New(1, 2, 3) ~= nil").ok());
}

TEST_F(BattleLuaTest, ModesByNameAndFromIntegers) {
    EXPECT_TRUE(Check(R"(
        return BattleMode.None == 0 and BattleMode.Normal == 1 and BattleMode.Versus == 2
           and BattleMode.Boss == 3 and BattleMode.Time == 4
           and BattleSubMode.WorldBoss == 1 and BattleSubMode.ClimbingTower == 5
           and BattleSubMode.PvPClimbinglower == 11 and BattleSubMode.VaruvadIzurEx == 13
           and BattleMode.IntToEnum(4) == BattleMode.Time
           and BattleSubMode.IntToEnum(9) == BattleSubMode.GvG)"));
}

TEST_F(BattleLuaTest, TheRootSeedReadAndWritten) {
    EXPECT_TRUE(Check("return GameMgr.RandSeed == 100000"));
    GameMgr::RandSeed = 4321;
    EXPECT_TRUE(Check("return GameMgr.RandSeed == 4321"));
    ASSERT_TRUE(Check("GameMgr.RandSeed = 99; return true"));
    EXPECT_EQ(GameMgr::RandSeed, 99);
}

} // namespace
} // namespace rpg
