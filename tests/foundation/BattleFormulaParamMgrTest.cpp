/*
 * Checks how BattleFormulaParamMgr reads its XML text: ids below 10000 become float coefficients,
 * ids from 10000 on become whole function points, and an id without a usable value reads as 0.
 * Each test puts the text into the content first and then creates ConfigMgr and
 * BattleFormulaParamMgr, in that order. To read another text, both instances have to be destroyed.
 */
#include "foundation/BattleFormulaParamMgr.h"

#include "foundation/ConfigMgr.h"
#include "foundation/DebugHelper.h"
#include "tests/fixtures/FoundationTest.h"
#include "tests/foundation/ConfigContent.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

class BattleFormulaParamMgrTest : public rpgtest::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        content.Table("GlobalCfg", "global values\nid,IVal,FVal,SVal\n12,350,,\n");
    }

    BattleFormulaParamMgr& Load(std::string xml) {
        content.Xml("BattleFormulaParamCfg", std::move(xml));
        (void)ConfigMgr::Instance();
        return BattleFormulaParamMgr::Instance();
    }
};

TEST_F(BattleFormulaParamMgrTest, CoefficientsBelowTenThousandAndTruncatedFunctionPointsFromIt) {
    const BattleFormulaParamMgr& params = Load(R"(<?xml version="1.0" encoding="utf-8"?>
<Params>
  <!-- coefficients -->
  <Param id="1" value="1.25"/>
  <Param id="5" value="0.5"/>
  <Other id="5" value="9"/>
  <Param id="9999" value="3"/>
  <Param id="-4" value="2"/>
  <Param id="0" value="8"/>
  <Param value="6"/>
  <Param id="abc" value="6"/>
  <Param id="7" value="x"/>
  <Point id="10000" value="7.9"/>
  <Point id="10001" value="-7.9"/>
  <Point id="10001" value="4"/>
</Params>)");
    struct Case {
        int id;
        float param;
        int point;
    };
    // The first value of an id stays: 5 keeps 0.5 and 10001 keeps -7. The cut is toward zero, so
    // -7.9 gives -7 and not -8. Id -4 is kept, while id 0 reads 0 although the text gives it 8.
    const Case cases[] = {
        {1, 1.25f, 0}, {5, 0.5f, 0},     {9999, 3.0f, 0},   {-4, 2.0f, 0}, {0, 0.0f, 0},
        {7, 0.0f, 0},  {10000, 0.0f, 7}, {10001, 0.0f, -7}, {42, 0.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(params.GetParam(c.id), c.param);
        EXPECT_EQ(params.GetFunPoint(c.id), c.point);
    }
    // Ids 10000 and 10001; the repeated 10001 adds no entry.
    EXPECT_EQ(params.FunPointBuffs().size(), 2u);
    // Entries with a missing or unreadable id or value are passed over without a log line.
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(BattleFormulaParamMgrTest, ABadDocumentIsAnErrorAndLeavesEveryReadAtZero) {
    struct Case {
        const char* name;
        const char* xml; // null: no such text
        const char* error;
    };
    // Both bad texts hold the value 2 for id 1, so reading 0 below shows that nothing was taken
    // from them.
    const Case cases[] = {
        {"missing", nullptr, "BattleFormulaParamCfg 不存在"},
        {"malformed", "<Params><Param id=\"1\" value=\"2\"></Params>", "BattleFormulaParamCfg:"},
        {"wrong root", "<Settings><Param id=\"1\" value=\"2\"/></Settings>", "root element is not Params"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Otherwise an error logged by an earlier case could satisfy the check.
        log.Clear();
        content.folders.clear();
        // Clearing the folders also dropped the table from SetUp(), so it is added again.
        content.Table("GlobalCfg", "global values\nid,IVal,FVal,SVal\n12,350,,\n");
        // For the missing case the text goes under another name, so the lookup finds none.
        content.Xml(c.xml ? "BattleFormulaParamCfg" : "SomethingElse", c.xml ? c.xml : "<Params/>");
        (void)ConfigMgr::Instance();
        const BattleFormulaParamMgr& params = BattleFormulaParamMgr::Instance();
        EXPECT_TRUE(log.Has(engine::LogType::Error, c.error));
        EXPECT_EQ(params.GetParam(1), 0.0f);
        EXPECT_TRUE(params.FunPointBuffs().empty());
        // Without this the next case would get the instances that have already read this text.
        BattleFormulaParamMgr::DestroyInstance();
        ConfigMgr::DestroyInstance();
    }
}

} // namespace
} // namespace rpg
