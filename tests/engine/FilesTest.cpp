// Path and URL mapping of the engine's file reads, and the atomic write.
#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "platform/engine/Application.h"
#include "platform/engine/Files.h"
#include "tests/fixtures/EngineTest.h"

namespace engine {
namespace {

namespace fs = std::filesystem;

// The package folder plays the installed archive, and secret.txt sits one level above it, so a URL
// that climbs out of the package has a real file it could reach.
class FilesTest : public rpgtest::EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        package = temp.path() / "package";
        temp.Write("package/assets/AssetsAndroid/a.txt", "inside");
        // A zero-byte file lets ReadsAndExistence tell a successful read of nothing from a failed
        // read.
        temp.Write("package/assets/empty.bytes", "");
        temp.Write("secret.txt", "outside");
        // This must be the same folder that Jar() names, because UrlsMapOntoDiskPaths also reads
        // a.txt through streamingAssetsPath().
        Application::set_dataPath(package.string());
    }

    std::string Jar(const std::string& entry) const { return "jar:file://" + package.string() + "!/" + entry; }

    rpgtest::TempDir temp;
    rpgtest::LogCapture log;
    fs::path package;
};

TEST_F(FilesTest, UrlsMapOntoDiskPaths) {
    struct Case {
        std::string url;
        fs::path expected;
    };
    const std::string root = temp.path().string();
    const Case cases[] = {
        {Jar("assets/AssetsAndroid/a.txt"), package / "assets/AssetsAndroid/a.txt"},
        {Jar("assets/x/../AssetsAndroid/a.txt"), package / "assets/AssetsAndroid/a.txt"}, // stays inside
        {Jar("assets//AssetsAndroid/./a.txt"), package / "assets/AssetsAndroid/a.txt"},
        {"file://" + root + "/secret.txt", temp.path() / "secret.txt"},
        {root + "/secret.txt", temp.path() / "secret.txt"},
        {"relative/file.txt", "relative/file.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        const auto path = Files::Resolve(c.url);
        ASSERT_TRUE(path.has_value());
        // Both sides are normalised because the test fixes which file is meant, not how the path
        // is spelled. The comparison is purely textual, so "relative/file.txt" need not exist.
        EXPECT_EQ(path->lexically_normal(), c.expected.lexically_normal());
    }
    EXPECT_EQ(log.Count(LogType::Error), 0);
    // The streaming-assets folder of the package is a jar URL that resolves too.
    EXPECT_EQ(Files::ReadAllText(Application::streamingAssetsPath() + "/AssetsAndroid/a.txt"), "inside");
}

TEST_F(FilesTest, UnsafeOrForeignUrlsAreRefusedAndLogged) {
    // The last entry passes its length of 3 explicitly, since building the string from the literal
    // alone would stop at the zero byte and leave a harmless "a".
    const std::string refused[] = {
        Jar("../secret.txt"), // climbs out of the package
        Jar("assets/../../secret.txt"),
        Jar("assets/AssetsAndroid/../../../secret.txt"),
        Jar("/" + temp.path().string() + "/secret.txt"), // absolute entry
        Jar(""),
        "jar:file://" + package.string() + "/assets/a.txt", // no "!/"
        "jar:file://!/assets/a.txt",                        // no archive
        "http://127.0.0.1/a.txt",
        "https://example.invalid/a.txt",
        "jar:http://host/app.apk!/assets/a.txt",
        "file://",
        std::string("a\0b", 3),
    };
    for (const std::string& url : refused) {
        SCOPED_TRACE(url);
        // Without clearing, the message logged for the first URL would satisfy the log check for
        // the later ones too.
        log.Clear();
        std::string error;
        EXPECT_FALSE(Files::Resolve(url, &error).has_value());
        EXPECT_FALSE(error.empty());
        EXPECT_FALSE(Files::ReadAllBytes(url).has_value());
        EXPECT_FALSE(Files::Exists(url));
        // A minimum and not an exact count, because Resolve, ReadAllBytes and Exists have each
        // been handed the refused URL by now.
        EXPECT_GE(log.Count(LogType::Error, "Refused file URL"), 1);
    }
}

TEST_F(FilesTest, ReadsAndExistence) {
    EXPECT_TRUE(Files::Exists(Jar("assets/AssetsAndroid/a.txt")));
    EXPECT_FALSE(Files::Exists(Jar("assets/AssetsAndroid/missing.txt")));
    EXPECT_FALSE(Files::Exists(Jar("assets/AssetsAndroid"))); // a folder is not a file
    EXPECT_EQ(Files::ReadAllText(Jar("assets/AssetsAndroid/a.txt")), "inside");
    const auto empty = Files::ReadAllBytes(Jar("assets/empty.bytes"));
    // The optional must hold a value before it is dereferenced; an empty file is a value with no
    // bytes, not a missing one.
    ASSERT_TRUE(empty.has_value());
    EXPECT_TRUE(empty->empty());

    std::string error;
    EXPECT_FALSE(Files::ReadAllText(temp.path().string() + "/missing.txt", &error).has_value());
    EXPECT_NE(error.find("missing.txt"), std::string::npos);
    EXPECT_EQ(log.Count(LogType::Error), 0); // a missing file is the caller's to report
}

TEST_F(FilesTest, AtomicWriteReplacesWholeFilesAndCreatesFolders) {
    const fs::path target = temp.path() / "deep/er/file.bin";
    // The zero in the middle shows that the data is treated as bytes with a length: text handling
    // would stop after 3 of the 5.
    const std::uint8_t first[] = {1, 2, 3, 0, 5};
    ASSERT_TRUE(Files::WriteAllBytesAtomic(target, first));
    EXPECT_EQ(Files::ReadAllBytes(target.string()), std::vector<std::uint8_t>(std::begin(first), std::end(first)));
    // One byte over a five-byte file: if the old contents were overwritten in place, four stale
    // bytes would remain at the end.
    const std::uint8_t second[] = {9};
    ASSERT_TRUE(Files::WriteAllBytesAtomic(target, second));
    EXPECT_EQ(Files::ReadAllBytes(target.string()), std::vector<std::uint8_t>{9});
    // No temporary file is left beside it.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(target.parent_path())) ++entries;
    EXPECT_EQ(entries, 1);

    // A folder in the way: the write fails and says why, and nothing is left behind.
    fs::create_directories(temp.path() / "blocked/name");
    std::string error;
    EXPECT_FALSE(Files::WriteAllBytesAtomic(temp.path() / "blocked/name", first, &error));
    EXPECT_FALSE(error.empty());
    entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(temp.path() / "blocked")) ++entries;
    // The single entry is the folder "name" itself; a leftover temporary file would make it two.
    EXPECT_EQ(entries, 1);
}

} // namespace
} // namespace engine
