/*
 * Checks the Lua state as a whole: which libraries are open, where scripts and modules are found,
 * how errors read, and how dotted globals and collection behave. A loader with an in-memory map
 * sits in front of the disk search, and the fixture's temporary folder is its search path, so a
 * test chooses a source by filling one or the other. Lookups that fail leave a list of tried
 * places, which ends up in the error text in search order.
 */
#include "LuaFixture.h"

#include "platform/lua/FileLoader.h"

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <string>

namespace {

// A loader with scripts of its own, looked up by the last part of the name, before the disk.
class MapLoader : public luabind::FileLoader {
public:
    std::map<std::string, std::string> files;

    std::optional<std::string> ReadFile(std::string_view name, std::vector<std::string>& tried) override {
        const auto slash = name.rfind('/');
        // Only the last part of the name counts, so 'a/b' and 'x/b' both look up 'b.lua'.
        const std::string key = WithLuaExtension(slash == std::string_view::npos ? name : name.substr(slash + 1));
        if (auto it = files.find(key); it != files.end()) return it->second;
        // Recorded before the base class adds its own entries, which keeps the map ahead of the
        // disk paths in the error text.
        tried.push_back("script map entry '" + key + "'");
        return FileLoader::ReadFile(name, tried);
    }
};

class StateTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        // Files written to the temporary folder can now be required by their path below it, so
        // a/c.lua answers to 'a.c'.
        loader.AddSearchPath(temp.path().string());
    }
    MapLoader loader;
};

TEST_F(StateTest, StandardAndLuaJitLibrariesAreOpen) {
    EXPECT_TRUE(Run<bool>(R"(
        return type(string.format) == 'function' and type(table.concat) == 'function'
           and type(math.floor) == 'function' and type(io.open) == 'function' and type(os.time) == 'function'
           and type(debug.traceback) == 'function' and bit.band(6, 3) == 2 and jit.version ~= nil
           and require('ffi').sizeof('int32_t') == 4 and type(luabind.IsNull) == 'function'
    )"));
    // The plain-text flag is needed because '.' and '?' are special in Lua patterns.
    EXPECT_EQ(Run<std::string>("return package.path:find('./?', 1, true) and 'cwd' or 'no cwd'"), "no cwd");
    // print goes to the engine log.
    Run("print('hello', 1, nil, true)");
    EXPECT_TRUE(log.Has(engine::LogType::Log, "hello\t1\tnil\ttrue"));
}

TEST_F(StateTest, ScriptsComeFromTheLoaderThenTheSearchPathsThenLua) {
    loader.files["b.lua"] = "return 'map b'";
    temp.Write("a/b.lua", "return 'disk b'");
    temp.Write("a/c.lua", "return 'disk c'");
    // Both sources have a script of this name, and the map wins. Only the disk has 'c', so the
    // next lookup falls through to it.
    EXPECT_EQ(Run<std::string>("return require 'a.b'"), "map b");
    EXPECT_EQ(Run<std::string>("return require 'a.c'"), "disk c");
    EXPECT_EQ(Run<std::string>("return dofile('a/c.lua')"), "disk c");
    // loadfile returns the compiled chunk without running it, hence the second pair of
    // parentheses.
    EXPECT_EQ(Run<std::string>("return loadfile('a/b')()"), "map b");
    // Debian's Lua modules still load through Lua's own searchers.
    EXPECT_TRUE(Run<bool>("return type(require('ltn12').pump) == 'table'"));
    // The C++ entry point takes the name without its extension and uses the same search.
    EXPECT_EQ(state.DoFile<std::string>("a/c").value(), "disk c");
}

TEST_F(StateTest, AMissingScriptNamesThePlacesTried) {
    const std::string inDir = "no file '" + temp.path().string() + "/x/nope.lua'";
    const std::string required = Fails("require 'x.nope'");
    EXPECT_NE(required.find("module 'x.nope' not found"), std::string::npos) << required;
    EXPECT_NE(required.find("no script map entry 'nope.lua'"), std::string::npos) << required;
    EXPECT_NE(required.find(inDir), std::string::npos) << required;
    // Compares positions in the message, so the order of the places is checked as well as their
    // presence.
    EXPECT_LT(required.find("script map"), required.find(inDir)) << "the loader's own sources come first";

    auto r = state.DoFile("x/nope");
    ASSERT_FALSE(r.ok());
    // The whole text is compared here: one line for the request, then one indented line for each
    // place tried.
    EXPECT_EQ(r.error(), "cannot open x/nope\n\tno script map entry 'nope.lua'\n\t" + inDir);
    EXPECT_TRUE(Logged("cannot open x/nope"));

    // A name that climbs out with '..' is refused as a name; the message lists no path that was
    // searched for it.
    const std::string unsafe = Fails("dofile('../outside.lua')");
    EXPECT_NE(unsafe.find("no file for the unsafe name '../outside.lua'"), std::string::npos) << unsafe;
    EXPECT_FALSE(state.DoFile("/etc/passwd").ok());
}

// Modules are found in the script roots and the system's Lua module folders only: a name any
// searcher would take outside them is refused, the environment's search paths and the working
// directory are not used, and the system modules stay reachable by their names.
TEST_F(StateTest, ModuleSearchStaysInsideTheScriptRootsAndTheSystemFolders) {
    // Puts a script and a library file of the same name in the future working directory, so a
    // search there would find something.
    temp.Write("cwd/evil.lua", "return 'from the working directory'");
    temp.Write("cwd/evil.so", "not a library");
    // The working directory belongs to the whole process, so it is kept here and put back at the
    // end of the test.
    const std::filesystem::path before = std::filesystem::current_path();
    std::filesystem::current_path(temp.path() / "cwd");
    ::setenv("LUA_PATH", "?.lua;;", 1);
    ::setenv("LUA_CPATH", "?.so;;", 1);
    {
        // Built while both variables are set, since Lua reads them when its package library opens.
        // They are removed right after, so later states do not see them.
        rpgtest::LuaState fresh;
        ::unsetenv("LUA_PATH");
        ::unsetenv("LUA_CPATH");
        const auto evil = fresh.DoString("return require('evil')");
        EXPECT_FALSE(evil.ok()) << "loaded from the working directory";
        // Lua's searchers turn dots into directory separators, so '..mime' needs refusing as much
        // as the names with slashes. Several of these end in the name of a real system module,
        // which must not be reachable this way.
        for (const char* unsafe : {"../mime", "../socket", "/etc/passwd", "..mime", "mime/../mime"}) {
            SCOPED_TRACE(unsafe);
            const auto r = fresh.DoString(std::string("return require('") + unsafe + "')");
            ASSERT_FALSE(r.ok());
            EXPECT_NE(r.error().find("unsafe name"), std::string::npos) << r.error();
        }
        // Splits both search paths at the semicolons and requires each entry to start at the root.
        // The modules are then loaded to show that the restriction leaves them reachable.
        EXPECT_EQ(fresh.FailedChecks(R"(
            for _, path in ipairs({package.path, package.cpath}) do
                for entry in path:gmatch("[^;]+") do
                    expect("relative entry " .. entry, entry:sub(1, 1) == "/")
                end
            end
            expect("mime", type(require('mime').b64) == 'function')
            expect("socket", require('socket') ~= nil)
            expect("cjson", require('cjson') ~= nil)
            expect("lpeg", require('lpeg') ~= nil)
        )"),
                  "")
            << "a relative entry, or a system module missing";

        const std::string root = (temp.path() / "roots").string();
        fresh.AddSearchPath(root);
        // Searches for the root as plain text, because a folder name may contain characters that
        // are special in patterns.
        const auto listed = fresh.DoString<bool>("return package.path:find('" + root + "/?.lua;', 1, true) ~= nil");
        ASSERT_TRUE(listed.ok()) << listed.error();
        EXPECT_TRUE(listed.value()) << "a script root is in package.path";
        loader.RemoveSearchPath(root);
    }
    std::filesystem::current_path(before);
}

TEST_F(StateTest, ErrorsNameTheirChunkAndLine) {
    // The chunk name given as the second argument takes the place of a file name, and the fault is
    // on the second line of the text.
    EXPECT_EQ(state.DoString("local x = nil\nreturn x.y", "setup").error(),
              "setup:2: attempt to index local 'x' (a nil value)");
    // A syntax error is found while loading, before anything runs, and still carries file and
    // line.
    temp.Write("broken.lua", "return 1 +");
    EXPECT_NE(state.DoFile("broken").error().find("broken.lua:1:"), std::string::npos);
    // An error value that is a table has no text of its own, so the message describes its type.
    EXPECT_NE(Fails("error({code = 1})").find("(error object is a table value)"), std::string::npos);
    // The state is fine afterwards, and its stack is back where it was.
    EXPECT_EQ(lua_gettop(state.L()), 0);
    EXPECT_EQ(Run<int>("return 2"), 2);
}

TEST_F(StateTest, GlobalsByDottedNameAndFullCollection) {
    // The tables 'a' and 'a.b' do not exist yet and are created on the way to the value.
    state.SetGlobal("a.b.value", 42);
    EXPECT_EQ(Run<int>("return a.b.value"), 42);
    // The table stored in weak[1] has no other reference, so a full collection must clear the
    // entry.
    Run("function a.b.Twice(v) return v * 2 end  weak = setmetatable({}, {__mode = 'v'}) weak[1] = {}");
    EXPECT_EQ(state.GetFunction("a.b.Twice").Invoke<int>(4).value(), 8);
    EXPECT_TRUE(state.GetTable("a.b").IsValid());
    // The path leads to a number, and asking for it as a table gives an invalid handle.
    EXPECT_FALSE(state.GetTable("a.b.value").IsValid());
    EXPECT_EQ(state.Globals().Get<int>("a").ok(), false) << "a is a table, not a number";
    state.Collect();
    EXPECT_EQ(Run<int>("return #weak"), 0);
}

} // namespace
