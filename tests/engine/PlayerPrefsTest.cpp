// Stored preferences: typed values that survive a restart, and files that are not ours.
#include <cmath>
#include <climits>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/PlayerPrefs.h"
#include "tests/fixtures/LogCapture.h"
#include "tests/fixtures/TempDir.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

class PlayerPrefsTest : public ::testing::Test {
protected:
    void SetUp() override {
        Application::Reset();
        PlayerPrefs::Reset();
        Application::set_persistentDataPath((temp.path() / "persistent").string());
    }
    void TearDown() override {
        PlayerPrefs::Reset();
        Application::Reset();
    }

    // What the next start-up of the application sees.
    static void Restart() { PlayerPrefs::Reset(); }
    fs::path File() const { return temp.path() / "persistent" / std::string(PlayerPrefs::kFileName); }

    rpgtest::TempDir temp;
    rpgtest::LogCapture log;
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    const std::string binary("\xff\x00\xfe tail", 7);
    PlayerPrefs::SetInt("musicVolume", 60);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("tenth", 0.1f);
    PlayerPrefs::SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    PlayerPrefs::SetFloat("inf", -std::numeric_limits<float>::infinity());
    PlayerPrefs::SetFloat("nan", std::numeric_limits<float>::quiet_NaN());
    PlayerPrefs::SetString("CustomDeviceId", "0123456789abcdef0123456789abcdef");
    PlayerPrefs::SetString("name", "设备 \"quoted\"\n");
    PlayerPrefs::SetString("binary", binary);
    PlayerPrefs::SetString("empty", "");
    ASSERT_TRUE(PlayerPrefs::Save());
    ASSERT_TRUE(fs::is_regular_file(File()));

    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("musicVolume"), 60);
    EXPECT_EQ(PlayerPrefs::GetInt("min"), INT_MIN);
    EXPECT_EQ(PlayerPrefs::GetInt("max"), INT_MAX);
    EXPECT_EQ(PlayerPrefs::GetFloat("tenth"), 0.1f); // bit-exact, not just close
    EXPECT_EQ(PlayerPrefs::GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
    EXPECT_EQ(PlayerPrefs::GetFloat("inf"), -std::numeric_limits<float>::infinity());
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetString("CustomDeviceId"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(PlayerPrefs::GetString("name"), "设备 \"quoted\"\n");
    EXPECT_EQ(PlayerPrefs::GetString("binary"), binary);
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(log.Count(LogType::Warning), 0);

    // Unsaved changes are gone after a restart; deletions persist once saved.
    PlayerPrefs::SetInt("musicVolume", 10);
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("musicVolume"), 60);
    PlayerPrefs::DeleteKey("musicVolume");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("musicVolume"));
    EXPECT_TRUE(PlayerPrefs::HasKey("max"));
    PlayerPrefs::DeleteAll();
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("max"));

    int files = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(File().parent_path())) ++files;
    EXPECT_EQ(files, 1); // no temporary file left beside it
}

TEST_F(PlayerPrefsTest, ValuesAreTyped) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::SetFloat("k", 2.5f);
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1); // another type's getter gives its default
    EXPECT_EQ(PlayerPrefs::GetString("k", "x"), "x");
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 2.5f);
    PlayerPrefs::SetString("k", "text"); // a write replaces the type too
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
    EXPECT_EQ(PlayerPrefs::GetInt("k", 3), 3);
}

TEST_F(PlayerPrefsTest, CorruptFileIsLoggedSetAsideAndTreatedAsEmpty) {
    const std::string corrupt[] = {
        "{\"format\":1,\"entries\":{\"a\":{\"type\":\"int\",\"value\":1}", // cut short
        "",
        "[1, 2, 3]",
        "{\"entries\": 5}",
        std::string("\x00\x01\x02garbage", 10),
    };
    for (const std::string& content : corrupt) {
        SCOPED_TRACE(content);
        Restart();
        log.Clear();
        temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), content);
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(PlayerPrefs::GetInt("a", 42), 42);
        EXPECT_EQ(log.Count(LogType::Error, "PlayerPrefs"), 1);
        fs::path aside = File();
        aside += ".corrupt";
        EXPECT_EQ(Files::ReadAllText(aside.string()), content); // kept for inspection
        // The next save writes a good file again.
        PlayerPrefs::SetInt("a", 5);
        ASSERT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
        fs::remove(aside);
    }
}

TEST_F(PlayerPrefsTest, MalformedEntriesAreSkippedAndTheRestKept) {
    temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), R"({"format": 1, "entries": {
        "good": {"type": "int", "value": 3},
        "text": {"type": "string", "value": "ok"},
        "wrongValue": {"type": "int", "value": "three"},
        "tooBig": {"type": "int", "value": 3000000000},
        "fraction": {"type": "int", "value": 1.5},
        "unknownType": {"type": "double", "value": 1},
        "notAnObject": 12,
        "badHex": {"type": "bytes", "value": "abc"}
    }})");
    EXPECT_EQ(PlayerPrefs::GetInt("good"), 3);
    EXPECT_EQ(PlayerPrefs::GetString("text"), "ok");
    for (const char* key : {"wrongValue", "tooBig", "fraction", "unknownType", "notAnObject", "badHex"})
        EXPECT_FALSE(PlayerPrefs::HasKey(key)) << key;
    EXPECT_EQ(log.Count(LogType::Warning, "skipped 6 malformed entries"), 1);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

TEST_F(PlayerPrefsTest, WithoutAPersistentRootValuesStayInMemory) {
    Application::set_persistentDataPath("");
    PlayerPrefs::Reset();
    PlayerPrefs::SetInt("a", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(LogType::Warning, "no persistent data path"), 1);
}

} // namespace
} // namespace engine
