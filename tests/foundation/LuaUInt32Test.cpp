/*
 * Checks the conversion between decimal text, four little-endian bytes and an unsigned 32-bit
 * number in LuaUInt32.
 */
#include "foundation/LuaUInt32.h"

#include "tests/fixtures/FoundationTest.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

namespace rpg {
namespace {

using Bytes = std::array<std::uint8_t, 4>;

class LuaUInt32Test : public rpgtest::FoundationTest {};

// Every # is dropped before parsing, so 12#34 reads as 1234, which is 0x04D2 and gives D2 04 00
// 00. Text that is not decimal or lies outside 0 to 4294967295 gives four zero bytes.
TEST_F(LuaUInt32Test, FromStringGivesLittleEndianBytes) {
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"#4294967295", {0xFF, 0xFF, 0xFF, 0xFF}},
        {"#FF", {0, 0, 0, 0}},
        {"12#34", {0xD2, 0x04, 0, 0}},
        {"#16909060#", {0x04, 0x03, 0x02, 0x01}},
        {"#", {0, 0, 0, 0}},
        {"4294967296", {0, 0, 0, 0}},
        {"-1", {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(LuaUInt32::FromString(c.text), c.bytes) << c.text;
    }
    EXPECT_TRUE(log.Has(engine::LogType::Log, "4294967295")) << "the number goes to the information log";
}

TEST_F(LuaUInt32Test, BytesToUInt32ReadsTheFirstFour) {
    // The lowest byte comes first and the fifth, 0xEE, is ignored. Fewer than four bytes give 0
    // and an error line.
    const std::vector<std::uint8_t> bytes = {0x04, 0x03, 0x02, 0x01, 0xEE};
    EXPECT_EQ(LuaUInt32::BytesToUInt32(bytes), 0x01020304u);
    const Bytes round = LuaUInt32::FromString("3000000000");
    EXPECT_EQ(LuaUInt32::BytesToUInt32(round), 3000000000u);
    const std::vector<std::uint8_t> shortBytes = {1, 2, 3};
    EXPECT_EQ(LuaUInt32::BytesToUInt32(shortBytes), 0u);
    EXPECT_TRUE(log.Has(engine::LogType::Error, "BytesToUInt32"));
}

} // namespace
} // namespace rpg
