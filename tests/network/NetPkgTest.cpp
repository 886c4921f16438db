/*
 * Checks the wire format of a packet in memory, with no connection: a ten-byte head followed by
 * the body. Two helpers build the bytes by packing a packet, and the tests compare them with
 * literals or feed them to unpack on a fresh packet. Both directions take a span, a size and a
 * running offset, and return 0 or an error code. The other cases cover the size limits, reuse of a
 * body's array and decryption chosen by the head's flag.
 */
#include "network/CommError.h"
#include "network/NetPkg.h"
#include "network/SecurityLayer.h"

#include "tests/fixtures/FoundationTest.h"
#include "tests/network/TestKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rpg::CommError;
using rpg::NetPkg;
using rpg::NetPkgHead;
using Bytes = std::vector<std::uint8_t>;

// The buffer is cut to the offset that pack reports, so comparing the result checks the written
// length as well as the bytes. The default 256 leaves room for a body of up to 246 bytes.
Bytes Packed(NetPkg& packet, int size = 256) {
    Bytes buffer(static_cast<std::size_t>(size), 0xEE);
    int used = 0;
    EXPECT_EQ(packet.pack(buffer, size, used), 0);
    buffer.resize(static_cast<std::size_t>(used));
    return buffer;
}

// The body goes in as given, so a caller that sets an encryption flag passes bytes already
// encrypted. The buffer is exactly body plus 10, so packing has to succeed with no spare room.
Bytes Packet(std::uint16_t cmd, std::uint32_t seq, std::uint16_t flag, const Bytes& body) {
    NetPkg packet(cmd, body);
    packet.Head.mSvrPkgSeq = seq;
    packet.Head.mEncryptFlag = flag;
    return Packed(packet, static_cast<int>(body.size()) + 10);
}

class NetPkgTest : public rpgtest::FoundationTest {};

TEST_F(NetPkgTest, HeadIsTenBigEndianBytesBeforeTheBody) {
    const Bytes wire = Packet(1000, 7, 0, {0xAA, 0xBB, 0xCC});
    // In order: length 0x0003, command 0x03E8 = 1000, four bytes of sequence, two of flag. The
    // length counts the body alone, so 3 here and not 13.
    EXPECT_EQ(wire, (Bytes{0x00, 0x03, 0x03, 0xE8, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0xAA, 0xBB, 0xCC}));

    NetPkg received;
    int used = 0;
    ASSERT_EQ(received.unpack(wire, static_cast<int>(wire.size()), used), 0);
    EXPECT_EQ(used, 13);
    EXPECT_EQ(received.Head.PkgLen(), 3);
    EXPECT_EQ(received.Head.CmdId(), 1000);
    EXPECT_EQ(received.Head.SvrPkgSeq(), 7u);
    EXPECT_EQ(received.Head.EncryptFlag(), 0);
    EXPECT_EQ(Bytes(received.Body.MsgData().begin(), received.Body.MsgData().end()), (Bytes{0xAA, 0xBB, 0xCC}));
}

TEST_F(NetPkgTest, CommandZeroAndEmptyBodiesStillHaveTheirHead) {
    NetPkg zero(0, Bytes{1, 2});
    EXPECT_EQ(Packed(zero), (Bytes{0, 2, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
    NetPkg empty(1000);
    empty.Head.mEncryptFlag = 2; // an empty body keeps its flag and is never encrypted
    EXPECT_EQ(Packed(empty), (Bytes{0, 0, 0x03, 0xE8, 0, 0, 0, 0, 0, 2}));
    // An empty flagged body unpacks without the security layer's keys.
    const Bytes wire = Packed(empty);
    NetPkg received;
    int used = 0;
    EXPECT_EQ(received.unpack(wire, 10, used), 0);
    EXPECT_TRUE(received.Body.MsgData().empty());
}

TEST_F(NetPkgTest, PackingRefusesWhatDoesNotFit) {
    NetPkg packet(5, Bytes{1, 2, 3});
    Bytes buffer(20, 0xEE);
    struct Case {
        const char* name;
        std::span<std::uint8_t> span;
        int size;
        int used;
        int expected;
    };
    // The packet needs 10 + 3 = 13 bytes. Size 12 holds the head but leaves 2 bytes for a body of
    // 3, and size 21 claims more than the 20 bytes of the span.
    const Case cases[] = {
        {"empty buffer", {}, 0, 0, CommError::COMM_ERR_INVALID_BUFFER_PARAMETER},
        {"size beyond the buffer", buffer, 21, 0, CommError::COMM_ERR_INVALID_BUFFER_PARAMETER},
        {"negative size", buffer, -1, 0, CommError::COMM_ERR_INVALID_BUFFER_PARAMETER},
        {"head does not fit", buffer, 9, 0, CommError::COMM_ERR_SHORT_BUF_FOR_WRITE},
        {"body does not fit", buffer, 12, 0, CommError::COMM_ERR_SHORT_BUF_FOR_WRITE},
        {"used size past the end", buffer, 20, 21, CommError::COMM_ERR_SHORT_BUF_FOR_WRITE},
        {"negative used size", buffer, 20, -4, CommError::COMM_ERR_SHORT_BUF_FOR_WRITE},
        {"at an offset", buffer, 20, 7, 0},
    };
    // The offset is both input and output: a refused pack leaves it as it was, a successful one
    // adds 13. Starting at 7, the packet ends at 20 and fills the buffer exactly.
    for (const Case& c : cases) {
        int used = c.used;
        EXPECT_EQ(packet.pack(c.span, c.size, used), c.expected) << c.name;
        if (c.expected != 0) {
            EXPECT_EQ(used, c.used) << c.name;
        } else {
            EXPECT_EQ(used, c.used + 13) << c.name;
        }
    }
    EXPECT_EQ(buffer[7 + 1], 3); // the head's length at the offset
}

TEST_F(NetPkgTest, BodiesBeyondTheLengthFieldAreRefusedNotTruncated) {
    // 70000 bytes hold either packet, so only the 16-bit length field can cause the refusal. 65535
    // is the largest value it holds; 65536 would wrap to 0.
    Bytes buffer(70000, 0xEE);
    NetPkg largest(9, Bytes(65535, 0x11));
    int used = 0;
    ASSERT_EQ(largest.pack(buffer, 70000, used), 0);
    EXPECT_EQ(used, 65545);
    EXPECT_EQ(buffer[0], 0xFF);
    EXPECT_EQ(buffer[1], 0xFF);

    // Refilled because the first pack left 0xFF here, which would hide whether the refused one
    // wrote anything.
    std::fill(buffer.begin(), buffer.end(), 0xEE);
    NetPkg tooLarge(9, Bytes(65536, 0x11));
    used = 0;
    EXPECT_EQ(tooLarge.pack(buffer, 70000, used), CommError::COMM_ERR_STR_LEN_TOO_BIG);
    EXPECT_EQ(used, 0);
    EXPECT_EQ(buffer[0], 0xEE); // nothing written
}

TEST_F(NetPkgTest, UnpackingRefusesShortInput) {
    // Ten bytes of head and four of body make 14. Size 9 cuts the head, and size 12 leaves only
    // two of the four body bytes.
    const Bytes wire = Packet(3, 1, 0, {1, 2, 3, 4});
    NetPkg packet;
    int used = 0;
    EXPECT_EQ(packet.unpack(wire, 9, used), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    used = 0;
    EXPECT_EQ(packet.unpack(wire, 12, used), CommError::COMM_ERR_SHORT_BUF_FOR_READ);
    used = 0;
    EXPECT_EQ(packet.unpack(std::span<const std::uint8_t>(), 0, used), CommError::COMM_ERR_INVALID_BUFFER_PARAMETER);
    // A body that was never given an array is refused even though all 14 bytes are available.
    rpg::NetPkgBody noArray;
    used = 0;
    EXPECT_EQ(noArray.unpack(wire, 14, used), CommError::COMM_ERR_USE_HAVE_NOT_INIT_VARIABLE_ARRAY);
}

TEST_F(NetPkgTest, CopyBuffDataKeepsALongerArray) {
    rpg::NetPkgBody body;
    EXPECT_TRUE(body.CopyBuffData(Bytes{1, 2, 3}));
    EXPECT_EQ(body.MsgData().size(), 3u);
    EXPECT_TRUE(body.CopyBuffData(Bytes{9}));
    // A shorter copy keeps the array's length of 3 and zeroes the rest, so the old 2 and 3 do not
    // show through.
    EXPECT_EQ(Bytes(body.MsgData().begin(), body.MsgData().end()), (Bytes{9, 0, 0}));
    EXPECT_TRUE(body.CopyBuffData(Bytes{4, 5, 6, 7}, 4));
    EXPECT_EQ(body.MsgData().size(), 4u);
    // A count above the source's length, a negative count and an empty source are each refused,
    // and the array keeps its four bytes.
    EXPECT_FALSE(body.CopyBuffData(Bytes{1, 2}, 3));
    EXPECT_FALSE(body.CopyBuffData(Bytes{1, 2}, -1));
    EXPECT_FALSE(body.CopyBuffData(std::span<const std::uint8_t>()));
    EXPECT_EQ(body.MsgData().size(), 4u);
}

TEST_F(NetPkgTest, EncryptedBodiesUnpackToExactlyTheirPlainBytes) {
    // The keys have to be in place before the table below is built, since its initialisers already
    // encrypt.
    rpgtest::UseKeys(rpgtest::FirstKeyPair());
    const auto& security = rpg::SecurityLayer::Instance();
    const Bytes plain = {'h', 'e', 'l', 'l', 'o'};
    struct Case {
        const char* name;
        std::uint16_t flag;
        Bytes body;
    };
    const Case cases[] = {
        {"AES", 2, *security.AESEncrypt(plain)},
        {"RSA", 1, *security.RSAEncrypt(plain)},
    };
    for (const Case& c : cases) {
        const Bytes wire = Packet(77, 3, c.flag, c.body);
        NetPkg packet;
        int used = 0;
        ASSERT_EQ(packet.unpack(wire, static_cast<int>(wire.size()), used), 0) << c.name;
        // Comparing whole vectors also checks the length: padding left behind after decryption
        // would fail here.
        EXPECT_EQ(Bytes(packet.Body.MsgData().begin(), packet.Body.MsgData().end()), plain) << c.name;
        EXPECT_EQ(packet.Head.EncryptFlag(), c.flag) << c.name;
    }
    // Unknown flags read as plain.
    const Bytes wire = Packet(77, 3, 9, plain);
    NetPkg packet;
    int used = 0;
    ASSERT_EQ(packet.unpack(wire, static_cast<int>(wire.size()), used), 0);
    EXPECT_EQ(Bytes(packet.Body.MsgData().begin(), packet.Body.MsgData().end()), plain);
}

} // namespace
