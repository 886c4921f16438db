// The host program with the root object in its first scene: logging starts under the
// persistent root, and the summary line says where the log file is.
#include "tests/fixtures/FileHelpers.h"
#include "tests/host/HostFixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

using rpgtest::ReadFile;
using ::testing::HasSubstr;

// Puts the ticker on an object of its own beside GameMgr, so the tests can look in the log file
// for lines another object wrote.
class HostLoggingTest : public rpgtest::HostFixture {
protected:
    void SetUp() override {
        temp.Write("content/Assets/Scenes/Main.scene", R"({"objects": [
            {"name": "GameMgr", "components": [{"type": "GameMgr"}]},
            {"name": "Ticker", "components": [
                {"type": "SampleTicker", "properties": {"interval": 0.2, "message": "main ticking", "quitAfterSeconds": 0.5}}]}]})");
    }

    // The summary line of a run of the main scene.
    std::string RunMain(const std::string& extra) {
        // ASSERT macros need a function returning void, so a failed run is only recorded here and
        // its output still goes back to the caller.
        const rpgtest::HostOutcome run = RunHost(Config(R"(, "firstScene": "Main")" + extra));
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    // Normalised because the tests compare it with the printed path, once as a path and once as
    // plain text.
    std::filesystem::path LogDir() const { return (temp.path() / "persistent" / "Log").lexically_normal(); }
};

TEST_F(HostLoggingTest, TheSummaryLineNamesTheLogFileUnderThePersistentRoot) {
    const std::string out = RunMain(R"(, "logLevel": 2)");
    const std::size_t at = out.find(", log ");
    ASSERT_NE(at, std::string::npos) << out;
    // The path starts after the six characters of ", log " and runs to the end of that line.
    const std::filesystem::path file = out.substr(at + 6, out.find('\n', at) - at - 6);
    EXPECT_EQ(file.parent_path(), LogDir());
    const std::string name = file.filename().string();
    // Eight characters, an underscore, six more characters and the 13 of "_normal.log_1" make 28.
    // The two varying parts are left unchecked.
    ASSERT_EQ(name.size(), 28u) << name;
    EXPECT_EQ(name.substr(8, 1) + name.substr(15), "__normal.log_1") << name;
    const std::string text = ReadFile(file);
    EXPECT_THAT(text, HasSubstr(":main ticking: 0.20 s of simulated time"));
    // With an interval of 0.2 s and a quit after 0.5 s, the ticker logs at 0.2 and 0.4, which
    // gives two lines.
    EXPECT_THAT(text, HasSubstr(":main ticking: application quit after 2 lines\n"));
}

// Differs from the test above only in leaving out "logLevel". The folder is still made, but the
// summary reports level 0 and no lines.
TEST_F(HostLoggingTest, AtTheRootObjectsLevelPlainLinesStayOutOfTheFile) {
    const std::string out = RunMain("");
    EXPECT_THAT(out, HasSubstr(", no log lines at level 0 in " + LogDir().string()));
    EXPECT_TRUE(std::filesystem::is_directory(LogDir()));
}

} // namespace
