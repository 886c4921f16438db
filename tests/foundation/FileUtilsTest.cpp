/*
 * Checks the path text helpers of FileUtils, its filtered folder listings and the deletion of the
 * local document folder. The text cases need no files; the others build a tree in the fixture's
 * temporary folder and also look at the captured log, because a missing folder is reported there
 * in one case and must stay silent in the other.
 */
#include "foundation/FileUtils.h"

#include "foundation/FileSystem.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace rpg {
namespace {

using Strings = std::vector<std::string>;

class FileUtilsTest : public rpgtest::FoundationTest {};

TEST_F(FileUtilsTest, PathTexts) {
    EXPECT_EQ(FileUtils::ExtractAssetRelativePath("C:\\proj\\Assets\\Content\\a.prefab"), "Assets/Content/a.prefab");
    EXPECT_EQ(FileUtils::ExtractAssetRelativePath("/data/MyAssets/x"), "Assets/x") << "the first occurrence, anywhere";
    EXPECT_EQ(FileUtils::ExtractAssetRelativePath("content/x"), "");

    // The last dot counts even inside a folder name, so everything from ".b/c" on is cut.
    // HasExtension below follows the same rule.
    EXPECT_EQ(FileUtils::RemoveExtension("a.b/c"), "a");
    EXPECT_EQ(FileUtils::RemoveExtension("dir/file.tar.gz"), "dir/file.tar");
    EXPECT_EQ(FileUtils::RemoveExtension("noext"), "noext");
    EXPECT_TRUE(FileUtils::HasExtension("a.b/c"));
    EXPECT_FALSE(FileUtils::HasExtension("a/b"));

    EXPECT_EQ(FileUtils::ExtractPureName("a\\b\\c.txt"), "c.txt");
    EXPECT_EQ(FileUtils::ExtractPureName("c.txt"), "c.txt");
    EXPECT_EQ(FileUtils::ExtractPureName("dir/"), "");

    // Starts non-empty to show that a failed call clears the output instead of leaving the old
    // value.
    std::string dir = "kept?";
    EXPECT_TRUE(FileUtils::ExtractParent("a\\b/c.txt", dir));
    EXPECT_EQ(dir, "a/b");
    EXPECT_FALSE(FileUtils::ExtractParent("c.txt", dir));
    EXPECT_EQ(dir, "");

    // The cut takes the parent's length plus one separator. For "Content" that is 8 characters,
    // which removes "Assets/C" and leaves "ontent/x".
    const struct {
        const char* parent;
        const char* path;
        const char* rest;
    } parents[] = {
        {"Assets/Content", "Assets/Content/Ui/x.prefab", "Ui/x.prefab"},
        {"Assets/Content", "Assets\\Content\\Ui\\x.prefab", "Ui/x.prefab"},
        {"Assets/Content", "Assets/Content", ""},
        {"Assets/Content", "Assets/Content/", ""},
        {"zzz", "a/b", "a/b"},
        {"Content", "Assets/Content/x", "ontent/x"}, // contained anywhere, cut from the front
    };
    for (const auto& c : parents) {
        EXPECT_EQ(FileUtils::RemoveParent(c.parent, c.path), c.rest) << c.parent << " | " << c.path;
    }
}

TEST_F(FileUtilsTest, ListingsFilterByPatternAndExtension) {
    for (const char* name : {"a.txt", "b.TXT", "c.lua", "noext", "sub/d.txt", "sub/deeper/e.lua", "f."}) {
        temp.Write(std::string("files/") + name, "x");
    }
    const std::string dir = (temp.path() / "files").string();
    // Makes the paths relative to the listed folder but keeps their order, so the comparisons
    // below also fix the order of the listing.
    const auto names = [&](const Strings& paths) {
        Strings out;
        for (const auto& p : paths) {
            out.push_back(std::filesystem::relative(p, dir).generic_string());
        }
        return out;
    };

    EXPECT_EQ(names(FileUtils::TraverseFiles(dir, "*", "")), (Strings{"a.txt", "b.TXT", "c.lua", "f.", "noext"}));
    EXPECT_EQ(names(FileUtils::TraverseFiles(dir, "*", ".txt")), (Strings{"a.txt", "b.TXT", "f.", "noext"}))
        << "extensions are compared lower-cased; none always passes";
    // The pattern is case-sensitive, unlike the extension filter, so b.TXT does not match.
    EXPECT_EQ(names(FileUtils::TraverseFiles(dir, "?.txt", "")), (Strings{"a.txt"}));
    // "*.*" also matches names without a dot, and the bar separates alternative extensions.
    EXPECT_EQ(names(FileUtils::TraverseFiles(dir, "*.*", ".lua|.prefab")), (Strings{"c.lua", "f.", "noext"}));
    EXPECT_EQ(names(FileUtils::TraverseAllFiles(dir, "*", ".lua")),
              (Strings{"c.lua", "f.", "noext", "sub/deeper/e.lua"}));
    EXPECT_EQ(names(FileUtils::TraverseAllFiles(dir, "*.txt", "")), (Strings{"a.txt", "sub/d.txt"}));

    EXPECT_TRUE(FileUtils::TraverseFiles((temp.path() / "missing").string(), "*", "").empty());
    EXPECT_TRUE(log.Has(engine::LogType::Error, "no such folder"));
}

TEST_F(FileUtilsTest, ClearPersitentResourceDeletesTheLocalDocumentFolder) {
    const std::filesystem::path folder = FileSystem::LocalDocumentPath();
    std::filesystem::create_directories(folder / "bundles");
    // temp.Write takes a path below the temporary folder, so the absolute path is made relative
    // first.
    temp.Write(std::filesystem::relative(folder / "bundles" / "a.qbx3d", temp.path()).string(), "x");
    ASSERT_TRUE(std::filesystem::exists(folder / "bundles" / "a.qbx3d"));

    FileUtils::ClearPersitentResource();
    EXPECT_FALSE(std::filesystem::exists(folder));
    EXPECT_TRUE(std::filesystem::exists(temp.path() / "persistent")) << "only the document folder goes";
    // Deleting a folder that is already gone must not log an error.
    FileUtils::ClearPersitentResource();
    EXPECT_EQ(log.Count(engine::LogType::Error), 0);
}

} // namespace
} // namespace rpg
