/*
 * Drives DebugHelper from Lua and checks the outcome in two places: the captured engine log for
 * the Log, LogWarning, LogError and LogException calls, and the logger's file on disk for asserts
 * and LogInternal. File checks need BeginLogs first, and then FlushAndRead, so that pending lines
 * are written before the text is searched. The last test checks which file names a script may
 * open.
 */
#include "foundation/DebugHelper.h"
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/LuaScriptTest.h"

#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace rpg {
namespace {

namespace fs = std::filesystem;

class DebugHelperLuaTest : public rpgtest::LuaScriptTest {
protected:
    void SetUp() override {
        LuaScriptTest::SetUp();
        // The game object owns the component, so the fixture keeps a plain pointer and does not
        // delete it.
        helper = engine::GameObject::Create("Root")->AddComponent<DebugHelper>();
    }

    // Runs one Update and then drains the log writer before reading; a read without these steps
    // could miss lines that are still on their way to the file.
    std::string FlushAndRead(const fs::path& file) {
        helper->Update();
        EXPECT_TRUE(rpgtest::DrainLogWriter());
        return rpgtest::ReadFile(file);
    }

    DebugHelper* helper = nullptr;
};

TEST_F(DebugHelperLuaTest, LevelsAndFormattedMessagesFromLua) {
    Run("DebugHelper.LogLevel = LogLevel.Info");
    EXPECT_EQ(DebugHelper::LogLevel(), 2);
    // D2 pads 7 to 07, true prints as True, nil prints as nothing and F1 rounds 2.25 to 2.3. A
    // message without arguments is not formatted, so its {0} stays as it is.
    Run(R"(
        DebugHelper.Log("{0:D2}|{1}|{2}|{3}|{4:F1}", 7, true, "x", nil, 2.25)
        DebugHelper.LogWarning("plain {0}")
        DebugHelper.LogError("{0} of {1}", 1, 2)
        DebugHelper.LogException("boom", "at f")
        DebugHelper.enableLog = false
        DebugHelper.LogError("silenced")
        DebugHelper.enableLog = true
    )");
    EXPECT_TRUE(log.Has(engine::LogType::Log, "07|True|x||2.3"));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "plain {0}"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "1 of 2"));
    EXPECT_TRUE(log.Has(engine::LogType::Exception, "boom"));
    EXPECT_FALSE(log.Has(engine::LogType::Error, "silenced"));

    Run("DebugHelper.LogLevel = LogLevel.Error; DebugHelper.Log('hidden')");
    EXPECT_FALSE(log.Has(engine::LogType::Log, "hidden"));
}

// Covers a first argument that is not a string: its text form becomes the message and further
// arguments are ignored, so (7, 'ignored {0}') logs "7". A table logs just the word table, and nil
// still makes an entry, with an empty message.
TEST_F(DebugHelperLuaTest, AMessageThatIsNoTextIsLoggedAsItsTextForm) {
    Run("DebugHelper.LogLevel = LogLevel.Info");
    struct Case {
        const char* call;
        engine::LogType type;
        const char* text;
    };
    const Case cases[] = {
        {"DebugHelper.Log(123)", engine::LogType::Log, "123"},
        {"DebugHelper.LogWarning(true)", engine::LogType::Warning, "True"},
        {"DebugHelper.LogError(2.5)", engine::LogType::Error, "2.5"},
        {"DebugHelper.Log({})", engine::LogType::Log, "table"},
        {"DebugHelper.Log(7, 'ignored {0}')", engine::LogType::Log, "7"},
        {"DebugHelper.Log(nil)", engine::LogType::Log, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.call);
        log.Clear();
        Run(c.call);
        const auto entries = log.entries();
        // ASSERT and not EXPECT, because entries[0] is read next and the log might be empty.
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].type, c.type);
        EXPECT_EQ(entries[0].message, c.text);
    }
}

TEST_F(DebugHelperLuaTest, AssertsAndLoggerFilesFromLua) {
    Run(R"(
        DebugHelper.BeginLogs()
        DebugHelper.Assert(false, "row {0} bad", 12)
        DebugHelper.EditorAssert(false, "editor {0}", "side")
        DebugHelper.Assert(true, "never")
        DebugHelper.LogInternal(SLogCategory.Normal, "direct")
    )");
    const std::string path = DebugHelper::GetLogerPath(SLogCategory::Normal);
    const std::string text = FlushAndRead(path);
    // The searches start at the colon, so whatever the logger writes in front of it on the line
    // does not matter.
    EXPECT_NE(text.find(":Assert : row 12 bad\n"), std::string::npos);
    EXPECT_NE(text.find(":Assert : editor side\n"), std::string::npos);
    EXPECT_NE(text.find(":direct\n"), std::string::npos);
    EXPECT_EQ(text.find("never"), std::string::npos);

    EXPECT_EQ(FailedChecks(R"(
        expect("the path is the logger's target", DebugHelper.GetLogerPath(0) == DebugHelper.GetLoger(0).LastTargetPath)
        expect("no second logger", DebugHelper.GetLoger(1) == nil)
    )"),
              "");
}

// Assert takes any value as its condition, by Lua truthiness; every log form takes any number
// of format arguments.
TEST_F(DebugHelperLuaTest, AssertTakesAnyConditionAndLogsTakeAnyNumberOfArguments) {
    // In Lua only nil and false fail a condition, so 0, "" and {} hold here although 0 would be
    // false in C++. The long calls go up to {10} to show that an index of two digits is read as
    // one number.
    Run(R"(
        DebugHelper.LogLevel = LogLevel.Info
        DebugHelper.BeginLogs()
        DebugHelper.Assert(nil, "nil {0}", "fails")
        DebugHelper.Assert(0, "zero holds")
        DebugHelper.Assert("", "an empty text holds")
        DebugHelper.Assert({}, "a table holds")
        DebugHelper.Assert(false, "{0}{1}{2}{3}{4}{5}{6}{7}{8}{9}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9)
        DebugHelper.EditorAssert(nil, "editor {0}", "nil")
        DebugHelper.Log("{0}{1}{2}{3}{4}{5}{6}{7}{8}{9}{10}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10)
        DebugHelper.LogWarning("{9}{8}", 0, 1, 2, 3, 4, 5, 6, 7, 8, 9)
        DebugHelper.LogError("{0}-{9}", "a", 1, 2, 3, 4, 5, 6, 7, 8, "j")
    )");
    const std::string text = FlushAndRead(DebugHelper::GetLogerPath(SLogCategory::Normal));
    EXPECT_NE(text.find(":Assert : nil fails\n"), std::string::npos);
    EXPECT_NE(text.find(":Assert : 0123456789\n"), std::string::npos);
    EXPECT_NE(text.find(":Assert : editor nil\n"), std::string::npos);
    // The messages of the passing asserts all contain this word, so one search covers the three of
    // them.
    EXPECT_EQ(text.find("holds"), std::string::npos);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "012345678910"));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "98"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "a-j"));
}

TEST_F(DebugHelperLuaTest, LuaNamesLogFilesOnlyInsideTheLogFolder) {
    const std::string folder = DebugHelper::logRootPath();
    Run("DebugHelper.OpenLoger(0, 'lua_trace.log')");
    EXPECT_EQ(DebugHelper::GetLogerPath(SLogCategory::Normal), folder + "lua_trace.log");
    // A full path is accepted too if it lies inside the log folder.
    Run("DebugHelper.OpenLoger(0, DebugHelper.logRootPath .. 'again.log')");
    EXPECT_EQ(DebugHelper::GetLogerPath(SLogCategory::Normal), folder + "again.log");

    // Four ways out of the folder: a step up, an absolute path, a path that enters a subfolder but
    // ends one level above the log folder, and a file URL.
    for (const char* name : {"../escape.log", "/tmp/escape.log", "sub/../../escape.log", "file:///tmp/x"}) {
        SCOPED_TRACE(name);
        log.Clear();
        auto r = state.DoString(std::string("DebugHelper.OpenLoger(0, '") + name + "')");
        // A refusal raises no Lua error: the chunk succeeds, the logger stays on again.log and the
        // engine log gets an error entry.
        ASSERT_TRUE(r.ok()) << r.error();
        EXPECT_EQ(DebugHelper::GetLogerPath(SLogCategory::Normal), folder + "again.log");
        EXPECT_TRUE(log.Has(engine::LogType::Error, "OpenLoger: refused"));
    }
}

} // namespace
} // namespace rpg
