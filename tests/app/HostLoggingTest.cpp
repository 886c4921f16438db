// The host program with the root object in its first scene: logging starts under the
// persistent root, and the summary line says where the log file is.
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/TempDir.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdlib>
#include <string>

namespace {

using ::testing::HasSubstr;

// Wraps text in single quotes for the shell, where nothing is expanded. An embedded quote closes
// the string, adds an escaped quote and opens it again, so it's becomes 'it'\''s'.
std::string Quote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return quoted + "'";
}

using rpgtest::ReadFile;

class HostLoggingTest : public ::testing::Test {
protected:
    void SetUp() override {
        // With an interval of 0.2 and an end at 0.5 simulated seconds, the ticker writes at 0.2
        // and 0.4, which gives the two lines expected below.
        temp.Write("content/Assets/Scenes/Main.scene", R"({"objects": [
            {"name": "GameMgr", "components": [{"type": "GameMgr"}]},
            {"name": "Ticker", "components": [
                {"type": "SampleTicker", "properties": {"interval": 0.2, "message": "main ticking", "quitAfterSeconds": 0.5}}]}]})");
    }

    // The summary line; bounded by a time-out.
    std::string RunHost(const std::string& extra) {
        // The extra text is placed right after the last property, so it must be empty or begin
        // with a comma.
        const auto config = temp.Write("host.json", R"({"content": "content", "package": "package",
            "persistentRoot": "persistent", "firstScene": "Main")" +
                                                        extra + "}");
        const auto out = temp.path() / "out.txt";
        // A host that hangs is ended after 60 seconds with a non-zero status, which fails the
        // check below. Error output is dropped, so the returned text is standard output alone.
        const std::string command = "timeout 60 " + Quote(std::string(RPG_BINARY_DIR) + "/rpg-host") + " " +
                                    Quote(config.string()) + " >" + Quote(out.string()) + " 2>/dev/null";
        EXPECT_EQ(std::system(command.c_str()), 0);
        return ReadFile(out);
    }

    // Normalized because the tests compare it with the path the host prints.
    std::filesystem::path LogDir() const { return (temp.path() / "persistent" / "Log").lexically_normal(); }

    rpgtest::TempDir temp;
};

TEST_F(HostLoggingTest, TheSummaryLineNamesTheLogFileUnderThePersistentRoot) {
    const std::string out = RunHost(R"(, "logLevel": 2)");
    const std::size_t at = out.find(", log ");
    ASSERT_NE(at, std::string::npos) << out;
    // The marker is 6 characters long, so the path starts at at + 6 and runs up to the end of that
    // line.
    const std::filesystem::path file = out.substr(at + 6, out.find('\n', at) - at - 6);
    EXPECT_EQ(file.parent_path(), LogDir());
    const std::string name = file.filename().string();
    // 28 is 8 characters, an underscore, 6 characters and the 13 of "_normal.log_1". The two
    // varying parts are left out of the comparison, and the size check keeps substr(15) within the
    // name.
    ASSERT_EQ(name.size(), 28u) << name;
    EXPECT_EQ(name.substr(8, 1) + name.substr(15), "__normal.log_1") << name;
    const std::string text = ReadFile(file);
    EXPECT_THAT(text, HasSubstr(":main ticking: 0.20 s of simulated time"));
    EXPECT_THAT(text, HasSubstr(":main ticking: application quit after 2 lines\n"));
}

// Without a logLevel setting the level set by the root object stays in force, so the ticker's
// lines are filtered out. The log directory is still created.
TEST_F(HostLoggingTest, AtTheRootObjectsLevelPlainLinesStayOutOfTheFile) {
    const std::string out = RunHost("");
    EXPECT_THAT(out, HasSubstr(", no log lines at level 0 in " + LogDir().string()));
    EXPECT_TRUE(std::filesystem::is_directory(LogDir()));
}

} // namespace
