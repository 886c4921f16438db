/*
 * Checks the binary write and read cursors and the table of error texts that goes with them. A
 * cursor works within a length of an array and keeps a position. Calls without a position argument
 * move it by the size of the value, and calls with one leave it alone, which is why the used size
 * is checked so often. Success is 0 and failures are negative codes. The tests cover byte order
 * first, then the edges of the array, refused arguments, the outputs of failed reads, and finally
 * the codes themselves.
 */
#include "network/CommBuf.h"
#include "network/CommError.h"

#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace {

using rpg::CommError;
using rpg::CommReadBuf;
using rpg::CommWriteBuf;
using Bytes = std::vector<std::uint8_t>;

// Runs one write on a fresh array and returns just the bytes the cursor counts as used, so a case
// compares content and length together.
Bytes Written(const std::function<int(CommWriteBuf&)>& write, int size) {
    // The filler is not zero, so a byte that was counted but not stored shows up as 0xEE.
    Bytes array(static_cast<std::size_t>(size), 0xEE);
    CommWriteBuf writer(array, size);
    EXPECT_EQ(write(writer), CommError::COMM_NO_ERROR);
    // Cuts the array down to the cursor's position; the untouched filler behind it is dropped.
    array.resize(static_cast<std::size_t>(writer.getUsedSize()));
    return array;
}

TEST(CommBufTest, WritersAreBigEndian) {
    struct Case {
        const char* name;
        std::function<int(CommWriteBuf&)> write;
        Bytes expected;
    };
    // The high byte comes first, so 0x1234 is stored as 12 34. Negative numbers are stored in
    // two's complement, -2 as FF FE in 16 bits, and floating-point values by their IEEE 754 bits,
    // 1.0f as 3F 80 00 00.
    const std::vector<Case> cases = {
        {"UInt16 0x1234", [](CommWriteBuf& w) { return w.writeUInt16(0x1234); }, {0x12, 0x34}},
        {"UInt32 1", [](CommWriteBuf& w) { return w.writeUInt32(1); }, {0, 0, 0, 1}},
        {"Float 1.0", [](CommWriteBuf& w) { return w.writeFloat(1.0f); }, {0x3F, 0x80, 0, 0}},
        {"Int8 -1", [](CommWriteBuf& w) { return w.writeInt8(-1); }, {0xFF}},
        {"Int16 -2", [](CommWriteBuf& w) { return w.writeInt16(-2); }, {0xFF, 0xFE}},
        {"Int32 -2", [](CommWriteBuf& w) { return w.writeInt32(-2); }, {0xFF, 0xFF, 0xFF, 0xFE}},
        {"UInt64", [](CommWriteBuf& w) { return w.writeUInt64(0x0102030405060708ULL); }, {1, 2, 3, 4, 5, 6, 7, 8}},
        {"Double 1.0", [](CommWriteBuf& w) { return w.writeDouble(1.0); }, {0x3F, 0xF0, 0, 0, 0, 0, 0, 0}},
        {"WString",
         [](CommWriteBuf& w) {
             // Each 16-bit unit is swapped on its own and the order of the units stays: 0x4E2D
             // gives 4E 2D, then 0x0041 gives 00 41. No length or terminator is added.
             const std::uint16_t units[] = {0x4E2D, 0x0041};
             return w.writeWString(units, 2);
         },
         {0x4E, 0x2D, 0x00, 0x41}},
        {"CString 2 of 3",
         [](CommWriteBuf& w) {
             // The count decides how much is written, not the size of the source, so 'c' is left
             // out.
             const std::uint8_t bytes[] = {'a', 'b', 'c'};
             return w.writeCString(bytes, 2);
         },
         {'a', 'b'}},
    };
    // Sixteen bytes are more than the longest case needs, so none of these writes can fail for
    // lack of room.
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.write, 16), c.expected) << c.name;
    }
}

TEST(CommBufTest, ReadersOfTheSameBytesDifferBySign) {
    const Bytes bytes = {0xFF, 0xFE};
    CommReadBuf reader(bytes, 2);
    std::uint16_t u = 0;
    std::int16_t s = 0;
    // Both reads name position 0, so the second sees the same two bytes. 0xFFFE is 65534 unsigned,
    // and 65534 - 65536 = -2 signed.
    EXPECT_EQ(reader.readUInt16(u, 0), 0);
    EXPECT_EQ(reader.readInt16(s, 0), 0);
    EXPECT_EQ(u, 65534);
    EXPECT_EQ(s, -2);
}

// Every width round-trips at the first and the last position of the span, and is refused one past.
TEST(CommBufTest, EveryWidthAtTheEdgesOfTheSpan) {
    // Holds one width's operations behind common signatures, so the same edge checks can run over
    // values of different types.
    struct Width {
        const char* name;
        int size;
        std::function<int(CommWriteBuf&, int)> write;        // positional
        std::function<int(CommReadBuf&, int, bool&)> readAt; // positional, sets whether the value matched
        std::function<int(CommWriteBuf&)> writeNext;         // sequential
    };
    // The signed samples are negative and the unsigned ones have their top bit set, so a mistake
    // in sign handling changes the value.
    const std::vector<Width> widths = {
        {"Int8", 1, [](CommWriteBuf& w, int p) { return w.writeInt8(-5, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             // Starts at a value other than the expected one, so a read that leaves it untouched
             // does not count as a match.
             std::int8_t v = 0;
             const int e = r.readInt8(v, p);
             ok = v == -5;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeInt8(-5); }},
        {"UInt8", 1, [](CommWriteBuf& w, int p) { return w.writeUInt8(0xA5, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             std::uint8_t v = 0;
             const int e = r.readUInt8(v, p);
             ok = v == 0xA5;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeUInt8(0xA5); }},
        {"Int16", 2, [](CommWriteBuf& w, int p) { return w.writeInt16(-12345, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             std::int16_t v = 0;
             const int e = r.readInt16(v, p);
             ok = v == -12345;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeInt16(-12345); }},
        {"UInt16", 2, [](CommWriteBuf& w, int p) { return w.writeUInt16(0xBEEF, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             std::uint16_t v = 0;
             const int e = r.readUInt16(v, p);
             ok = v == 0xBEEF;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeUInt16(0xBEEF); }},
        {"Int32", 4, [](CommWriteBuf& w, int p) { return w.writeInt32(-123456789, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             std::int32_t v = 0;
             const int e = r.readInt32(v, p);
             ok = v == -123456789;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeInt32(-123456789); }},
        {"UInt32", 4, [](CommWriteBuf& w, int p) { return w.writeUInt32(0xDEADBEEF, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             std::uint32_t v = 0;
             const int e = r.readUInt32(v, p);
             ok = v == 0xDEADBEEF;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeUInt32(0xDEADBEEF); }},
        {"Int64", 8, [](CommWriteBuf& w, int p) { return w.writeInt64(-1234567890123LL, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             std::int64_t v = 0;
             const int e = r.readInt64(v, p);
             // The number needs more than 32 bits, so losing the upper half would be noticed.
             ok = v == -1234567890123LL;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeInt64(-1234567890123LL); }},
        {"UInt64", 8, [](CommWriteBuf& w, int p) { return w.writeUInt64(0x8877665544332211ULL, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             std::uint64_t v = 0;
             const int e = r.readUInt64(v, p);
             // All eight bytes differ, so swapping any two of them changes the result.
             ok = v == 0x8877665544332211ULL;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeUInt64(0x8877665544332211ULL); }},
        {"Float", 4, [](CommWriteBuf& w, int p) { return w.writeFloat(-2.5f, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             float v = 0;
             const int e = r.readFloat(v, p);
             ok = v == -2.5f;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeFloat(-2.5f); }},
        {"Double", 8, [](CommWriteBuf& w, int p) { return w.writeDouble(0.1, p); },
         [](CommReadBuf& r, int p, bool& ok) {
             double v = 0;
             const int e = r.readDouble(v, p);
             // Exact comparison is right here: 0.1 has no exact binary form, but the same eight
             // bytes give back the same double.
             ok = v == 0.1;
             return e;
         },
         [](CommWriteBuf& w) { return w.writeDouble(0.1); }},
    };
    // Twice the widest value, so the first and the last position never overlap: a double takes
    // bytes 0 to 7 and then 8 to 15.
    constexpr int kSize = 16;
    for (const Width& width : widths) {
        SCOPED_TRACE(width.name);
        // One extra byte at each end serves as a guard.
        std::array<std::uint8_t, kSize + 2> storage{};
        storage.fill(0x5A);
        // The cursor sees only the middle: the guard bytes either side must never change.
        const std::span<std::uint8_t> array(storage.data() + 1, kSize);
        CommWriteBuf writer(array, kSize);
        // The highest position at which the value still fits, for example 12 for four bytes.
        const int last = kSize - width.size;
        EXPECT_EQ(width.write(writer, 0), 0);
        EXPECT_EQ(width.write(writer, last), 0);
        // One further would need a byte past the end: for four bytes, 13 + 4 = 17 against 16. A
        // negative position gets the same code.
        EXPECT_EQ(width.write(writer, last + 1), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
        EXPECT_EQ(width.write(writer, -1), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
        // Positional writes do not move the cursor, whether they succeed or fail.
        EXPECT_EQ(writer.getUsedSize(), 0);

        // Reads back what the two positional writes left at both ends of the same array.
        CommReadBuf reader(array, kSize);
        bool matched = false;
        EXPECT_EQ(width.readAt(reader, 0, matched), 0);
        EXPECT_TRUE(matched);
        EXPECT_EQ(width.readAt(reader, last, matched), 0);
        EXPECT_TRUE(matched);
        // Only the code matters for the refused reads; the match flag is not looked at.
        EXPECT_EQ(width.readAt(reader, last + 1, matched), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
        EXPECT_EQ(width.readAt(reader, -1, matched), CommError::COMM_ERR_SHORT_BUF_FOR_READ);

        // Sequential: the last fitting write lands at the end, the next is refused in place.
        CommWriteBuf tail(array, kSize, last);
        EXPECT_EQ(width.writeNext(tail), 0);
        // The used size counts from the start of the array and includes the starting offset, so it
        // is the full 16 and not the width of the value.
        EXPECT_EQ(tail.getUsedSize(), kSize);
        EXPECT_EQ(width.writeNext(tail), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
        // The refused write must leave the cursor where it was.
        EXPECT_EQ(tail.getUsedSize(), kSize);

        EXPECT_EQ(storage.front(), 0x5A);
        EXPECT_EQ(storage.back(), 0x5A);
    }
}

TEST(CommBufTest, OffsetCursorRefusesTheWriteThatDoesNotFit) {
    std::array<std::uint8_t, 10> array{};
    CommWriteBuf writer(array, 10, 8);
    // The starting offset counts as used, so 10 - 8 leaves 2.
    EXPECT_EQ(writer.getLeftSize(), 2);
    EXPECT_EQ(writer.writeUInt16(0x1234), 0);
    // The two-byte write filled the rest, so even a single byte is refused and the position stays
    // at 10.
    EXPECT_EQ(writer.writeUInt8(1), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
    EXPECT_EQ(writer.getUsedSize(), 10);
    EXPECT_EQ(array[8], 0x12);
    EXPECT_EQ(array[9], 0x34);
}

TEST(CommBufTest, CursorWithoutArrayRefusesEverything) {
    // A cursor built without arguments has no array until one is set.
    CommWriteBuf writer;
    CommReadBuf reader;
    const std::uint8_t src[4] = {};
    const std::uint16_t units[2] = {};
    std::uint8_t dst[4] = {};
    std::uint16_t wdst[2] = {};
    // The calls run in the order they are listed, and the last one gives a position, so both ways
    // of writing are covered. The missing array is reported before any lack of room.
    const std::vector<int> writes = {
        writer.writeInt8(1),           writer.writeUInt8(1),        writer.writeInt16(1),
        writer.writeUInt16(1),         writer.writeInt32(1),        writer.writeUInt32(1),
        writer.writeInt64(1),          writer.writeUInt64(1),       writer.writeFloat(1),
        writer.writeDouble(1),         writer.writeCString(src, 4), writer.writeWString(units, 2),
        writer.writeByteArrar(src, 4), writer.writeUInt32(1, 0)};
    for (const int result : writes) {
        EXPECT_EQ(result, CommError::COMM_ERR_ARG_IS_NULL);
    }
    std::int8_t i8 = 0;
    std::uint16_t u16 = 0;
    std::int64_t i64 = 0;
    double d = 0;
    // The reads follow the same rule, again with a positional call at the end.
    const std::vector<int> reads = {reader.readInt8(i8),          reader.readUInt16(u16),
                                    reader.readInt64(i64),        reader.readDouble(d),
                                    reader.readByteArray(dst, 4), reader.readCString(dst, 4),
                                    reader.readWString(wdst, 2),  reader.readUInt16(u16, 0)};
    for (const int result : reads) {
        EXPECT_EQ(result, CommError::COMM_ERR_ARG_IS_NULL);
    }
    // Reserving nothing succeeds even without an array. Reserving one byte fails with the code for
    // lack of room, unlike the writes above.
    EXPECT_EQ(writer.reserve(0), 0);
    EXPECT_EQ(writer.reserve(1), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
}

// A cursor is never aimed outside the caller's span, nor moved outside it.
TEST(CommBufTest, CursorsOutsideTheSpanAreRefused) {
    std::array<std::uint8_t, 12> storage{};
    // A known pattern everywhere lets the end of the test show that no refused call stored
    // anything.
    storage.fill(0x77);
    // The cursor is given the middle ten bytes, with one guard byte on each side.
    const std::span<std::uint8_t> array(storage.data() + 1, 10);
    struct Case {
        const char* name;
        int length;
        int offset;
    };
    // The span holds ten bytes, so a length of 11 reaches past it. In the last case the span is
    // large enough, but the offset 5 lies behind the chosen length 4.
    const Case refused[] = {{"length beyond the span", 11, 0},
                            {"negative length", -1, 0},
                            {"negative offset", 10, -1},
                            {"offset past the length", 4, 5}};
    for (const Case& c : refused) {
        CommWriteBuf writer;
        // A refused set leaves the cursor without an array, so later calls are refused too and
        // cannot use part of the bad range.
        EXPECT_EQ(writer.set(array, c.length, c.offset), CommError::COMM_ERR_ARG_IS_NULL) << c.name;
        EXPECT_FALSE(writer.hasArray()) << c.name;
        EXPECT_EQ(writer.writeUInt64(~0ULL), CommError::COMM_ERR_ARG_IS_NULL) << c.name;
        CommReadBuf reader;
        EXPECT_EQ(reader.set(array, c.length, c.offset), CommError::COMM_ERR_ARG_IS_NULL) << c.name;
        // Starts at 1 so that the reset to 0 by the failed read can be seen.
        std::uint64_t value = 1;
        EXPECT_EQ(reader.readUInt64(value), CommError::COMM_ERR_ARG_IS_NULL) << c.name;
        EXPECT_EQ(value, 0u) << c.name;
    }
    CommWriteBuf writer(array, 10);
    // A negative count would move the cursor back before the start, so it is refused and the
    // position stays at 0.
    EXPECT_EQ(writer.reserve(-3), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
    EXPECT_EQ(writer.getUsedSize(), 0);
    const std::uint8_t three[3] = {1, 2, 3};
    // Asking for four bytes of a three-byte source is an argument error, although the target has
    // room for them.
    EXPECT_EQ(writer.writeCString(three, 4), CommError::COMM_ERR_ARG_IS_NULL);
    EXPECT_EQ(writer.writeByteArrar(three, 4), CommError::COMM_ERR_ARG_IS_NULL);
    // An empty source is refused even for a count of 0.
    EXPECT_EQ(writer.writeByteArrar(std::span<const std::uint8_t>(), 0), CommError::COMM_ERR_ARG_IS_NULL);
    // Here the source is long enough but the target is not: 8 + 3 = 11 against 10. That gives the
    // code for lack of room.
    EXPECT_EQ(writer.writeCString(three, 3, 8), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
    EXPECT_EQ(writer.writeCString(three, 3, -1), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
    EXPECT_EQ(writer.getUsedSize(), 0);
    EXPECT_EQ(storage.front(), 0x77);
    EXPECT_EQ(storage.back(), 0x77);
    // Positions 1 to 10 of the storage are the span itself, so together with the two guards all
    // twelve bytes are checked.
    for (std::size_t i = 1; i <= 10; ++i) {
        EXPECT_EQ(storage[i], 0x77) << i;
    }

    CommReadBuf reader(array, 10);
    std::uint16_t wide[2] = {};
    std::uint8_t small[3] = {};
    // The destination has two units and three are asked for, so the request is refused as a bad
    // argument before the array's own size matters.
    EXPECT_EQ(reader.readWString(wide, 3), CommError::COMM_ERR_ARG_IS_NULL);
    EXPECT_EQ(reader.readByteArray(small, 4), CommError::COMM_ERR_ARG_IS_NULL);
    EXPECT_EQ(reader.readCString(std::span<std::uint8_t>(), 1), CommError::COMM_ERR_ARG_IS_NULL);
    // The destination fits this time, but only two bytes remain from position 8.
    EXPECT_EQ(reader.readCString(small, 3, 8), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.getUsedSize(), 0);
}

TEST(CommBufTest, FailedReadsSetOrKeepTheirOutput) {
    const Bytes one = {0x01};
    // The cursor starts at the end of its single byte, so each read below finds nothing left.
    CommReadBuf reader(one, 1, 1);
    // The 9 marks an output that was not touched, as opposed to one set to 0.
    std::int8_t i8 = 9;
    std::uint8_t u8 = 9;
    std::int16_t i16 = 9;
    std::uint16_t u16 = 9;
    std::int32_t i32 = 9;
    std::uint32_t u32 = 9;
    std::int64_t i64 = 9;
    std::uint64_t u64 = 9;
    float f = 9;
    double d = 9;
    EXPECT_EQ(reader.readInt8(i8), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readUInt8(u8), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readInt16(i16), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readUInt16(u16), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readInt32(i32), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readUInt32(u32), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readInt64(i64), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readUInt64(u64), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readFloat(f), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readDouble(d), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    // The types differ here: the two 8-bit types, the wider unsigned ones and float are set to 0,
    // while the wider signed ones and double keep their old value. Callers have to go by the
    // returned code and not by the output.
    EXPECT_EQ(i8, 0);
    EXPECT_EQ(u8, 0);
    EXPECT_EQ(i16, 9);
    EXPECT_EQ(u16, 0);
    EXPECT_EQ(i32, 9);
    EXPECT_EQ(u32, 0u);
    EXPECT_EQ(i64, 9);
    EXPECT_EQ(u64, 0u);
    EXPECT_EQ(f, 0.0f);
    EXPECT_EQ(d, 9.0);
    // None of the ten failed reads moved the cursor.
    EXPECT_EQ(reader.getUsedSize(), 1);

    i8 = 9;
    u8 = 9;
    // With a position the two 8-bit reads differ from each other: the signed one sets its output
    // to 0 and the unsigned one keeps it.
    EXPECT_EQ(reader.readInt8(i8, 5), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(reader.readUInt8(u8, 5), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(i8, 0);
    EXPECT_EQ(u8, 9);
}

TEST(CommBufTest, ByteArrayReadIntoShortDestinationReadsNothing) {
    const Bytes bytes = {1, 2, 3, 4, 5};
    CommReadBuf reader(bytes, 5);
    std::uint8_t dst[3] = {};
    // Five bytes are available, but the destination holds three. Nothing is copied in part and the
    // cursor does not move.
    EXPECT_EQ(reader.readByteArray(dst, 4), CommError::COMM_ERR_ARG_IS_NULL);
    EXPECT_EQ(reader.getUsedSize(), 0);
    // A count of 0 succeeds and reads nothing, so the next call still starts at the first byte.
    EXPECT_EQ(reader.readByteArray(dst, 0), 0);
    EXPECT_EQ(reader.readByteArray(dst, 3), 0);
    EXPECT_EQ(reader.getUsedSize(), 3);
    EXPECT_EQ(dst[2], 3);
}

TEST(CommBufTest, ReaderOverWriterSeesWhatWasWritten) {
    // Given a size in place of an array, the writer can be used without any storage from the
    // caller.
    CommWriteBuf writer(32);
    const std::uint16_t units[] = {0x0048, 0x4F60};
    const std::uint8_t text[] = {'h', 'i'};
    ASSERT_EQ(writer.writeUInt32(0xCAFEBABE), 0);
    ASSERT_EQ(writer.writeWString(units, 2), 0);
    ASSERT_EQ(writer.writeCString(text, 2), 0);
    // The reader covers what has been written so far and not the writer's full capacity.
    CommReadBuf reader(writer);
    // Four bytes for the number, two units of two bytes and two text bytes make 10 of the 32.
    EXPECT_EQ(reader.getTotalSize(), 10);
    EXPECT_TRUE(reader.isNetEndian());
    std::uint32_t magic = 0;
    std::uint16_t readUnits[2] = {};
    std::uint8_t readText[2] = {};
    // Reads must follow the order of the writes, since the data carries no types or lengths.
    EXPECT_EQ(reader.readUInt32(magic), 0);
    EXPECT_EQ(reader.readWString(readUnits, 2), 0);
    EXPECT_EQ(reader.readCString(readText, 2), 0);
    EXPECT_EQ(magic, 0xCAFEBABE);
    EXPECT_EQ(readUnits[1], 0x4F60);
    EXPECT_EQ(readText[1], 'i');
    EXPECT_EQ(reader.getLeftSize(), 0);
    // Switching off the network byte order lasts only until the next reset, which restores it.
    reader.disableEndian();
    EXPECT_FALSE(reader.isNetEndian());
    reader.reset();
    EXPECT_TRUE(reader.isNetEndian());
}

TEST(CommBufTest, HexTextOfTheRemainingBytes) {
    const Bytes bytes = {0x11, 0x0A, 0xFF};
    // Starts at the second byte, so 0x11 does not appear in the text.
    CommReadBuf reader(bytes, 3, 1);
    // Two remaining bytes give four digits, and one more '0' character follows them, so five is
    // the exact size needed.
    std::array<char, 5> exact{};
    // Starts at -1 so that both results, 5 and 0, are known to have been set by the calls.
    int used = -1;
    EXPECT_EQ(reader.toHexStr(exact, used), 0);
    EXPECT_EQ(std::string(exact.data(), 5), "0aff0");
    EXPECT_EQ(used, 5);
    std::array<char, 4> shortOut{};
    // One character too few is refused, and the reported length is 0.
    EXPECT_EQ(reader.toHexStr(shortOut, used), CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
    EXPECT_EQ(used, 0);
    std::string text = "x=";
    // The string version appends, so existing text stays in front.
    EXPECT_EQ(reader.toHexStr(text), 0);
    EXPECT_EQ(text, "x=0aff0");
    // Producing the text does not consume the bytes; the cursor is still at its starting offset.
    EXPECT_EQ(reader.getUsedSize(), 1);
}

// The table gives each code the buffers return a text of its own; a code outside it reads as
// no error, whatever its sign.
TEST(CommErrorTest, EachCodeHasOneTextOfItsOwn) {
    using E = CommError;
    // The order matters: the loop below uses each entry's place in this list as the index of its
    // text.
    const E::Type codes[] = {
        E::COMM_NO_ERROR,
        E::COMM_ERR_SHORT_BUF_FOR_WRITE,
        E::COMM_ERR_SHORT_BUF_FOR_READ,
        E::COMM_ERR_STR_LEN_TOO_BIG,
        E::COMM_ERR_STR_LEN_TOO_SMALL,
        E::COMM_ERR_STR_LEN_CONFLICT,
        E::COMM_ERR_MINUS_REFER_VALUE,
        E::COMM_ERR_REFER_SURPASS_COUNT,
        E::COMM_ERR_ARG_IS_NULL,
        E::COMM_ERR_CUTVER_TOO_SMALL,
        E::COMM_ERR_CUTVER_CONFILICT,
        E::COMM_ERR_PARSE_IP_FAILED,
        E::COMM_ERR_INVALID_IP_VALUE,
        E::COMM_ERR_INVALID_COMMTIME_VALUE,
        E::COMM_ERR_INVALID_COMMDATE_VALUE,
        E::COMM_ERR_INVALID_COMMDATETIME_VALUE,
        E::COMM_ERR_FUNC_LOCALTIME_FAILED,
        E::COMM_ERR_INVALID_HEX_STR_LEN,
        E::COMM_ERR_INVALID_HEX_STR_FORMAT,
        E::COMM_ERR_INVALID_BUFFER_PARAMETER,
        E::COMM_ERR_NET_CUTVER_INVALID,
        E::COMM_ERR_ACCESS_VILOATION_EXCEPTION,
        E::COMM_ERR_ARGUMENT_NULL_EXCEPTION,
        E::COMM_ERR_USE_HAVE_NOT_INIT_VARIABLE_ARRAY,
        E::COMM_ERR_INVALID_FORMAT,
        E::COMM_ERR_HAVE_NOT_SET_SIZEINFO,
        E::COMM_ERR_VAR_STRING_LENGTH_CONFILICT,
    };
    // A text added without its code listed here, or the reverse, stops the test before the loop
    // can index past the end of the table.
    ASSERT_EQ(std::size(codes), E::errorTab.size()) << "one text per code";
    // Both sets catch repeats, as insert reports false for a value that is already there.
    std::set<int> seenCodes;
    std::set<std::string_view> seenTexts;
    for (std::size_t i = 0; i < std::size(codes); ++i) {
        const int code = codes[i];
        SCOPED_TRACE(code);
        // 0 and then down by one: a code is the negated index of its text.
        EXPECT_EQ(code, -static_cast<int>(i));
        EXPECT_TRUE(seenCodes.insert(code).second);
        const std::string_view text = E::getErrorString(code);
        EXPECT_EQ(text, E::errorTab[i]);
        EXPECT_FALSE(text.empty());
        EXPECT_TRUE(seenTexts.insert(text).second) << text;
    }
    // The codes run from 0 to -26, so -27 is the first one past the table. The smallest int is a
    // case of its own, since negating it to get an index would overflow.
    for (const int unknown : {1, 5, -27, -1000, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()}) {
        EXPECT_EQ(E::getErrorString(unknown), "no error") << unknown;
    }
}

// What a failing buffer returns names the failure in its text.
TEST(CommErrorTest, AFailingBufferReturnsTheCodeOfItsFailure) {
    // Two bytes of room against a four-byte number, so the write and the read both fail.
    Bytes bytes(2, 0);
    CommWriteBuf writer(bytes, 2);
    const int written = writer.writeUInt32(1);
    EXPECT_EQ(written, CommError::COMM_ERR_SHORT_BUF_FOR_WRITE);
    EXPECT_EQ(CommError::getErrorString(written), "available free space in buffer is not enough");
    CommReadBuf reader(bytes, 2);
    std::uint32_t value = 0;
    // The read gives position 0, so it is refused for the size of the array and not for where the
    // cursor stands.
    const int read = reader.readUInt32(value, 0);
    EXPECT_EQ(read, CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    EXPECT_EQ(CommError::getErrorString(read), "available data in buffer is not enough");
}

} // namespace
