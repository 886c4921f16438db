// Stored preferences: typed values that survive a restart, and files that are not ours.
#include <cmath>
#include <climits>
#include <filesystem>
#include <limits>
#include <string>

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <unistd.h>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "platform/engine/PlayerPrefs.h"
#include "tests/fixtures/EngineTest.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// Puts the persistent data folder inside the test's temporary directory, so File() names the file
// that Save writes. Tests either go through the PlayerPrefs calls or write that file directly,
// then use Restart() to drop what is in memory and have the next access load from disk.
class PlayerPrefsTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        Application::set_persistentDataPath((temp.path() / "persistent").string());
    }

    // What the next start-up of the application sees.
    static void Restart() { PlayerPrefs::Reset(); }
    fs::path File() const { return temp.path() / "persistent" / std::string(PlayerPrefs::kFileName); }
};

TEST_F(PlayerPrefsTest, ValuesSurviveARestart) {
    // The length is given because the second byte is zero and would end a plain C string; 0xff
    // cannot occur in UTF-8, so this value cannot be stored as ordinary JSON text.
    const std::string binary("\xff\x00\xfe tail", 7);
    PlayerPrefs::SetInt("musicVolume", 60);
    PlayerPrefs::SetInt("min", INT_MIN);
    PlayerPrefs::SetInt("max", INT_MAX);
    PlayerPrefs::SetFloat("tenth", 0.1f);
    // The smallest positive float is lost if a value is rounded or flushed to zero on the way to
    // the file. The infinity and NaN below have no JSON number form at all.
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
    // NaN compares unequal even to itself, so an equality check would fail on a correct value.
    EXPECT_TRUE(std::isnan(PlayerPrefs::GetFloat("nan")));
    EXPECT_EQ(PlayerPrefs::GetString("CustomDeviceId"), "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(PlayerPrefs::GetString("name"), "设备 \"quoted\"\n");
    EXPECT_EQ(PlayerPrefs::GetString("binary"), binary);
    // An empty string is a stored value, distinct from a missing key.
    EXPECT_TRUE(PlayerPrefs::HasKey("empty"));
    // The counts reach back to the start of the test, so starting without a stored file has to be
    // silent too.
    EXPECT_EQ(log.Count(LogType::Error), 0);
    EXPECT_EQ(log.Count(LogType::Warning), 0);

    // Unsaved changes are gone after a restart; deletions persist once saved.
    PlayerPrefs::SetInt("musicVolume", 10);
    // The 10 was set but not saved, so the reload brings back the 60 from the earlier save.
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
    // The loop just counts the folder's entries; one means the stored file is alone there after
    // several saves.
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(File().parent_path())) ++files;
    EXPECT_EQ(files, 1); // no temporary file left beside it
}

TEST_F(PlayerPrefsTest, ValuesAreTyped) {
    EXPECT_EQ(PlayerPrefs::GetInt("missing", 7), 7);
    EXPECT_EQ(PlayerPrefs::GetFloat("missing", 1.5f), 1.5f);
    EXPECT_EQ(PlayerPrefs::GetString("missing", "dflt"), "dflt");
    EXPECT_FALSE(PlayerPrefs::HasKey("missing"));

    PlayerPrefs::SetFloat("k", 2.5f);
    // The mismatch is not converted: 2.5 does not come back as 2, and the key keeps its float
    // value for the right getter.
    EXPECT_EQ(PlayerPrefs::GetInt("k", -1), -1); // another type's getter gives its default
    EXPECT_EQ(PlayerPrefs::GetString("k", "x"), "x");
    EXPECT_EQ(PlayerPrefs::GetFloat("k"), 2.5f);
    PlayerPrefs::SetString("k", "text"); // a write replaces the type too
    EXPECT_EQ(PlayerPrefs::GetFloat("k", -1.0f), -1.0f);
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
    // The type has to survive the file as well, so the integer getter still gives its default
    // after the reload.
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_EQ(PlayerPrefs::GetString("k"), "text");
    EXPECT_EQ(PlayerPrefs::GetInt("k", 3), 3);
}

TEST_F(PlayerPrefsTest, CorruptFileIsLoggedSetAsideAndTreatedAsEmpty) {
    // Each sample is unusable as a whole: broken JSON, no content, a root that is not an object,
    // an entries member that is not an object, and raw bytes. The last needs its length, 3 control
    // bytes plus 7 letters, because it begins with a zero byte.
    const std::string corrupt[] = {
        "{\"format\":1,\"entries\":{\"a\":{\"type\":\"int\",\"value\":1}", // cut short
        "",
        "[1, 2, 3]",
        "{\"entries\": 5}",
        std::string("\x00\x01\x02garbage", 10),
    };
    for (const std::string& content : corrupt) {
        SCOPED_TRACE(content);
        // Forgets the values of the previous round, so the HasKey call below loads the new
        // content; clearing the log makes the error count belong to this round.
        Restart();
        log.Clear();
        temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), content);
        EXPECT_FALSE(PlayerPrefs::HasKey("a"));
        EXPECT_EQ(PlayerPrefs::GetInt("a", 42), 42);
        // Two reads have happened by now, yet one error is expected: the file is loaded and
        // reported once, not at each access.
        EXPECT_EQ(log.Count(LogType::Error, "PlayerPrefs"), 1);
        fs::path aside = File();
        aside += ".corrupt";
        EXPECT_EQ(Files::ReadAllText(aside.string()), content); // kept for inspection
        // The next save writes a good file again.
        PlayerPrefs::SetInt("a", 5);
        ASSERT_TRUE(PlayerPrefs::Save());
        Restart();
        EXPECT_EQ(PlayerPrefs::GetInt("a"), 5);
        // Frees the plain ".corrupt" name for the next round; with it taken, the next copy would
        // get a numbered name and the check above would read the old one.
        fs::remove(aside);
    }
}

TEST_F(PlayerPrefsTest, MalformedEntriesAreSkippedAndTheRestKept) {
    // Two good entries among six bad ones. For example, 3000000000 is above the int maximum of
    // 2147483647, and "abc" has an odd number of hex digits, which leaves half a byte.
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
    // The six are reported in one warning with their number, and a damaged entry does not count as
    // an error of the file.
    EXPECT_EQ(log.Count(LogType::Warning, "skipped 6 malformed entries"), 1);
    EXPECT_EQ(log.Count(LogType::Error), 0);
}

// A file that is there but cannot be read holds values this run cannot see: it is never
// overwritten, and saves say so.
TEST_F(PlayerPrefsTest, AFileThatCannotBeReadIsNeverOverwritten) {
    // A directory in the file's place exists but cannot be read as a file, whatever the user's
    // rights are.
    fs::create_directories(File());
    PlayerPrefs::SetInt("musicVolume", 10);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Has(LogType::Error, "PlayerPrefs: cannot read " + File().string()));
    EXPECT_TRUE(log.Has(LogType::Error, "PlayerPrefs: not saved"));
    EXPECT_TRUE(fs::is_directory(File()));
    EXPECT_EQ(PlayerPrefs::GetInt("musicVolume"), 10); // still there for this run
    // Clears the path so that the second half can put a real file there.
    fs::remove(File());

    // Mode 000 keeps the file from a normal user (root reads it anyway, so the folder above
    // stands for that case there).
    if (::geteuid() != 0) {
        const std::string stored = R"({"format": 1, "entries": {"userToken": {"type": "string", "value": "t0k3n"}}})";
        temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), stored);
        fs::permissions(File(), fs::perms::none);
        // Drops the first half's state, so this part has to try the protected file for itself.
        Restart();
        log.Clear();
        PlayerPrefs::SetFloat("soundVolume", 0.5f);
        EXPECT_FALSE(PlayerPrefs::Save());
        EXPECT_TRUE(log.Has(LogType::Error, "not saved"));
        // The test needs read access again to compare the contents; the failed save must have left
        // them byte for byte.
        fs::permissions(File(), fs::perms::owner_read | fs::perms::owner_write);
        EXPECT_EQ(Files::ReadAllText(File().string()), stored);
    }
}

TEST_F(PlayerPrefsTest, EntriesThisVersionDoesNotReadAreWrittenBackAsTheyWere) {
    // Besides one good entry, this holds an unknown type with an extra member, two bad integers, a
    // non-object and an unknown top-level member. The value of "wrapped" is 2^64 - 1, whose low 32
    // bits are all ones, so a plain narrowing to int would give -1.
    temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), R"({"format": 1, "entries": {
        "good": {"type": "int", "value": 3},
        "future": {"type": "vector", "value": [1, 2, 3], "note": "kept"},
        "wrongValue": {"type": "int", "value": "three"},
        "wrapped": {"type": "int", "value": 18446744073709551615},
        "notAnObject": 12
    }, "written": "by another tool"})");
    EXPECT_FALSE(PlayerPrefs::HasKey("wrapped")); // never read as -1
    EXPECT_EQ(PlayerPrefs::GetInt("wrapped", 7), 7);
    PlayerPrefs::SetInt("good", 4);
    PlayerPrefs::SetInt("wrongValue", 5); // a write of this run replaces what was there
    ASSERT_TRUE(PlayerPrefs::Save());

    // Parses the file directly, because the getters cannot show entries that this run does not
    // understand.
    const auto saved = nlohmann::json::parse(*Files::ReadAllText(File().string()));
    const nlohmann::json& entries = saved["entries"];
    EXPECT_EQ(entries["good"]["value"], 4);
    EXPECT_EQ(entries["wrongValue"]["value"], 5);
    EXPECT_EQ(entries["future"], nlohmann::json::parse(R"({"type": "vector", "value": [1, 2, 3], "note": "kept"})"));
    // Read back as an unsigned 64-bit number: a detour through a double would round it to 2^64.
    EXPECT_EQ(entries["wrapped"]["value"].get<std::uint64_t>(), 18446744073709551615u);
    EXPECT_EQ(entries["notAnObject"], 12);
    EXPECT_EQ(saved["written"], "by another tool");

    // HasKey would not report this entry, since its type is not readable, but deleting its key
    // must still remove it from the file.
    PlayerPrefs::DeleteKey("future"); // a deletion reaches kept entries too
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_FALSE(nlohmann::json::parse(*Files::ReadAllText(File().string()))["entries"].contains("future"));
}

TEST_F(PlayerPrefsTest, AFileOfANewerFormatIsReadButNotRewritten) {
    // One entry has a type this version knows, the other does not; a rewrite could lose what the
    // newer format means.
    const std::string newer = R"({"format": 2, "entries": {"musicVolume": {"type": "int", "value": 55},
        "shape": {"type": "curve", "value": {}}}})";
    temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), newer);
    EXPECT_EQ(PlayerPrefs::GetInt("musicVolume"), 55);
    EXPECT_TRUE(log.Has(LogType::Error, "format 2 by a newer version"));
    PlayerPrefs::SetInt("musicVolume", 60);
    // Removes the messages from loading, so the checks below can be met by the save alone.
    log.Clear();
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_TRUE(log.Has(LogType::Error, "not saved"));
    EXPECT_TRUE(log.Has(LogType::Error, "it is not rewritten"));
    // The new value 60 stays in memory and the file keeps its 55.
    EXPECT_EQ(Files::ReadAllText(File().string()), newer);
}

TEST_F(PlayerPrefsTest, EveryCorruptFileIsKeptUnderItsOwnName) {
    const std::string copies[] = {"{ first", "[\"second\"]", "third"};
    // Each round loads one bad file, which is set aside, and then saves a good one in its place.
    // The copies are not removed here, so the second and third have to move on to ".corrupt.2" and
    // ".corrupt.3" instead of replacing the first.
    for (const std::string& content : copies) {
        Restart();
        temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), content);
        PlayerPrefs::SetInt("a", 1);
        ASSERT_TRUE(PlayerPrefs::Save());
    }
    const std::string root = File().string();
    EXPECT_EQ(Files::ReadAllText(root + ".corrupt"), copies[0]);
    EXPECT_EQ(Files::ReadAllText(root + ".corrupt.2"), copies[1]);
    EXPECT_EQ(Files::ReadAllText(root + ".corrupt.3"), copies[2]);
}

// Another process saved between this one's load and save: its keys stay, this run's changes
// (sets and deletions) win for the keys this run changed.
TEST_F(PlayerPrefsTest, ASaveMergesThisRunsChangesIntoTheFileAsItIsOnDisk) {
    PlayerPrefs::SetInt("a", 1);
    PlayerPrefs::SetInt("b", 2);
    PlayerPrefs::SetInt("gone", 3);
    ASSERT_TRUE(PlayerPrefs::Save());
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1); // this run's view

    // Plays the other process: it changes "b" from 2 to 20 and adds "c". There is no Restart(), so
    // this run still holds what it had after its own save.
    temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), R"({"format": 1, "entries": {
        "a": {"type": "int", "value": 1}, "b": {"type": "int", "value": 20},
        "gone": {"type": "int", "value": 3}, "c": {"type": "string", "value": "other"}}})");
    // Just "a" and "gone" count as changed now. "b" was set before the previous save, so its old 2
    // does not override the 20 on disk.
    PlayerPrefs::SetInt("a", 10);
    PlayerPrefs::DeleteKey("gone");
    ASSERT_TRUE(PlayerPrefs::Save());
    // After the save this run sees the file: the other process's changes included.
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 20);
    EXPECT_EQ(PlayerPrefs::GetString("c"), "other");
    // Repeats the checks from a fresh load, to show that the merge reached the file and not just
    // memory.
    Restart();
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 10);
    EXPECT_EQ(PlayerPrefs::GetInt("b"), 20);
    EXPECT_EQ(PlayerPrefs::GetString("c"), "other");
    EXPECT_FALSE(PlayerPrefs::HasKey("gone"));

    // DeleteAll takes away what the file holds at save, then this run's later writes go in.
    PlayerPrefs::DeleteAll();
    PlayerPrefs::SetInt("fresh", 1);
    // Written after DeleteAll but before the save, so "late" was unknown when the deletion was
    // asked for. It still goes, because the deletion is applied to the file as found at save time.
    temp.Write("persistent/" + std::string(PlayerPrefs::kFileName), R"({"format": 1, "entries": {
        "late": {"type": "int", "value": 5}}})");
    ASSERT_TRUE(PlayerPrefs::Save());
    Restart();
    EXPECT_FALSE(PlayerPrefs::HasKey("late"));
    EXPECT_FALSE(PlayerPrefs::HasKey("a"));
    EXPECT_EQ(PlayerPrefs::GetInt("fresh"), 1);
}

TEST_F(PlayerPrefsTest, WithoutAPersistentRootValuesStayInMemory) {
    Application::set_persistentDataPath("");
    // Drops the state held under the former path, so what follows starts without a root. Values
    // then work within the run, while a save returns false and warns.
    PlayerPrefs::Reset();
    PlayerPrefs::SetInt("a", 1);
    EXPECT_EQ(PlayerPrefs::GetInt("a"), 1);
    EXPECT_FALSE(PlayerPrefs::Save());
    EXPECT_EQ(log.Count(LogType::Warning, "no persistent data path"), 1);
}

} // namespace
} // namespace engine
