// The stream cutter of the connector, fed directly.
#include "network/Connector.h"
#include "network/NetPkg.h"
#include "network/SecurityLayer.h"

#include "tests/fixtures/FoundationTest.h"
#include "tests/network/TestKeys.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using rpg::Connector;
using rpg::NetPkg;
using Bytes = std::vector<std::uint8_t>;

// Packs one packet into the bytes a read would bring. The buffer holds the body plus 10 bytes of
// header, so a 3-byte body gives 13 bytes; the tests below count on these sizes. A failed pack
// fails the test but still returns the buffer.
Bytes Packet(std::uint16_t cmd, std::uint32_t seq, std::uint16_t flag, const Bytes& body) {
    NetPkg packet(cmd, body);
    packet.Head.mSvrPkgSeq = seq;
    packet.Head.mEncryptFlag = flag;
    Bytes buffer(body.size() + 10);
    int used = 0;
    EXPECT_EQ(packet.pack(buffer, static_cast<int>(buffer.size()), used), 0);
    return buffer;
}

class CutterTest : public rpgtest::FoundationTest {
protected:
    double now = 0.0;
    // The clock lambda reads `now` through `this`, so the connector's time stands still until a
    // test changes `now`.
    Connector connector{"127.0.0.1", 1, rpg::NetEnvironment{[this] { return now; }, nullptr}};
    Connector::PacketList packets;
};

TEST_F(CutterTest, EveryWholePacketOfAReadIsHandedOverInOrder) {
    Bytes stream;
    for (std::uint32_t seq = 1; seq <= 3; ++seq) {
        // Bodies of 2, 4 and 6 bytes make a cut at the wrong length show in the sizes checked
        // below.
        const Bytes one =
            Packet(static_cast<std::uint16_t>(100 + seq), seq, 0, Bytes(seq * 2, static_cast<std::uint8_t>(seq)));
        stream.insert(stream.end(), one.begin(), one.end());
    }
    EXPECT_EQ(connector.received(stream, static_cast<int>(stream.size()), packets), 0);
    ASSERT_EQ(packets.size(), 3u);
    for (std::uint32_t seq = 1; seq <= 3; ++seq) {
        EXPECT_EQ(packets[seq - 1]->Head.SvrPkgSeq(), seq);
        EXPECT_EQ(packets[seq - 1]->Body.MsgData().size(), seq * 2);
    }
}

TEST_F(CutterTest, APacketSplitAnywhereArrivesWhole) {
    const Bytes first = Packet(1, 1, 0, {1, 2, 3});
    const Bytes second = Packet(2, 2, 0, {});
    const Bytes third = Packet(3, 3, 0, Bytes(300, 7));
    Bytes stream = first;
    stream.insert(stream.end(), second.begin(), second.end());
    stream.insert(stream.end(), third.begin(), third.end());
    // The stream is 13 + 10 + 310 = 333 bytes, so splits run from 1 to 332 and both reads get at
    // least one byte.
    for (std::size_t split = 1; split < stream.size(); ++split) {
        // A new connector for each split keeps the leftover bytes of one round out of the next.
        Connector cutter("127.0.0.1", 1);
        Connector::PacketList got;
        const int partial = cutter.received(stream, static_cast<int>(split), got);
        // The first two packets end at bytes 13 and 23: split 12 gives none, 13 and 20 give one,
        // 23 and above give two.
        const std::size_t whole = split >= first.size() + second.size() ? 2 : split >= first.size() ? 1 : 0;
        const bool boundary = split == first.size() || split == first.size() + second.size();
        // The result is 0 when the read ends on a packet border and 1 when the start of a packet
        // stays buffered.
        EXPECT_EQ(partial, boundary ? 0 : 1) << split;
        EXPECT_EQ(got.size(), whole) << split;
        const Bytes rest(stream.begin() + static_cast<std::ptrdiff_t>(split), stream.end());
        // The list is not cleared between the reads: received appends, so it ends with all three
        // packets.
        EXPECT_EQ(cutter.received(rest, static_cast<int>(rest.size()), got), 0) << split;
        ASSERT_EQ(got.size(), 3u) << split;
        EXPECT_EQ(got[0]->Head.CmdId(), 1);
        EXPECT_EQ(got[1]->Head.CmdId(), 2);
        EXPECT_EQ(got[2]->Body.MsgData().size(), 300u);
        EXPECT_EQ(cutter.stateObject().StreamLength(), 0);
    }
}

TEST_F(CutterTest, APartialReadLogsWhatRemains) {
    const Bytes whole = Packet(11, 1, 0, {1, 2, 3, 4});
    Bytes read = whole;
    const Bytes next = Packet(12, 2, 0, {5, 6, 7, 8});
    // Twelve bytes are the whole 10-byte header and 2 of the 4 body bytes, so the command is
    // already known and the packet lacks 2 of its 14 bytes.
    read.insert(read.end(), next.begin(), next.begin() + 12);
    EXPECT_EQ(connector.received(read, static_cast<int>(read.size()), packets), 1);
    EXPECT_EQ(packets.size(), 1u);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "parsed all data.cmdid:12 remain length:12, BuffLength:14"), 1);
    // A refused count returns 1, just as an unfinished packet does, so only the unchanged stream
    // length below tells the two apart.
    EXPECT_EQ(connector.received(read, -1, packets), 1);
    EXPECT_EQ(connector.received(read, static_cast<int>(read.size()) + 1, packets), 1);
    EXPECT_EQ(connector.stateObject().StreamLength(), 12); // refused counts add nothing
}

TEST_F(CutterTest, ABodyThatDoesNotDecryptIsDroppedNotDelivered) {
    rpgtest::UseKeys(rpgtest::FirstKeyPair());
    const auto& security = rpg::SecurityLayer::Instance();
    Bytes stream = Packet(1, 1, 0, {1});
    const Bytes badAes = Packet(2, 2, 2, Bytes(15, 0x42)); // not a multiple of 16
    const Bytes badRsa = Packet(3, 3, 1, {'n', 'o', 't', '!'});
    const Bytes goodAes = Packet(4, 4, 2, *security.AESEncrypt(Bytes{9, 9}));
    for (const Bytes* piece : {&badAes, &badRsa, &goodAes}) {
        stream.insert(stream.end(), piece->begin(), piece->end());
    }
    // The result is still 0: a dropped packet's bytes are consumed by its length, so the cutter
    // finds the next header and delivers command 4.
    EXPECT_EQ(connector.received(stream, static_cast<int>(stream.size()), packets), 0);
    ASSERT_EQ(packets.size(), 2u);
    EXPECT_EQ(packets[0]->Head.CmdId(), 1);
    EXPECT_EQ(packets[1]->Head.CmdId(), 4);
    EXPECT_EQ(Bytes(packets[1]->Body.MsgData().begin(), packets[1]->Body.MsgData().end()), (Bytes{9, 9}));
    // One line per packet, naming why; a second within the same second is held back and counted
    // into the next line.
    EXPECT_EQ(log.Count(engine::LogType::Error, ""), 1);
    EXPECT_EQ(
        log.Count(engine::LogType::Error, "Connector: a packet of command 2 (sequence 2) was dropped: AESDecrypt:"), 1);
    now += 1.0;
    // The drop of command 3 in the first read was the one held back. With the clock a second on,
    // the same packet is logged and reports that one.
    EXPECT_EQ(connector.received(badRsa, static_cast<int>(badRsa.size()), packets), 0);
    EXPECT_EQ(packets.size(), 2u);
    EXPECT_EQ(log.Count(engine::LogType::Error, ""), 2);
    EXPECT_TRUE(log.Has(engine::LogType::Error,
                        "Connector: a packet of command 3 (sequence 3) was dropped: RSADecrypt: "
                        "the body is not base64 buffLen:4 (1 more held back)"));
}

// One packet of 60 KB arriving in 80-byte pieces is one unfinished packet: one warning, not one
// per piece. Another unfinished packet a second later warns again.
TEST_F(CutterTest, APacketArrivingInPiecesWarnsOnce) {
    const Bytes big = Packet(30, 1, 0, Bytes(60000, 0x5A));
    // The 60010 bytes make 751 pieces, the last of 10 bytes. The clock does not move in this loop.
    for (std::size_t at = 0; at < big.size(); at += 80) {
        const std::size_t n = std::min<std::size_t>(80, big.size() - at);
        connector.received(std::span(big).subspan(at, n), static_cast<int>(n), packets);
    }
    ASSERT_EQ(packets.size(), 1u);
    EXPECT_EQ(packets[0]->Body.MsgData().size(), 60000u);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "parsed all data"), 1);
    now += 1.0;
    // The count, not the span's size, decides how much is taken: 20 bytes are a header and 10 body
    // bytes, which leaves a new packet unfinished.
    EXPECT_EQ(connector.received(big, 20, packets), 1);
    EXPECT_EQ(log.Count(engine::LogType::Warning, "parsed all data"), 2);
}

} // namespace
