/*
 * Checks the path building, name checks, reading, writing, listing and copying of FileSystem
 * against real files. Each case lays out a small tree below the fixture's temporary folder, calls
 * one group of functions, and compares the returned values or what is then on disk. Failures show
 * up as an empty optional, an empty string or false, and in one case as a log count too. Paths in
 * package form go through the same read calls as plain ones.
 */
#include "foundation/FileSystem.h"

#include "tests/fixtures/FileHelpers.h"
#include "tests/fixtures/FoundationTest.h"

#include "platform/engine/Application.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace rpg {
namespace {

namespace fs = std::filesystem;

using rpgtest::ReadFile;
using rpgtest::WriteFile;

// Copies exactly the viewed characters, with no terminator. The braces pick the iterator-range
// constructor, because string_view iterators cannot convert to bytes.
std::vector<std::uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

class FileSystemTest : public rpgtest::FoundationTest {
protected:
    std::string Persistent() const { return (temp.path() / "persistent").string(); }
    std::string Data() const { return (temp.path() / "package").string(); }
};

TEST_F(FileSystemTest, RootsAreBuiltFromTheEngineRootsAndFixedOnceRead) {
    // Both engine paths have to be set before the first query, because the document root is built
    // on that query and then kept.
    engine::Application::set_persistentDataPath("/data/app/files");
    engine::Application::set_dataPath("/data/app/base.apk");
    const std::string document = FileSystem::LocalDocumentPath();
    EXPECT_EQ(document, "/data/app/files/AssetsAndroid/");
    EXPECT_EQ(FileSystem::GetUserDocumentPath(), "/data/app/files/");
    EXPECT_EQ(FileSystem::PackagePath(), "/data/app/base.apk!/assets/AssetsAndroid/");
    EXPECT_EQ(FileSystem::LocalPackagePathForAB(), "jar:file:///data/app/base.apk!/assets/AssetsAndroid/");
    EXPECT_EQ(FileSystem::PatchConfigFile(), "jar:file:///data/app/base.apk!/assets/AssetsAndroid/appbuildconfig.xml");
    EXPECT_EQ(FileSystem::TempDocumentPath(), "/data/app/files//Temp/AssetsAndroid/");

    // Changing the engine path after the first read must not move the document root, or files
    // written earlier in a run would no longer be found under it.
    engine::Application::set_persistentDataPath("/elsewhere");
    EXPECT_EQ(FileSystem::LocalDocumentPath(), document);
}

TEST_F(FileSystemTest, SafeJoinKeepsOutsideNamesUnderTheirRoot) {
    // An empty optional in joined means that the name is refused.
    struct Case {
        std::string_view name;
        std::optional<std::string> joined;
    };
    // Accepted names are appended as they stand, so "./x" keeps its dot. Two dots count only as a
    // whole path part: "a..b/c" passes, while "a/.." is refused even though it would end at the
    // root itself. A leading slash or backslash, a drive letter, a URL scheme and an embedded NUL
    // are refused too. The NUL case gives its length of 3 explicitly, since a plain literal would
    // end at the NUL.
    const Case cases[] = {
        {"ui/atlas.qbx3d", "/root/ui/atlas.qbx3d"},
        {"a..b/c", "/root/a..b/c"},
        {"./x", "/root/./x"},
        {"", std::nullopt},
        {"/etc/passwd", std::nullopt},
        {"\\share\\x", std::nullopt},
        {"..", std::nullopt},
        {"a/../../x", std::nullopt},
        {"a\\..\\x", std::nullopt},
        {"a/..", std::nullopt},
        {"C:/x", std::nullopt},
        {"c:x", std::nullopt},
        {"http://host/x", std::nullopt},
        {"jar:file:///x", std::nullopt},
        {std::string_view("a\0b", 3), std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FileSystem::SafeJoin("/root", c.name), c.joined) << c.name;
    }
    // A root that already ends in a slash gets no second one.
    EXPECT_EQ(FileSystem::SafeJoin("/root/", "x"), "/root/x");
}

TEST_F(FileSystemTest, NameHelpers) {
    EXPECT_EQ(FileSystem::ExtractPureName("a\\b/c.txt"), "c.txt");
    EXPECT_EQ(FileSystem::ExtractPureName("plain"), "plain");
    EXPECT_EQ(FileSystem::ExtractPureName("dir/"), "");
    // Only the text after the last dot goes, so "a.b.c" keeps "a.b".
    EXPECT_EQ(FileSystem::RemoveExtension("a.b.c"), "a.b");
    EXPECT_EQ(FileSystem::RemoveExtension("abc"), "abc");
    // The last extension decides, and case matters per entry: both "ttf" and "TTF" pass, but "TXT"
    // does not.
    const std::pair<std::string_view, bool> ext[] = {
        {"x.TXT", false}, {"x.ttf", true}, {"x.TTF", true}, {"x.bytes", true}, {"x.pb", true}, {"x.lua.bak", false},
    };
    for (const auto& [name, ok] : ext) {
        EXPECT_EQ(FileSystem::CheckEXT(name), ok) << name;
    }
}

TEST_F(FileSystemTest, ReadsReportMissingFilesAndSplitLinesOfEveryEnding) {
    const std::string missing = (temp.path() / "missing.txt").string();
    EXPECT_EQ(FileSystem::ReadFileLineOne(missing), "");
    // Counted before the other two reads, so the single error belongs to ReadFileLineOne. Its
    // empty result alone could not tell a missing file from an empty one.
    EXPECT_EQ(log.Count(engine::LogType::Error), 1);
    EXPECT_FALSE(FileSystem::ReadFileByte(missing).has_value());
    EXPECT_FALSE(FileSystem::ReadFileLines(missing).has_value());

    const fs::path file = temp.path() / "lines.txt";
    // Mixes CRLF, a lone CR and LF. CRLF must count as one break, the blank line must survive as
    // an empty entry, and the final newline must not start a sixth line.
    WriteFile(file, "one\r\ntwo\rthree\n\nfive\n");
    EXPECT_EQ(FileSystem::ReadFileLineOne(file.string()), "one");
    EXPECT_EQ(FileSystem::ReadFileLines(file.string()), (std::vector<std::string>{"one", "two", "three", "", "five"}));
    WriteFile(file, "");
    EXPECT_EQ(FileSystem::ReadFileLineOne(file.string()), "");
    // A text saved with a byte-order mark reads without it; the bytes keep it.
    WriteFile(file, "\xEF\xBB\xBF"
                    "1.0.3\nnext");
    // The literal above is split after the mark because a hex escape would otherwise take the
    // following "1" as one more digit.
    EXPECT_EQ(FileSystem::ReadFileLineOne(file.string()), "1.0.3");
    EXPECT_EQ(FileSystem::ReadFileLines(file.string()), (std::vector<std::string>{"1.0.3", "next"}));
    // 3 bytes of mark, 5 of "1.0.3", 1 newline and 4 of "next" make 13.
    EXPECT_EQ(FileSystem::ReadFileByte(file.string())->size(), 13u);
}

TEST_F(FileSystemTest, PackageUrlsReadFromThePackageFolder) {
    // The package is a plain folder here, so the part of the URL after "!/" has to be found below
    // package on disk.
    WriteFile(temp.path() / "package" / "assets" / "AssetsAndroid" / "ui.qbx3d", "bundle");
    const std::string url = FileSystem::LocalPackagePathForAB() + "ui.qbx3d";
    EXPECT_TRUE(FileSystem::Exists(url));
    EXPECT_EQ(FileSystem::ReadFileByte(url), Bytes("bundle"));
    EXPECT_FALSE(FileSystem::Exists(FileSystem::LocalPackagePathForAB() + "none.qbx3d"));
    // Three steps up from package/assets/AssetsAndroid reach the temporary folder, outside the
    // package.
    EXPECT_FALSE(FileSystem::Exists(FileSystem::LocalPackagePathForAB() + "../../../persistent/x"));
}

TEST_F(FileSystemTest, WriteAllBytesCreatesTheFolderAndReplacesTheFileWhole) {
    const fs::path target = temp.path() / "persistent" / "AssetsAndroid" / "deep" / "a.bytes";
    ASSERT_TRUE(FileSystem::WriteAllBytes(target.string(), Bytes("first, longer content")));
    EXPECT_EQ(ReadFile(target), "first, longer content");

    // Offset 2 and count 6 cut "second" out of the ten bytes. The new content is shorter than the
    // old, so a write without truncation would leave a tail behind.
    ASSERT_TRUE(FileSystem::WriteAllBytes(target.string(), Bytes("xxsecondxx"), 2, 6));
    EXPECT_EQ(ReadFile(target), "second");

    // A refused write keeps the old file, and leaves no temporary file behind.
    EXPECT_FALSE(FileSystem::WriteAllBytes(target.string(), Bytes("abc"), 2, 5));
    EXPECT_EQ(ReadFile(target), "second");
    // A plain file stands where the parent folder would have to be, so the folder cannot be
    // created and the write must report false.
    const fs::path blocked = temp.path() / "plainfile" / "x.bytes";
    WriteFile(temp.path() / "plainfile", "not a folder");
    EXPECT_FALSE(FileSystem::WriteAllBytes(blocked.string(), Bytes("abc")));
    // Only a.bytes may remain in the target folder; a leftover temporary file would raise the
    // count to 2.
    int entries = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(target.parent_path())) {
        ++entries;
    }
    EXPECT_EQ(entries, 1);
}

TEST_F(FileSystemTest, ListingsFilterByPatternAndExtension) {
    const fs::path root = temp.path() / "package" / "Content";
    for (const char* name : {"a.txt", "b.lua", "c.png", "sub/d.txt", "sub/e.TXT", "sub/deeper/f.txt"}) {
        WriteFile(root / name, "x");
    }
    const std::string r = root.generic_string();
    // The "*" pattern still drops c.png, because a fixed choice of extensions applies on top of
    // the pattern.
    EXPECT_EQ(FileSystem::getAllFilesPathEX(r, "*", SearchOption::TopDirectoryOnly),
              (std::vector<std::string>{r + "/a.txt", r + "/b.lua"}));
    // Pattern matching respects case, so sub/e.TXT is not listed.
    EXPECT_EQ(FileSystem::getAllFilesPathEX(r, "*.txt", SearchOption::AllDirectories),
              (std::vector<std::string>{r + "/a.txt", r + "/sub/d.txt", r + "/sub/deeper/f.txt"}));
    // Unlike the EX form, this one returns paths that start at Assets/ instead of the given
    // folder.
    EXPECT_EQ(FileSystem::getAllFilesPath(r, "?.lua", SearchOption::TopDirectoryOnly),
              (std::vector<std::string>{"Assets/Content/b.lua"}));
    EXPECT_EQ(FileSystem::getAllDirPath(r, "*", SearchOption::AllDirectories),
              (std::vector<std::string>{r + "/sub", r + "/sub/deeper"}));
}

TEST_F(FileSystemTest, CopyFolderCopiesTheTreeOverwritingAndFollowsNoLinks) {
    const fs::path from = temp.path() / "from";
    const fs::path to = temp.path() / "to";
    WriteFile(from / "a.txt", "new a");
    WriteFile(from / "sub" / "b.txt", "b");
    WriteFile(to / "a.txt", "old a");
    WriteFile(to / "keep.txt", "kept");
    WriteFile(temp.path() / "secret" / "s.txt", "secret");
    // The link target exists and holds a file, so either a copied link or a followed one would
    // make the last check fail.
    fs::create_directory_symlink(temp.path() / "secret", from / "link");

    FileSystem::CopyFolder(from.string(), to.string());

    EXPECT_EQ(ReadFile(to / "a.txt"), "new a");
    EXPECT_EQ(ReadFile(to / "sub" / "b.txt"), "b");
    // Copying merges into the target: files that exist only there stay.
    EXPECT_EQ(ReadFile(to / "keep.txt"), "kept");
    EXPECT_FALSE(fs::exists(to / "link"));
}

} // namespace
} // namespace rpg
