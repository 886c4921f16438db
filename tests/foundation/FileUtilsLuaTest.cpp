/*
 * Runs one Lua script against the FileUtils and LuaUInt32 bindings, over a small tree written
 * beforehand. Each expect in the script carries a label, and the test passes when FailedChecks
 * returns an empty text.
 */
#include "tests/fixtures/LuaScriptTest.h"

#include <gtest/gtest.h>

#include <string>

namespace rpg {
namespace {

using FileUtilsLuaTest = rpgtest::LuaScriptTest;

TEST_F(FileUtilsLuaTest, PathsListingsAndUInt32FromScripts) {
    temp.Write("dir/a.lua", "x");
    temp.Write("dir/sub/b.lua", "x");
    temp.Write("dir/c.txt", "x");
    // The script reads dir as a global, so it must be set before the script runs.
    state.SetGlobal("dir", (temp.path() / "dir").string());
    // The raw string leaves the backslash escapes to Lua. The byte order is little-endian: 4, 3,
    // 2, 1 reads as 0x01020304.
    EXPECT_EQ(FailedChecks(R"(
        local ok, parent = FileUtils.ExtractParent("Assets\\Content/a.prefab")
        expect("parent", ok and parent == "Assets/Content")
        local none, nothing = FileUtils.ExtractParent("a.prefab", nil)
        expect("no parent", none == false and nothing == nil)
        expect("names", FileUtils.ExtractPureName("a\\b.txt") == "b.txt" and FileUtils.RemoveExtension("b.txt") == "b")
        expect("remove parent", FileUtils.RemoveParent("Assets", "Assets") == "")
        local all = FileUtils.TraverseAllFiles(dir, "*", ".lua")
        expect("listing", #all == 2 and all[2]:sub(-9) == "sub/b.lua")
        local bytes = LuaUInt32.FromString("#4294967295")
        expect("bytes", bytes == "\255\255\255\255" and LuaUInt32.BytesToUInt32("\4\3\2\1") == 0x01020304)
    )"),
              "");
}

} // namespace
} // namespace rpg
