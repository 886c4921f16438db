// The packet cutter and unpacking: a received byte stream, in reads of any size, cut into packets.
//
// Input: byte 0 seeds the read sizes, the rest is the stream. The security layer holds a key pair
// made once at start and a fixed AES key, so flagged bodies are really decrypted (or refused).
#include "foundation/DebugHelper.h"
#include "network/Connector.h"
#include "network/NetPkg.h"
#include "network/RsaKeyHelper.h"
#include "network/SecurityLayer.h"
#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace {

bool PreparePacketFuzz() {
    engine::Debug::SetEchoToStderr(false);
    rpg::DebugHelper::set_enableLog(false);
    std::string publicKey;
    std::string privateKey;
    std::string privateKeyPk8;
    if (rpg::RsaKeyHelper::GenKey(publicKey, privateKey, privateKeyPk8)) {
        rpg::SecurityLayer::SetKeyConfig(publicKey, privateKeyPk8);
        rpg::SecurityLayer::Instance().Init();
    }
    rpg::SecurityLayer::Instance().SetAesKey("0123456789abcdef");
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const bool ready = PreparePacketFuzz();
    (void)ready;
    if (size < 1) {
        return 0;
    }
    std::uint32_t seed = data[0] | 1u;
    const std::span<const std::uint8_t> stream(data + 1, size - 1);

    rpg::Connector connector("127.0.0.1", 1);
    rpg::Connector::PacketList packets;
    std::size_t at = 0;
    while (at < stream.size()) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t piece = std::min<std::size_t>(stream.size() - at, 1 + (seed >> 16) % 97);
        connector.received(stream.subspan(at, piece), static_cast<int>(piece), packets);
        at += piece;
        // What stays uncut is less than one packet.
        if (connector.stateObject().StreamLength() >= rpg::NetPkgHead::HeadLength + rpg::NetPkgHead::MaxBodyLength) {
            __builtin_trap();
        }
    }
    std::vector<std::uint8_t> buffer(rpg::NetPkgHead::HeadLength + rpg::NetPkgHead::MaxBodyLength);
    for (const auto& packet : packets) {
        const std::uint16_t flag = packet->Head.EncryptFlag();
        if (flag != 1 && flag != 2 && packet->Body.MsgData().size() != packet->Head.PkgLen()) {
            __builtin_trap();
        }
        // Every received packet packs again.
        int used = 0;
        if (packet->pack(buffer, static_cast<int>(buffer.size()), used) != 0) {
            __builtin_trap();
        }
    }

    // The same bytes unpacked straight from an offset, with sizes that may not fit.
    rpg::NetPkg direct;
    int used = static_cast<int>(seed % 13) - 2;
    direct.unpack(stream, static_cast<int>(stream.size()), used);
    return 0;
}
