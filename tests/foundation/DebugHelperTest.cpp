/*
 * Checks what DebugHelper passes to the engine log and what it writes to run files, under a frozen
 * clock so that names and stamps can be compared as exact text. A log call queues its line, the
 * component's Update hands the queue to a background writer, and a test waits for that writer
 * before it reads a file. The usual order is therefore level or limits first, then BeginLogs, log
 * calls, flush and read. Further cases cover rotation, clashing runs, the folder cap, failed
 * writes, threads and shutdown.
 */
#include "foundation/DebugHelper.h"

#include "foundation/BackgroundWorker.h"
#include "foundation/SLogObj.h"
#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Application.h"
#include "platform/engine/GameObject.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <ctime>
#include <filesystem>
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
    // timegm reads the fields as UTC whatever TZ holds. The last argument counts units of 100
    // microseconds, so 1234 adds 123,400, which is 0.1234 s and shows as 1234 in the stamp.
    return static_cast<std::int64_t>(timegm(&tm)) * 1000000 + tenThousandths * 100;
}

using rpgtest::ReadFile;
using rpgtest::WriteFile;

// It is 25 characters long with the closing colon, and the size checks below add that length to
// each line.
constexpr std::string_view kStamp = "2024.03.05-14:03:07:1234:";

class DebugHelperTest : public rpgtest::FoundationTest {
protected:
    void SetUp() override {
        FoundationTest::SetUp();
        // Stamps and file names are in local time, so without a fixed zone the expected 14:03:07
        // would shift from machine to machine; tzset makes the C library take up the new value.
        setenv("TZ", "UTC0", 1);
        tzset();
        log.Silence();
        g_fakeMicros = MicrosAt(2024, 3, 5, 14, 3, 7, 1234);
        DebugHelper::SetClock(&FakeNow);
        helper = engine::GameObject::Create("Root")->AddComponent<DebugHelper>();
        ASSERT_NE(helper, nullptr);
    }

    fs::path LogDir() const { return temp.path() / "persistent" / "Log"; }
    // The name stops at whole seconds and leaves out the fraction, which is why two runs can clash
    // on it.
    fs::path RunFile(int n) const { return LogDir() / ("20240305_140307_normal.log_" + std::to_string(n)); }

    // One frame's flush, then wait for the writer thread.
    void FlushToDisk() {
        // Update has to come first, or the drain would finish without the new lines. A failed
        // ASSERT leaves this helper only, and the calling test goes on.
        helper->Update();
        ASSERT_TRUE(rpgtest::DrainLogWriter());
    }

    // Owned by its game object, so the pointer is dead once that object is destroyed.
    DebugHelper* helper = nullptr;
};

TEST_F(DebugHelperTest, FirstFileOfARunAndItsLineCarryTheInjectedLocalTime) {
    DebugHelper::set_LogLevel(LogLevel::Error);
    // Logged with no file open; the exact comparison below would fail if it were kept and written
    // later.
    DebugHelper::LogError("dropped before file logging starts");
    DebugHelper::BeginLogs();
    DebugHelper::LogError("x");
    FlushToDisk();

    EXPECT_EQ(fs::path(DebugHelper::GetLogerPath(SLogCategory::Normal)), RunFile(1));
    EXPECT_EQ(ReadFile(RunFile(1)), std::string(kStamp) + "x\n");
    EXPECT_EQ(DebugHelper::logCnt(), 2);
}

// Expected result of Log and LogWarning per level. Errors, exceptions and asserts have no flag
// because they get through at all three levels.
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
        // The file grows across the passes while the engine log is cleared, so the tag keeps a
        // search from matching a line of an earlier level.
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
        const std::string text = ReadFile(RunFile(1));
        const auto inFile = [&](const std::string& line) { return text.find(line) != std::string::npos; };

        EXPECT_EQ(log.Has(engine::LogType::Log, "info" + tag), c.log);
        EXPECT_EQ(log.Has(engine::LogType::Warning, "warning" + tag), c.warning);
        EXPECT_TRUE(log.Has(engine::LogType::Error, "error" + tag));
        EXPECT_TRUE(log.Has(engine::LogType::Exception, "exception" + tag));
        // The error and the exception give 2 and each flag adds 0 or 1, so the levels expect 2, 3
        // and 4 entries in turn.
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
    // Switched off after BeginLogs, so a run is under way; still no file appears, because one is
    // created when a line is written and not before.
    DebugHelper::set_enableLog(false);
    DebugHelper::Log("a");
    DebugHelper::LogWarning("b");
    DebugHelper::LogError("c");
    DebugHelper::LogException("d", "e");
    DebugHelper::Assert(false, "f");
    // One argument fills index 0 alone, so {1} cannot be formatted. That is reported as a warning
    // even with logging off.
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
    // Each stack frame is written after a carriage return, a line feed and two spaces, while the
    // entry itself ends in a plain line feed.
    DebugHelper::LogException("boom", "at A.f()\nat B.g()");
    DebugHelper::Assert(false);
    DebugHelper::Assert(false, "{0} of {1}", 3, "four");
    // Two arguments cover indices 0 and 1, so {2} fails: the text stays out of the file and a
    // warning takes its place in the engine log.
    DebugHelper::Assert(false, "needs {2}", 1, 2);
    DebugHelper::Assert(true, "never");
    FlushToDisk();
    const std::string text = ReadFile(RunFile(1));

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
    // Index 3 has no argument. Unlike a failed assert format, the raw text is still logged as an
    // error, and a warning quotes it.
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
        // 998 letters, the 25-byte stamp and the line feed make 1024.
        DebugHelper::LogInternal(SLogCategory::Normal, std::string(1024 - prefix - 1, 'a'));
    }
    FlushToDisk();
    ASSERT_EQ(fs::file_size(RunFile(1)), 204800u);

    // Exactly 200 KiB is not past the limit, so this line of 25 + 4 + 1 = 30 bytes still joins the
    // file and brings it to 204,830.
    DebugHelper::LogInternal(SLogCategory::Normal, "stay");
    FlushToDisk();
    const std::uintmax_t withStay = fs::file_size(RunFile(1));
    ASSERT_EQ(withStay, 204800u + prefix + 5);
    EXPECT_FALSE(fs::exists(RunFile(2)));

    // Exactly 205,824 bytes: 201 whole KiB.
    DebugHelper::LogInternal(SLogCategory::Normal, std::string(205824 - withStay - prefix - 1, 'b'));
    FlushToDisk();
    // 968 letters with stamp and line feed added the missing 994 bytes. The size is compared in
    // whole KiB, so 204,830 counted as 200 and stayed, while 205,824 counts as 201 and sends the
    // next line to a new file.
    ASSERT_EQ(fs::file_size(RunFile(1)), 205824u);

    DebugHelper::LogInternal(SLogCategory::Normal, "next");
    FlushToDisk();
    EXPECT_EQ(fs::file_size(RunFile(1)), 205824u);
    EXPECT_EQ(ReadFile(RunFile(2)), std::string(kStamp) + "next\n");
    EXPECT_EQ(fs::path(DebugHelper::GetLogerPath(SLogCategory::Normal)), RunFile(2));
}

// Lines logged faster than the writer thread writes them still rotate at the set size: a
// frame's worth of 1.2 MB does not land in one file.
TEST_F(DebugHelperTest, RotatesAtTheSetSizeHoweverFarTheWriterLags) {
    const std::string line(1000, 'x');
    DebugHelper::BeginLogs();
    for (int i = 0; i < 1200; ++i) {
        DebugHelper::LogInternal(SLogCategory::Normal, line);
    }
    FlushToDisk();
    int files = 0;
    std::uintmax_t total = 0;
    for (int n = 1; fs::exists(RunFile(n)); ++n) {
        ++files;
        total += fs::file_size(RunFile(n));
        EXPECT_LE(fs::file_size(RunFile(n)), 205824u + kStamp.size() + line.size() + 1) << n;
    }
    // At 1026 bytes a line, 201 lines make 206,226 bytes and fill a file, so five files take 1005
    // lines and the sixth gets 195.
    EXPECT_EQ(files, 6);
    EXPECT_EQ(total, 1200u * (kStamp.size() + line.size() + 1)); // every line once
}

// Another run started in the same second has the same base name: its files are never
// truncated, this run takes the next free number.
TEST_F(DebugHelperTest, ARunNeverTruncatesTheLogOfAnotherRunOfTheSameSecond) {
    fs::create_directories(LogDir());
    WriteFile(RunFile(1), "other run\n");
    WriteFile(RunFile(2), "other run, second file\n");
    DebugHelper::BeginLogs();
    DebugHelper::LogError("mine");
    FlushToDisk();
    EXPECT_EQ(ReadFile(RunFile(1)), "other run\n");
    EXPECT_EQ(ReadFile(RunFile(2)), "other run, second file\n");
    EXPECT_EQ(ReadFile(RunFile(3)), std::string(kStamp) + "mine\n");
    EXPECT_EQ(fs::path(DebugHelper::GetLogerPath(SLogCategory::Normal)), RunFile(3));

    // The next file of this run follows on from there.
    DebugHelper::BeginLogs();
    DebugHelper::LogError("next");
    FlushToDisk();
    EXPECT_EQ(ReadFile(RunFile(4)), std::string(kStamp) + "next\n");
}

TEST_F(DebugHelperTest, TheLogFolderIsCappedByTotalSizeOldestFirst) {
    fs::create_directories(LogDir());
    const auto now = FakeNow();
    struct FileCase {
        std::string name;
        int ageMinutes;
        std::size_t kib;
        bool removed;
    };
    // 60 KiB in all against a cap of 25: the oldest run files go until the rest fit.
    const FileCase cases[] = {
        {"20240305_130000_normal.log_1", 60, 10, true},  {"20240305_130000_normal.log_2", 50, 10, true},
        {"20240305_133000_normal.log_1", 40, 10, true},  {"20240305_134000_normal.log_1", 30, 10, false},
        {"20240305_135000_normal.log_1", 20, 10, false}, {"notes.txt", 90, 10, false},
    };
    for (const FileCase& c : cases) {
        WriteFile(LogDir() / c.name, std::string(c.kib * 1024, 'o'));
        // Set after the content, since writing gives the file the real time.
        fs::last_write_time(LogDir() / c.name,
                            std::chrono::file_clock::from_sys(now - std::chrono::minutes(c.ageMinutes)));
    }
    EXPECT_EQ(DebugHelper::MaxLogFolderKiB(), DebugHelper::kDefaultMaxLogFolderKiB);
    // The notes are neither counted nor removed, though they are the oldest: run files shrink from
    // 50 KiB to 40, 30 and 20, which fits under 25.
    DebugHelper::set_MaxLogFolderKiB(25);
    DebugHelper::BeginLogs();
    for (const FileCase& c : cases) {
        EXPECT_EQ(!fs::exists(LogDir() / c.name), c.removed) << c.name;
    }
}

TEST_F(DebugHelperTest, ALogFolderThatCannotBeMadeIsReportedOnce) {
    // A file where the persistent root's folder should be.
    const fs::path blocked = temp.path() / "blocked";
    // No folder can be made beneath a regular file, so this fails even for root, whom denied
    // permissions would not stop.
    WriteFile(blocked, "a file");
    engine::Application::set_persistentDataPath(blocked.string());
    DebugHelper::ResetStatics();
    DebugHelper::SetClock(&FakeNow);
    DebugHelper::BeginLogs();
    DebugHelper::BeginLogs();
    EXPECT_EQ(log.Count(engine::LogType::Error, "cannot make the log folder " + (blocked / "Log/").string()), 1);
    EXPECT_NE(DebugHelper::FileLogError().find("cannot make the log folder"), std::string::npos);
}

TEST_F(DebugHelperTest, AFailedWriteIsReportedOnceWithItsReason) {
    // On Linux this device opens normally and fails each write for lack of space, so a full disk
    // is played without filling one.
    if (!fs::exists("/dev/full")) {
        GTEST_SKIP() << "no /dev/full";
    }
    EXPECT_EQ(DebugHelper::FileLogError(), "");
    DebugHelper::BeginLogs();
    DebugHelper::OpenLoger(SLogCategory::Normal, "/dev/full");
    for (int frame = 0; frame < 3; ++frame) {
        DebugHelper::LogInternal(SLogCategory::Normal, "lost to a full disk");
        FlushToDisk();
    }
    EXPECT_EQ(log.Count(engine::LogType::Error, "cannot write the log file /dev/full: No space left on device"), 1);
    EXPECT_EQ(DebugHelper::FileLogError(), "cannot write the log file /dev/full: No space left on device");
}

TEST_F(DebugHelperTest, LinesFromManyThreadsAreWrittenOnceEachAndWhole) {
    constexpr int kThreads = 8;
    constexpr int kLines = 600;
    constexpr int kLinesPerFrame = 50;
    // A line cut short or mixed with another would not end in this tail.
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
    // Threads wait for frame to move, so this loop has to keep flushing until the last one is
    // done.
    while (running > 0) {
        helper->Update();
        ASSERT_TRUE(rpgtest::DrainLogWriter());
        ++frame;
    }
    for (auto& th : threads) {
        th.join();
    }
    // A thread may find its frame already passed and end with lines still queued.
    FlushToDisk();

    std::multiset<std::string> seen;
    int files = 0;
    for (int n = 1; fs::exists(RunFile(n)); ++n) {
        ++files;
        std::istringstream lines(ReadFile(RunFile(n)));
        for (std::string line; std::getline(lines, line);) {
            ASSERT_TRUE(line.starts_with(kStamp)) << line;
            ASSERT_TRUE(line.ends_with(padding)) << line;
            seen.insert(line.substr(kStamp.size(), line.size() - kStamp.size() - padding.size()));
        }
    }
    // 4800 lines of some 230 bytes come to about 1.1 MB, far more than two files hold.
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
    // Ages count from the frozen time, so ClearLogs has to use the same clock: by the real one the
    // file of 179 minutes would be old as well.
    const auto setAge = [&](const fs::path& p, int minutes) {
        fs::last_write_time(p, std::chrono::file_clock::from_sys(now - std::chrono::minutes(minutes)));
    };
    struct FileCase {
        std::string name;
        int ageMinutes;
        bool removed;
    };
    // The limit below is 180 minutes, so 181 goes and 179 stays. The other names are no run files:
    // number 0, text after the number, a letter in front, or seven and seven digits instead of
    // eight and six.
    const FileCase cases[] = {
        {"20240305_100000_normal.log_1", 181, true},      {"20240305_100000_normal.log_12", 600, true},
        {"20240305_120000_normal.log_1", 179, false},     {"20240305_100000_normal.log_0", 600, false},
        {"20240305_100000_normal.log_1.bak", 600, false}, {"x20240305_100000_normal.log_1", 600, false},
        {"2024030_1000000_normal.log_1", 600, false},     {"notes.txt", 600, false},
    };
    for (const FileCase& c : cases) {
        WriteFile(LogDir() / c.name, "old");
        setAge(LogDir() / c.name, c.ageMinutes);
    }
    // A link with a run file's name, to an old file elsewhere, and a folder with such a name.
    const fs::path outside = temp.path() / "keep.txt";
    WriteFile(outside, "keep");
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
    // No BeginLogs has given this logger a path. Its own Log adds no stamp, so the line arrives
    // bare.
    SLogObj& normal = *DebugHelper::GetLoger(SLogCategory::Normal);
    normal.Log("orphan line");
    FlushToDisk();
    EXPECT_EQ(ReadFile(temp.path() / "vantu_debug.txt"), "orphan line\n");
    EXPECT_EQ(DebugHelper::GetLoger(SLogCategory::Max), nullptr);
}

TEST_F(DebugHelperTest, DestroyingTheComponentWritesWhatIsQueuedAndStopsTheWriter) {
    DebugHelper::BeginLogs();
    DebugHelper::LogError("last words");
    // Nothing flushes before the read, so destruction itself must hand over the queue, wait for
    // the write and end the worker. FlushToDisk is out of the question after this, as it goes
    // through helper.
    engine::Object::DestroyImmediate(helper->gameObject());
    EXPECT_EQ(ReadFile(RunFile(1)), std::string(kStamp) + "last words\n");
    EXPECT_FALSE(BackgroundWorker::HasInstance());
    EXPECT_EQ(DebugHelper::instance(), nullptr);
}

} // namespace
} // namespace rpg
