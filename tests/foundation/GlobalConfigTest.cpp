/*
 * Checks how GlobalConfig turns rows of the GlobalCfg table into int, float and text values looked
 * up by id. The tests put CSV text into the fixture's content, let ConfigMgr load it and then read
 * through the GlobalConfig singleton or an object made in Lua. Order matters: the singleton reads
 * the table when it is created, so ConfigMgr must have finished loading before that.
 */
#include "foundation/GlobalConfig.h"

#include "foundation/ConfigMgr.h"
#include "foundation/Constants.h"
#include "foundation/DebugHelper.h"
#include "tests/fixtures/ConfigContent.h"
#include "tests/fixtures/LuaState.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace rpg {
namespace {

class GlobalConfigTest : public rpgtest::ConfigTest {
protected:
    void SetUp() override {
        ConfigTest::SetUp();
        content.Xml("BattleFormulaParamCfg", "<Params/>");
    }

    void Load(std::string rows) {
        content.Table("GlobalCfg", "global values\nid,IVal,FVal,SVal\n" + rows);
        (void)ConfigMgr::Instance();
        ASSERT_TRUE(ConfigMgr::InitFinished());
    }

    // The first call creates the singleton and with it reads the table, so it belongs after Load.
    static GlobalConfig& Global() { return GlobalConfig::Instance(); }
};

// A number that does not parse or is not above zero counts as absent and reads as 0; an empty text
// reads as nullopt. Spaces around 8 are accepted, 7x is not. Since 060 parses to 60, it meets the
// earlier row 60, whose 8 is kept over 99.
TEST_F(GlobalConfigTest, OnlyPositiveNumbersAndNonEmptyTextsAreKept) {
    Load("12,350,,\n"
         "31,,1.5,\n"
         "42,,,face_f\n"
         "50,-3,-1.5,\n"
         "51,0,0,\n"
         "52,7x,abc,\n"
         "60, 8 ,2.25,both\n"
         "x9,5,5,bad id\n"
         "060,99,99,same number as 60\n");
    struct Case {
        int id;
        int asInt;
        float asFloat;
        std::optional<std::string> asText;
    };
    const Case cases[] = {
        {12, 350, 0.0f, std::nullopt}, {31, 0, 1.5f, std::nullopt}, {42, 0, 0.0f, "face_f"},
        {50, 0, 0.0f, std::nullopt},   {51, 0, 0.0f, std::nullopt}, {52, 0, 0.0f, std::nullopt},
        {60, 8, 2.25f, "both"},        {9, 0, 0.0f, std::nullopt},  {1000, 0, 0.0f, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(Global().GetConfigIntValue(c.id), c.asInt);
        EXPECT_EQ(Global().GetConfigFloatValue(c.id), c.asFloat);
        EXPECT_EQ(Global().GetConfigStrValue(c.id), c.asText);
    }
}

TEST_F(GlobalConfigTest, GravityAndStaggerTimeComeFromTheTableOnlyWhenItHasThem) {
    const float gravity = Constants::gravity;
    const float stark = Constants::s_starkStopTime;
    Load("83,,,\n84,,-1,\n");
    (void)Global();
    EXPECT_EQ(Constants::gravity, gravity);
    EXPECT_EQ(Constants::s_starkStopTime, stark);

    // Values are read at creation, so both singletons have to go before the second table can
    // count. Clearing the folders also drops BattleFormulaParamCfg, which is therefore added
    // again.
    GlobalConfig::DestroyInstance();
    ConfigMgr::DestroyInstance();
    content.folders.clear();
    content.Xml("BattleFormulaParamCfg", "<Params/>");
    Load("83,,9.5,\n84,,0.25,\n");
    (void)Global();
    EXPECT_EQ(Constants::gravity, 9.5f);
    EXPECT_EQ(Constants::s_starkStopTime, 0.25f);
}

TEST_F(GlobalConfigTest, CreatedBeforeTheTablesAreLoadedItWarnsAndReadsNothing) {
    content.deferred = true;
    content.Table("GlobalCfg", "global values\nid,IVal,FVal,SVal\n12,350,,\n");
    (void)ConfigMgr::Instance();
    (void)Global();
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "[GlobalConfig] created before the configuration tables are loaded"));
    // Delivery comes too late for the existing instance: id 12 still reads 0, not 350.
    content.DeliverAll();
    EXPECT_EQ(Global().GetConfigIntValue(12), 0);
}

TEST_F(GlobalConfigTest, LuaReadsTheValuesThroughTheSingletonOrItsOwnObject) {
    Load("12,350,,\n42,,,face_f\n");
    rpgtest::SystemLuaState state;
    const auto result = state.DoString<std::string>(R"lua(
        local g = GlobalConfig.Instance
        local own = GlobalConfig()
        own:Init()
        return table.concat({ g:GetConfigIntValue(12), g:GetConfigFloatValue(12), g:GetConfigStrValue(42),
                              tostring(g:GetConfigStrValue(43)), tostring(GlobalConfig.HasInstance()),
                              own:GetConfigIntValue(12) }, " ")
    )lua");
    ASSERT_TRUE(result.ok()) << result.error();
    EXPECT_EQ(result.value(), "350 0 face_f nil true 350");
}

} // namespace
} // namespace rpg
