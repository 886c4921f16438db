#include "actors/ValType.h"

#include "tests/fixtures/LuaScriptTest.h"

#include <gtest/gtest.h>

namespace rpg {
namespace {

class ValTypeLuaTest : public rpgtest::LuaScriptTest {};

TEST_F(ValTypeLuaTest, BuiltReadAndWrittenAsAValue) {
    EXPECT_EQ(FailedChecks(R"(
        local f = ValType.New(9, 20)
        f.val = f.val + 5
        f.id = 10
        expect("id", f.id == 10)
        expect("val", f.val == 25))"),
              "");

    // Handed to Lua, the value is a copy: writes there leave the host's value alone.
    const ValType factor(19, 30);
    state.SetGlobal("factor", factor);
    ASSERT_EQ(FailedChecks("factor.val = 99; expect('val', factor.val == 99) expect('id', factor.id == 19)"), "");
    EXPECT_EQ(factor, ValType(19, 30));

    // And back from Lua.
    const auto back = state.DoString<ValType>("local v = ValType.New(1, 2); v.val = -7; return v");
    ASSERT_TRUE(back.ok()) << back.error();
    EXPECT_EQ(back.value(), ValType(1, -7));

    // A bad argument raises Lua's error.
    const auto bad = state.DoString<bool>("return ValType.New('x', 2) ~= nil");
    EXPECT_FALSE(bad.ok());
}

} // namespace
} // namespace rpg
