/*
 * Checks the parser of the mapping text and the in-place byte reordering of mapping files. Parse
 * fills a map and returns how many lines it refused.
 */
#include "resources/AssetsMappingFile.h"

#include "tests/fixtures/LogCapture.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>

namespace rpg {
namespace {

TEST(AssetsMappingFile, LinesAndKeys) {
    rpgtest::LogCapture log;
    std::unordered_map<std::string, std::string> mapping;
    const std::string text = "Assets/Content/X/Y.png,BundleOfY\r\n"
                             "\r\n\r\n"
                             "k,v,w\r\n"
                             "empty,\r\n"
                             "lf,a\nb,c\r\n"
                             "no comma here\r\n"
                             "ASSETS/content/x/y.PNG,second\r\n"
                             "last,z";
    // The two refused lines are the one without a comma and the repeated key, which collides only
    // after lower-casing. Blank lines are skipped without being counted.
    EXPECT_EQ(AssetsMappingFile::Parse(text, mapping), 2u);
    const std::unordered_map<std::string, std::string> expected = {
        {"assets/content/x/y.png", "BundleOfY"}, // key lower-cased, value keeps its case, first wins
        {"k", "v"},                              // anything after a second comma is ignored
        {"empty", ""},
        {"lf", "a\nb"}, // a bare LF does not end a line
        {"last", "z"},
    };
    EXPECT_EQ(mapping, expected);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "no comma here"));
    EXPECT_TRUE(log.Has(engine::LogType::Error, "ASSETS/content/x/y.PNG,second"));
}

TEST(AssetsMappingFile, ReorderIsItsOwnInverseAtEveryLength) {
    // Covers 0 to 40 one by one, then 137, 234 and so on up to 2077.
    for (std::size_t n = 0; n < 2100; n += (n < 40 ? 1 : 97)) {
        std::string original(n, '\0');
        for (std::size_t i = 0; i < n; ++i) original[i] = static_cast<char>('a' + i % 26);
        std::string bytes = original;
        AssetsMappingFile::Reorder(bytes);
        // A change is demanded only when the two ends differ. At 27 bytes, for example, the last
        // letter is 'a' again like the first.
        if (n >= 2 && original.front() != original.back()) {
            EXPECT_NE(bytes, original) << n;
        }
        AssetsMappingFile::Reorder(bytes);
        EXPECT_EQ(bytes, original) << n;
    }
}

} // namespace
} // namespace rpg
