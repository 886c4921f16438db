/*
 * Checks that HasLevel looks up first × 10000 + second as an id in LevelCfg, and finds nothing
 * until the tables are delivered.
 */
#include "foundation/ConfigUtil.h"
#include "tests/fixtures/ConfigContent.h"

namespace {

using rpg::ConfigMgr;
using rpg::ConfigUtil;

class ConfigUtilTest : public rpgtest::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        content.Xml("BattleFormulaParamCfg", "<Params/>");
        // The negative id is the wrapped one: 214749 × 10000 - 2 = 2147489998, and less 2^32 that
        // is -2147477298.
        content.Table("LevelCfg", "levels\nid,name\n10003,Forest 3\n-2147477298,Wrapped\n");
    }
};

TEST_F(ConfigUtilTest, LevelsAreRowsOfTheLevelTable) {
    content.deferred = true;
    EXPECT_FALSE(ConfigUtil::HasLevel(1, 3)) << "nothing before the tables are loaded";
    content.DeliverAll();
    ASSERT_TRUE(ConfigMgr::InitFinished());
    EXPECT_TRUE(ConfigUtil::HasLevel(1, 3));
    EXPECT_FALSE(ConfigUtil::HasLevel(1, 4));
    EXPECT_FALSE(ConfigUtil::HasLevel(0, 10003 + 1));
    // 214749 × 10000 passes 2^31: the id wraps as 32-bit arithmetic does.
    EXPECT_TRUE(ConfigUtil::HasLevel(214749, -2));
}

} // namespace
