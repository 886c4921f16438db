/*
 * Runs Lua chunks against Constants to check that scripts see the C++ values of numbers, booleans,
 * strings and colours. It then checks that a script's assignment to a writable member reaches the
 * C++ static, while one to a fixed value fails the chunk and changes nothing.
 */
#include "foundation/Constants.h"
#include "tests/fixtures/LuaScriptTest.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

using ConstantsLuaTest = rpgtest::LuaScriptTest;

TEST_F(ConstantsLuaTest, ScriptsReadEveryKindOfMember) {
    // 0.033 and 196 / 255 have no exact binary form, so a single-precision value differs slightly
    // from Lua's double; near() allows for that, while whole numbers are compared exactly.
    EXPECT_EQ(FailedChecks(R"(
        local function near(a, b) return math.abs(a - b) < 1e-6 end
        expect("frame_to_time", Constants.frame_to_time == 30)
        expect("s_internaltime", near(Constants.s_internaltime, 0.033))
        expect("s_protectframe", Constants.s_protectframe == 3)
        expect("isOffline", Constants.isOffline == false)
        expect("s_skillaction_frame_key_moveTime", Constants.s_skillaction_frame_key_moveTime == "movetime")
        expect("s_skillaction_frame_key_delay_hurt_delay_frame",
               Constants.s_skillaction_frame_key_delay_hurt_delay_frame == "hurt_delay_frame")
        expect("EndBattle_By_PetDead", Constants.EndBattle_By_PetDead == 6)
        expect("ResultType_Special", Constants.ResultType_Special == 2)
        expect("coming_camera_target", Constants.coming_camera_target == "Camera_on-off")
        expect("ABLuaPbDir", Constants.ABLuaPbDir == "Assets/Content/Lua/Pb")
        expect("UICommonPath", Constants.UICommonPath == "Assets/Content/Prefabs/UI/Common")
        expect("green", near(Constants.green.g, 196 / 255))
        expect("spClr", Constants.spClr.a == 1)
    )"),
              "");
}

TEST_F(ConstantsLuaTest, StaticFieldsAreWritableAndFixedValuesAreNot) {
    auto r = state.DoString(R"(
        Constants.frame_to_time = 60
        Constants.s_skillaction_frame_key_moveTime = "mt"
        Constants.red = Color(0.5, 0.25, 0, 1)
    )");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_EQ(Constants::frame_to_time, 60.0f);
    EXPECT_EQ(Constants::s_skillaction_frame_key_moveTime, "mt");
    EXPECT_EQ(Constants::red.g, 0.25f);

    // One chunk per assignment: an error ends its chunk, so in a shared one the first failure
    // would keep the others from running.
    for (const char* code :
         {"Constants.UIPath = 'x'", "Constants.EndBattle_By_BossDead = 9", "Constants.design_go = 'x'"}) {
        EXPECT_FALSE(state.DoString(code).ok()) << code;
    }
    EXPECT_EQ(Constants::UIPath, "Assets/Content/Prefabs/UI");
}

} // namespace
} // namespace rpg
