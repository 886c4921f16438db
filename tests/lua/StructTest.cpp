/*
 * Checks the binary packing module against known bytes, sizes and error texts. SetUp opens the
 * modules and defines two Lua helpers: one shows bytes as hex, the other packs values, unpacks
 * them, compares them and returns the hex. The C++ tables below only supply the arguments and the
 * expected text.
 */
#include "LuaFixture.h"

#include "platform/lua/Modules.h"

#include <string>

namespace {

class StructTest : public LuaTest {
protected:
    void SetUp() override {
        LuaTest::SetUp();
        (void)luabind::OpenModules(state);
        // unpack returns the values followed by the position after the last byte read. The helper
        // removes that position from the list and requires it to be one past the packed length, so
        // unread bytes are noticed too.
        Run(R"(
            function hex(s) return (s:gsub('.', function(c) return string.format('%02x', c:byte()) end)) end
            function roundtrip(fmt, ...)
              local packed = struct.pack(fmt, ...)
              local out = {struct.unpack(fmt, packed)}
              local next = table.remove(out)
              assert(next == #packed + 1, 'next position ' .. next)
              for i, v in ipairs({...}) do
                assert(out[i] == v, fmt .. ': value ' .. i .. ' came back as ' .. tostring(out[i]))
              end
              return hex(packed)
            end
            struct = require 'struct'
        )");
    }
};

TEST_F(StructTest, PackedBytesRoundTrip) {
    // Each entry is spliced into a call of roundtrip. '>' puts the high byte first and '<' the low
    // byte. '!4 >b i4' aligns the integer to 4, so three zero bytes follow the first value; with
    // '!' and a double the gap is seven.
    const struct {
        const char* args;
        const char* hex;
    } cases[] = {
        {"'>i4', 1", "00000001"},
        {"'<i4', 1", "01000000"},
        {"'>b B', -1, 255", "ffff"},
        {"'<h H', -2, 65535", "feffffff"},
        {"'>i2 I2', -32768, 40000", "80009c40"},
        {"'>i8', -2", "fffffffffffffffe"},
        {"'>I8', 2^53", "0020000000000000"},
        {"'<l', 2^53 - 1", "ffffffffffff1f00"},
        {"'>i3', -8388608", "800000"},
        {"'>f', 1.5", "3fc00000"},
        {"'<d', -0.125", "000000000000c0bf"},
        {"'>s', 'hi'", "686900"},
        {"'>c3', 'abc'", "616263"},
        {"'!4 >b i4', 1, 2", "0100000000000002"},
        {"'! <b d', 1, 2", "01000000000000000000000000000040"},
        {"'>bxb', 1, 2", "010002"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Run<std::string>(std::string("return roundtrip(") + c.args + ")"), c.hex) << c.args;
}

TEST_F(StructTest, TextsSizesAndOffsets) {
    // Length-prefixed text: the size read before "c0" is consumed by it.
    EXPECT_EQ(Run<std::string>("local s, n = struct.unpack('>Bc0', struct.pack('>Bc0', 5, 'hello')) return s .. n"),
              "hello7");
    // Starts at the third byte, as positions count from 1.
    EXPECT_EQ(Run<std::string>("return struct.unpack('c2', 'abcd', 3)"), "cd");
    // With 'c0' the whole string is packed, including its zero byte.
    EXPECT_EQ(Run<std::string>("return (struct.pack('c0', 'a\\0b'))"), std::string("a\0b", 3));
    // Without alignment the sizes simply add up: 4 + 2 + 1 + 8 = 15.
    EXPECT_EQ(Run<int>("return struct.size('>i4 h b d')"), 15);
    // The double starts at a multiple of 8: 1 byte, 7 of padding and 8 of data make 16.
    EXPECT_EQ(Run<int>("return struct.size('!8 b d')"), 16);

    // Each call must fail with text containing the given part. Argument numbers count the format
    // as the first, so a missing first value is argument 2.
    const struct {
        const char* code;
        const char* error;
    } errors[] = {
        {"struct.pack('y', 1)", "invalid format option 'y'"},
        {"struct.pack('i9', 1)", "integral size 9 is out of limits [1,8]"},
        {"struct.pack('>i4')", "bad argument #2 to 'pack' (number expected, got no value)"},
        {"struct.pack('s', 'a\\0b')", "bad argument #2 to 'pack' (string contains zeros)"},
        {"struct.pack('c4', 'ab')", "bad argument #2 to 'pack' (string too short)"},
        {"struct.unpack('>i4', 'abc')", "data string too short"},
        {"struct.unpack('s', 'abc')", "unfinished string in data"},
        {"struct.unpack('c0', 'abc')", "format 'c0' needs a previous size"},
        {"struct.unpack('b', 'a', 5)", "bad argument #3 to 'unpack' (offset out of string)"},
        {"struct.size('s')", "options 'c0' and 's' have no fixed size"},
    };
    for (const auto& e : errors) EXPECT_NE(Fails(e.code).find(e.error), std::string::npos) << e.code;
}

} // namespace
