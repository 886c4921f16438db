#include "foundation/DebugHelper.h"

#include "foundation/BackgroundWorker.h"
#include "foundation/SLogObj.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace rpg {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

std::atomic<std::int64_t> g_fakeMicros{0};

Clock::time_point FakeNow() noexcept {
    return Clock::time_point(std::chrono::microseconds(g_fakeMicros.load()));
}

// Local time in UTC (the fixture sets TZ) down to ten-thousandths of a second.
std::int64_t MicrosAt(int y, int mo, int d, int h, int mi, int s, int tenThousandths) {
    std::tm tm{};
    tm.tm_year = y - 1900;
    tm.tm_mon = mo - 1;
    tm.tm_mday = d;
    tm.tm_hour = h;
    tm.tm_min = mi;
    tm.tm_sec = s;
    return static_cast<std::int64_t>(timegm(&tm)) * 1000000 + tenThousandths * 100;
}

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream out;
    out << in.rdbuf();
    return out.str();
}

constexpr std::string_view kStamp = "2024.03.05-14:03:07:1234:";

class DebugHelperTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        setenv("TZ", "UTC0", 1);
        tzset();
        engine::Debug::SetEchoToStderr(false);
        g_fakeMicros = MicrosAt(2024, 3, 5, 14, 3, 7, 1234);
        DebugHelper::SetClock(&FakeNow);
        helper = engine::GameObject::Create("Root")->AddComponent<DebugHelper>();
        ASSERT_NE(helper, nullptr);
    }

    void TearDown() override {
        engine::Debug::SetEchoToStderr(true);
        FoundationTest::TearDown();
    }

    fs::path LogDir() const { return temp.path() / "persistent" / "Log"; }
    fs::path RunFile(int n) const { return LogDir() / ("20240305_140307_normal.log_" + std::to_string(n)); }

    // One frame's flush, then wait for the writer thread.
    void FlushToDisk() {
        helper->Update();
        ASSERT_TRUE(rpgtest::DrainLogWriter());
    }

    DebugHelper* helper = nullptr;
};

TEST_F(DebugHelperTest, FirstFileOfARunAndItsLineCarryTheInjectedLocalTime) {
    DebugHelper::set_LogLevel(LogLevel::Error);
    DebugHelper::LogError("dropped before file logging starts");
    DebugHelper::BeginLogs();
    DebugHelper::LogError("x");
    FlushToDisk();

    EXPECT_EQ(fs::path(DebugHelper::GetLogerPath(SLogCategory::Normal)), RunFile(1));
    EXPECT_EQ(ReadText(RunFile(1)), std::string(kStamp) + "x\n");
    EXPECT_EQ(DebugHelper::logCnt(), 2);
}

struct LevelCase {
    LogLevel level;
    bool log;
    bool warning;
};

TEST_F(DebugHelperTest, LevelFiltersTheEngineLogAndTheFile) {
    const LevelCase cases[] = {
        {LogLevel::Error, false, false},
        {LogLevel::Warning, false, true},
        {LogLevel::Info, true, true},
    };
    DebugHelper::BeginLogs();
    for (const LevelCase& c : cases) {
        const std::string tag = " L" + std::to_string(static_cast<int>(c.level));
        SCOPED_TRACE(tag);
        log.Clear();
        DebugHelper::set_LogLevel(c.level);
        DebugHelper::Log("info" + tag);
        DebugHelper::LogWarning("warning" + tag);
        DebugHelper::LogError("error" + tag);
        DebugHelper::LogException(std::runtime_error("exception" + tag));
        DebugHelper::Assert(false, "assert" + tag);
        FlushToDisk();
        const std::string text = ReadText(RunFile(1));
        const auto inFile = [&](const std::string& line) { return text.find(line) != std::string::npos; };

        EXPECT_EQ(log.Has(engine::LogType::Log, "info" + tag), c.log);
        EXPECT_EQ(log.Has(engine::LogType::Warning, "warning" + tag), c.warning);
        EXPECT_TRUE(log.Has(engine::LogType::Error, "error" + tag));
        EXPECT_TRUE(log.Has(engine::LogType::Exception, "exception" + tag));
        EXPECT_EQ(log.entries().size(), 2u + c.log + c.warning) << "asserts go to the file only";
        EXPECT_EQ(inFile(":info" + tag + "\n"), c.log);
        EXPECT_EQ(inFile(":warning" + tag + "\n"), c.warning);
        EXPECT_TRUE(inFile(":error" + tag + "\n"));
        EXPECT_TRUE(inFile(":exception" + tag + "\r\n  "));
        EXPECT_TRUE(inFile(":Assert : assert" + tag + "\n"));
    }
}

TEST_F(DebugHelperTest, DisabledLoggingReachesNothingButTheAssertFormatWarning) {
    DebugHelper::set_LogLevel(LogLevel::Info);
    DebugHelper::BeginLogs();
    DebugHelper::set_enableLog(false);
    DebugHelper::Log("a");
    DebugHelper::LogWarning("b");
    DebugHelper::LogError("c");
    DebugHelper::LogException("d", "e");
    DebugHelper::Assert(false, "f");
    DebugHelper::Assert(false, "needs {1}", 7);
    FlushToDisk();

    EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "Assert failed!"));
    EXPECT_EQ(log.entries().size(), 1u);
    EXPECT_FALSE(fs::exists(RunFile(1)));
}

TEST_F(DebugHelperTest, ExceptionAndAssertLines) {
    DebugHelper::BeginLogs();
    log.Clear();
    DebugHelper::LogException("boom", "at A.f()\nat B.g()");
    DebugHelper::Assert(false);
    DebugHelper::Assert(false, "{0} of {1}", 3, "four");
    DebugHelper::Assert(false, "needs {2}", 1, 2);
    DebugHelper::Assert(true, "never");
    FlushToDisk();
    const std::string text = ReadText(RunFile(1));

    EXPECT_NE(text.find(std::string(kStamp) + "boom\r\n  at A.f()\r\n  at B.g()\n"), std::string::npos);
    EXPECT_NE(text.find(std::string(kStamp) + "Assert :  no assert detail, stacktrace is :"), std::string::npos);
    EXPECT_NE(text.find(std::string(kStamp) + "Assert : 3 of four\n"), std::string::npos);
    EXPECT_EQ(text.find("needs"), std::string::npos);
    EXPECT_EQ(text.find("never"), std::string::npos);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "Assert failed!"), 1);
}

TEST_F(DebugHelperTest, FormattedMessagesAndABadFormatKeepsTheText) {
    DebugHelper::set_LogLevel(LogLevel::Info);
    DebugHelper::Log("{0:D2}/{1}", 7, "x");
    DebugHelper::LogError("{0} and {3}", 1);
    EXPECT_TRUE(log.Has(engine::LogType::Log, "07/x"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "{0} and {3}"));
    EXPECT_TRUE(log.Has(engine::LogType::Warning, "{0} and {3}"));
}

TEST_F(DebugHelperTest, RotatesOnlyOnceTheFileIsPast200KiB) {
    const std::size_t prefix = kStamp.size();
    DebugHelper::BeginLogs();
    // 200 lines of exactly 1024 bytes: the file is 204,800 bytes.
    for (int i = 0; i < 200; ++i) {
        DebugHelper::LogInternal(SLogCategory::Normal, std::string(1024 - prefix - 1, 'a'));
    }
    FlushToDisk();
    ASSERT_EQ(fs::file_size(RunFile(1)), 204800u);

    DebugHelper::LogInternal(SLogCategory::Normal, "stay");
    FlushToDisk();
    const std::uintmax_t withStay = fs::file_size(RunFile(1));
    ASSERT_EQ(withStay, 204800u + prefix + 5);
    EXPECT_FALSE(fs::exists(RunFile(2)));

    // Exactly 205,824 bytes: 201 whole KiB.
    DebugHelper::LogInternal(SLogCategory::Normal, std::string(205824 - withStay - prefix - 1, 'b'));
    FlushToDisk();
    ASSERT_EQ(fs::file_size(RunFile(1)), 205824u);

    DebugHelper::LogInternal(SLogCategory::Normal, "next");
    FlushToDisk();
    EXPECT_EQ(fs::file_size(RunFile(1)), 205824u);
    EXPECT_EQ(ReadText(RunFile(2)), std::string(kStamp) + "next\n");
    EXPECT_EQ(fs::path(DebugHelper::GetLogerPath(SLogCategory::Normal)), RunFile(2));
}

TEST_F(DebugHelperTest, LinesFromManyThreadsAreWrittenOnceEachAndWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 600;
    constexpr int kLinesPerFrame = 50;
    const std::string padding(200, '.');
    DebugHelper::set_LogLevel(LogLevel::Info);
    DebugHelper::BeginLogs();

    std::atomic<int> running{kThreads};
    std::atomic<int> frame{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([t, &padding, &running, &frame] {
            for (int i = 0; i < kLines; ++i) {
                // Through the engine log and the receive hook, as messages of other threads arrive.
                DebugHelper::Log("t" + std::to_string(t) + "-" + std::to_string(i) + padding);
                // Spread over frames, so the files grow and rotate while threads are logging.
                if (i % kLinesPerFrame == kLinesPerFrame - 1) {
                    const int mine = i / kLinesPerFrame;
                    (void)rpgtest::WaitUntil([&] { return frame.load() > mine; });
                }
            }
            --running;
        });
    }
    while (running > 0) {
        helper->Update();
        ASSERT_TRUE(rpgtest::DrainLogWriter());
        ++frame;
    }
    for (auto& th : threads) {
        th.join();
    }
    FlushToDisk();

    std::multiset<std::string> seen;
    int files = 0;
    for (int n = 1; fs::exists(RunFile(n)); ++n) {
        ++files;
        std::istringstream lines(ReadText(RunFile(n)));
        for (std::string line; std::getline(lines, line);) {
            ASSERT_TRUE(line.starts_with(kStamp)) << line;
            ASSERT_TRUE(line.ends_with(padding)) << line;
            seen.insert(line.substr(kStamp.size(), line.size() - kStamp.size() - padding.size()));
        }
    }
    EXPECT_GE(files, 3);
    ASSERT_EQ(seen.size(), static_cast<std::size_t>(kThreads * kLines));
    for (int t = 0; t < kThreads; ++t) {
        for (int i = 0; i < kLines; ++i) {
            EXPECT_EQ(seen.count("t" + std::to_string(t) + "-" + std::to_string(i)), 1u);
        }
    }
}

TEST_F(DebugHelperTest, ClearLogsRemovesOnlyOldRunFilesAndFollowsNoLinks) {
    fs::create_directories(LogDir());
    const auto now = FakeNow();
    const auto setAge = [&](const fs::path& p, int minutes) {
        fs::last_write_time(p, std::chrono::file_clock::from_sys(now - std::chrono::minutes(minutes)));
    };
    struct FileCase {
        std::string name;
        int ageMinutes;
        bool removed;
    };
    const FileCase cases[] = {
        {"20240305_100000_normal.log_1", 181, true},      {"20240305_100000_normal.log_12", 600, true},
        {"20240305_120000_normal.log_1", 179, false},     {"20240305_100000_normal.log_0", 600, false},
        {"20240305_100000_normal.log_1.bak", 600, false}, {"x20240305_100000_normal.log_1", 600, false},
        {"2024030_1000000_normal.log_1", 600, false},     {"notes.txt", 600, false},
    };
    for (const FileCase& c : cases) {
        std::ofstream(LogDir() / c.name) << "old";
        setAge(LogDir() / c.name, c.ageMinutes);
    }
    // A link with a run file's name, to an old file elsewhere, and a folder with such a name.
    const fs::path outside = temp.path() / "keep.txt";
    std::ofstream(outside) << "keep";
    setAge(outside, 600);
    fs::create_symlink(outside, LogDir() / "20240305_090000_normal.log_1");
    fs::create_directory(LogDir() / "20240305_080000_normal.log_1");

    DebugHelper::ClearLogs(180);

    for (const FileCase& c : cases) {
        EXPECT_EQ(!fs::exists(LogDir() / c.name), c.removed) << c.name;
    }
    EXPECT_TRUE(fs::is_symlink(LogDir() / "20240305_090000_normal.log_1"));
    EXPECT_TRUE(fs::exists(outside));
    EXPECT_TRUE(fs::is_directory(LogDir() / "20240305_080000_normal.log_1"));
}

TEST_F(DebugHelperTest, AFlushWithNoTargetGoesToTheFallbackFile) {
    SLogObj& normal = *DebugHelper::GetLoger(SLogCategory::Normal);
    normal.Log("orphan line");
    FlushToDisk();
    EXPECT_EQ(ReadText(temp.path() / "vantu_debug.txt"), "orphan line\n");
    EXPECT_EQ(DebugHelper::GetLoger(SLogCategory::Max), nullptr);
}

TEST_F(DebugHelperTest, DestroyingTheComponentWritesWhatIsQueuedAndStopsTheWriter) {
    DebugHelper::BeginLogs();
    DebugHelper::LogError("last words");
    engine::Object::DestroyImmediate(helper->gameObject());
    EXPECT_EQ(ReadText(RunFile(1)), std::string(kStamp) + "last words\n");
    EXPECT_FALSE(BackgroundWorker::HasInstance());
    EXPECT_EQ(DebugHelper::instance(), nullptr);
}

} // namespace
} // namespace rpg
