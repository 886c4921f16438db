/*
 * Checks how AssetsObscureUtil turns a bundle name and a key into an MD5 file name, and how digits
 * picked from such a name give an offset. The offset tests build AssetsObscureConfig values by
 * hand, while the name and settings tests load a string mapping into the static AssetsObscureUtil
 * and read it back through its getters. That static configuration lasts from one load to the next,
 * so a later load replaces just the settings it brings.
 */
#include "resources/AssetsObscureUtil.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <string>
#include <unordered_map>
#include <vector>

namespace rpg {
namespace {

class AssetsObscureUtilTest : public rpgtest::FoundationTest {
protected:
    // Taken by value because InitAssetsObscureConfig erases entries and so needs a map it can
    // modify; callers can then pass a braced list. The erasing stays in the copy, so a test that
    // checks it has to call InitAssetsObscureConfig directly.
    static void Configure(std::unordered_map<std::string, std::string> settings) {
        AssetsObscureUtil::InitAssetsObscureConfig(settings);
    }
};

// A 32-character file name whose first characters are the given ones.
std::string Name32(std::string head) {
    // The head must not be longer than 32 characters: size() is unsigned, and the subtraction
    // would wrap to a huge count. The padding adds nothing to an offset, as '0' counts 0.
    return head + std::string(32 - head.size(), '0');
}

TEST_F(AssetsObscureUtilTest, OffsetsFromFileNameDigits) {
    struct Case {
        const char* what;
        AssetsObscureConfig config;
        std::string fileName;
        std::uint64_t expected;
    };
    // S is the sum of the picked digits, where entry i of the position list weighs 16^i. For "3a"
    // and positions 0 and 1 that is 3 + 10 * 16 = 163. Above the minimum S stands alone; otherwise
    // the minimum is added, so 200 gives 363. The saturated row picks the same f nine times: the
    // first eight terms add up to 0xFFFFFFFF, and the ninth, 15 * 16^8, is cut to 0xFFFFFFFF.
    const std::vector<Case> cases = {
        {"worked example, S above the minimum", {"k", 100, {0, 1}}, Name32("3a"), 163},
        {"worked example, S below the minimum", {"k", 200, {0, 1}}, Name32("3a"), 363},
        {"S equal to the minimum doubles it", {"k", 163, {0, 1}}, Name32("3a"), 326},
        {"S of 0 gives the minimum", {"k", 50, {0, 1}}, Name32("00"), 50},
        {"upper-case digits count", {"k", 0, {0}}, Name32("F"), 15},
        {"non-hex characters count 0", {"k", 7, {0, 1}}, Name32("zz"), 7},
        {"key but no positions", {"k", 100, {}}, Name32("3a"), 0},
        {"obscuring off", {"", 100, {0, 1}}, Name32("3a"), 0},
        {"31 characters", {"k", 100, {0, 1}}, std::string(31, 'a'), 0},
        {"33 characters", {"k", 100, {0, 1}}, std::string(33, 'a'), 0},
        {"empty name", {"k", 100, {0, 1}}, "", 0},
        // Terms from the ninth digit on exceed 32 bits and are limited; the sum is 64-bit.
        {"saturated terms", {"k", 0, {0, 0, 0, 0, 0, 0, 0, 0, 0}}, Name32("f"), 0xFFFFFFFFull + 0xFFFFFFFFull},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.config.GetABOffset(c.fileName), c.expected) << c.what;
    }
}

TEST_F(AssetsObscureUtilTest, PositionOutsideTheNameGivesZeroAndIsLogged) {
    // Position 32 is one past the end of a 32-character name. Position 0 is valid and picks a 3,
    // yet the result is neither 3 nor the minimum of 100: one bad position voids the whole offset.
    const AssetsObscureConfig config{"k", 100, {0, 32}};
    EXPECT_EQ(config.GetABOffset(Name32("3a")), 0u);
    EXPECT_TRUE(log.Has(engine::LogType::Exception, "position 32"));
    const AssetsObscureConfig negative{"k", 100, {-1}};
    EXPECT_EQ(negative.GetABOffset(Name32("3a")), 0u);
}

TEST_F(AssetsObscureUtilTest, FileNamesAreMd5OfLowerCasedNameAndKey) {
    EXPECT_EQ(AssetsObscureUtil::GetABFileName("assetbundle"), "assetbundle") << "off: unchanged";
    EXPECT_EQ(AssetsObscureUtil::GetABFileName("Shader.QBX3D"), "Shader.QBX3D");

    // The key is appended to the name, so "ab" and "c" are hashed as "abc", a text with a
    // published digest.
    Configure({{"assetsobscurekey", "c"}});
    ASSERT_TRUE(AssetsObscureUtil::IsObscure());
    // MD5("abc") of RFC 1321's test suite.
    EXPECT_EQ(AssetsObscureUtil::GetABFileName("ab"), "900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(AssetsObscureUtil::GetABFileName("AB"), "900150983cd24fb0d6963f7d28e17f72");
    AssetsObscureUtil::ResetConfig();
    Configure({{"assetsobscurekey", "C"}});
    EXPECT_EQ(AssetsObscureUtil::GetABFileName("aB"), "900150983cd24fb0d6963f7d28e17f72") << "key case does not matter";
    EXPECT_EQ(AssetsObscureUtil::GetABFileName("shader.qbx3d").size(), 32u);
}

TEST_F(AssetsObscureUtilTest, SettingsAreTakenOutOfTheMapping) {
    std::unordered_map<std::string, std::string> mapping = {
        {"assets/content/a.bytes", "x"},
        {"assetsobscurekey", "Key"},
        {"assetsobscureoffsetmin", "12"},
        {"assetsobscureoffsetvalues", "3/x/ 9/-1/99999999999"},
    };
    AssetsObscureUtil::InitAssetsObscureConfig(mapping);
    EXPECT_EQ(mapping.size(), 1u);
    // The key is handed out in its own case; lowering it is part of hashing a file name.
    EXPECT_EQ(AssetsObscureUtil::GetObscureKey(), "Key");
    EXPECT_EQ(AssetsObscureUtil::GetObscureOffsetMin(), 12u);
    // Of the five pieces, x is no number and 99999999999 is above the 32-bit maximum of
    // 2147483647, while the blank before 9 does no harm. -1 parses and is stored; it is refused
    // later, when an offset is computed.
    EXPECT_EQ(AssetsObscureUtil::GetObscureOffsetValues(), (std::vector<std::int32_t>{3, 9, -1}))
        << "pieces that do not parse as 32-bit numbers are skipped";

    // Absent settings keep their values; an empty or wholly unparsable positions line is
    // removed and leaves the positions as they were; an unparsable minimum is 0.
    std::unordered_map<std::string, std::string> second = {{"assetsobscureoffsetmin", "-5"},
                                                           {"assetsobscureoffsetvalues", ""}};
    AssetsObscureUtil::InitAssetsObscureConfig(second);
    EXPECT_TRUE(second.empty());
    EXPECT_EQ(AssetsObscureUtil::GetObscureKey(), "Key");
    EXPECT_EQ(AssetsObscureUtil::GetObscureOffsetMin(), 0u);
    EXPECT_EQ(AssetsObscureUtil::GetObscureOffsetValues(), (std::vector<std::int32_t>{3, 9, -1}));
    std::unordered_map<std::string, std::string> third = {{"assetsobscureoffsetvalues", "a/b"}};
    AssetsObscureUtil::InitAssetsObscureConfig(third);
    EXPECT_EQ(AssetsObscureUtil::GetObscureOffsetValues(), (std::vector<std::int32_t>{3, 9, -1}));
}

TEST_F(AssetsObscureUtilTest, InfoDataAndUniqueValue) {
    std::string text;
    AssetsObscureConfig{"k", 0, {1, 2}}.WriteInfoData(&text);
    // A minimum of 0 gets no line, just as an empty key and an empty position list get none below.
    EXPECT_EQ(text, "AssetsObscureKey,k\r\nAssetsObscureOffsetValues,1/2\r\n");
    // Key, minimum and positions are joined without separators: k, 0, 1, 2. The extra parentheses
    // keep the macro from splitting its argument at the commas inside the braces.
    EXPECT_EQ((AssetsObscureConfig{"k", 0, {1, 2}}.GetUniqueValue()), "k012");

    text.clear();
    AssetsObscureConfig{"", 7, {}}.WriteInfoData(&text);
    EXPECT_EQ(text, "AssetsObscureOffsetMin,7\r\n");
    EXPECT_EQ((AssetsObscureConfig{"", 7, {4}}.GetUniqueValue()), "") << "off: empty";

    AssetsObscureUtil::WriteInfoData(nullptr); // absent builder: nothing happens

    // What WriteInfoData writes, read back, gives the same settings.
    text.clear();
    const AssetsObscureConfig written{"Key9", 4096, {31, 0, 7}};
    written.WriteInfoData(&text);
    std::unordered_map<std::string, std::string> mapping;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = text.find("\r\n", at);
        const std::string line = text.substr(at, end - at);
        const std::size_t comma = line.find(',');
        std::string key = line.substr(0, comma);
        // The settings are looked up by lower-case names but written in mixed case, so the names
        // are lowered here. The value after the comma must keep its case, or Key9 would not come
        // back the same.
        for (char& ch : key) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        mapping[key] = line.substr(comma + 1);
        // Skips the two characters of the line end. After the last line this equals text.size(),
        // which ends the loop.
        at = end + 2;
    }
    AssetsObscureUtil::InitAssetsObscureConfig(mapping);
    EXPECT_EQ(AssetsObscureUtil::GetUniqueValue(), written.GetUniqueValue());
}

TEST_F(AssetsObscureUtilTest, HexDigits) {
    // The characters that count 0 include the direct neighbours of the digit ranges: '/' and ':'
    // around '0' to '9', '@' before 'A', and 'G' and 'g' after 'F' and 'f'. They catch a range
    // check that is off by one.
    const std::pair<char, int> cases[] = {{'0', 0}, {'9', 9}, {'a', 10}, {'f', 15}, {'A', 10}, {'F', 15},
                                          {'g', 0}, {'G', 0}, {' ', 0},  {'/', 0},  {':', 0},  {'@', 0}};
    for (const auto& [c, value] : cases) {
        EXPECT_EQ(AssetsObscureUtil::ConvertHexDigit(c), value) << c;
    }
}

} // namespace
} // namespace rpg
