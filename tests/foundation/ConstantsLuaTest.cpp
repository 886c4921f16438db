#include "app/LuaBindings.h"
#include "foundation/LuaRegistrations.h"
#include "foundation/Constants.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/lua/State.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

class ConstantsLuaTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        RegisterEngineLua(state);
        RegisterConstantsLua(state);
    }
    void TearDown() override {
        state.Close();
        FoundationTest::TearDown();
    }

    luabind::State state;
};

TEST_F(ConstantsLuaTest, ScriptsReadEveryKindOfMember) {
    auto r = state.DoString<bool>(R"(
        local function near(a, b) return math.abs(a - b) < 1e-6 end
        return Constants.frame_to_time == 30 and near(Constants.s_internaltime, 0.033)
           and Constants.s_protectframe == 3 and Constants.isOffline == false
           and Constants.s_skillaction_frame_key_moveTime == "movetime"
           and Constants.s_skillaction_frame_key_delay_hurt_delay_frame == "hurt_delay_frame"
           and Constants.EndBattle_By_PetDead == 6 and Constants.ResultType_Special == 2
           and Constants.coming_camera_target == "Camera_on-off"
           and Constants.ABLuaPbDir == "Assets/Content/Lua/Pb"
           and Constants.UICommonPath == "Assets/Content/Prefabs/UI/Common"
           and near(Constants.green.g, 196 / 255) and Constants.spClr.a == 1
    )");
    ASSERT_TRUE(r.ok()) << r.error();
    EXPECT_TRUE(r.value());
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

    for (const char* code :
         {"Constants.UIPath = 'x'", "Constants.EndBattle_By_BossDead = 9", "Constants.design_go = 'x'"}) {
        EXPECT_FALSE(state.DoString(code).ok()) << code;
    }
    EXPECT_EQ(Constants::UIPath, "Assets/Content/Prefabs/UI");
}

} // namespace
} // namespace rpg
