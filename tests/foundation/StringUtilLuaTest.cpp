/*
 * Calls StringUtil from Lua to check how lists, nil, vectors and separators cross between scripts
 * and C++. The checks run inside scripts handed to FailedChecks, whose result must be empty. The
 * second test also runs calls that must fail and looks at the wording of their errors.
 */
#include "tests/fixtures/LuaScriptTest.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

using StringUtilLuaTest = rpgtest::LuaScriptTest;

TEST_F(StringUtilLuaTest, ParsersFromScripts) {
    // A nil argument gives nil where a list or text is returned, but 0 for a length and false for
    // an address. An empty text also gives nil for a list, where the C++ function returns an empty
    // vector. The bytes 228, 184, 173 are one ideograph, which counts two, so "ab" with it
    // measures 4 and a cut at 3 keeps it whole. A field with one element is too short for a
    // Vector2, so x is 0 and not 1.
    EXPECT_EQ(FailedChecks(R"(
        local ints = StringUtil.split2Int("1;2.7;x", ";")
        expect("split2Int", #ints == 3 and ints[1] == 1 and ints[2] == 2 and ints[3] == 0)
        expect("nil list", StringUtil.split(nil, ";") == nil and StringUtil.split2Float("", ",") == nil)
        local parts = StringUtil.split("a;;b", ";")
        expect("split", #parts == 3 and parts[2] == "")
        local v = StringUtil.convertVector3("1;a;3")
        expect("vector", v.x == 1 and v.y == 0 and v.z == 3)
        expect("vector text", StringUtil.ConvertVector2Str(Vector3(0.5, -2, 1e-5)) == "0.5;-2;1E-05")
        local f = StringUtil.GetVector3Field({pos = {1, "2.5", true}}, "pos")
        expect("json field", f.x == 1 and f.y == 2.5 and f.z == 0)
        expect("short field", StringUtil.GetVector2Field({pos = {1}}, "pos").x == 0)
        expect("ip", StringUtil.isIpString("10.0.0.300") and not StringUtil.isIpString(nil))
        expect("length", StringUtil.GetStringByteLength("ab\228\184\173") == 4 and StringUtil.GetStringByteLength(nil) == 0)
        expect("cut", StringUtil.CutOutString("ab\228\184\173", 3) == "ab\228\184\173" and StringUtil.CutOutString(nil, 1) == nil)
        expect("char type", StringUtil.JudgeCharType(0x4E2D) == 1 and StringUtil.JudgeCharType(string.byte("7")) == 3)
        expect("format", StringUtil.FormatString("{0} x {1:F1} {2}", {"a", 2, true}) == "a x 2.0 True")
        expect("format nil", StringUtil.FormatString("{0}", nil) == nil and StringUtil.FormatString(nil, {1}) == nil)
        expect("trim", StringUtil.Trim("  a ") == "a" and StringUtil.TrimEdgeSpace(" a\t") == "a\t")
        expect("emoji", StringUtil.FilterEmoji("a\240\159\152\128b") == "ab")
        expect("long", StringUtil.PrintLong(2^53) == "9007199254740992")
        expect("instance", StringUtil() ~= nil)
    )"),
              "");
}

// A separator is a one-character text or a character code; anything else is an argument error
// in Lua's wording.
TEST_F(StringUtilLuaTest, SeparatorsAreOneCharacterTextsOrCharacterCodes) {
    // 59 is the code of a semicolon and 44 that of a comma.
    EXPECT_EQ(FailedChecks(R"(
        local a = StringUtil.split("a;b", 59)
        local b = StringUtil.split2Int("1,2", 44)
        local c = StringUtil.split2Float("0.5|2", string.byte("|"))
        expect("split by code", #a == 2 and a[2] == "b")
        expect("split2Int by code", b[2] == 2)
        expect("split2Float by code", c[1] == 0.5)
    )"),
              "");
    // Two characters, no character, a code too large for one byte, a fraction and a negative code
    // must all be refused.
    for (const char* call :
         {R"(StringUtil.split("a;b", ";;"))", R"(StringUtil.split("a;b", ""))", R"(StringUtil.split("a;b", 300))",
          R"(StringUtil.split("a;b", 59.5))", R"(StringUtil.convert2IntList("1;2", -1))"}) {
        SCOPED_TRACE(call);
        // Run directly and not through FailedChecks, because the error text itself is what gets
        // examined.
        auto r = state.DoString(call);
        ASSERT_FALSE(r.ok());
        EXPECT_NE(r.error().find("bad argument #2"), std::string::npos) << r.error();
        EXPECT_NE(r.error().find("separator"), std::string::npos) << r.error();
        // The script has to see an ordinary argument error and not a C++ exception passed through.
        EXPECT_EQ(r.error().find("C++ exception"), std::string::npos) << r.error();
    }
}

} // namespace
} // namespace rpg
