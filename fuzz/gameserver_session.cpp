// Our game-server peer's reader: a client's byte stream, in reads of any size, cut into packets
// and answered (logins, echoes, resend requests, faults).
//
// Input: byte 0 seeds the read sizes, the rest is the stream. Each input starts on a session that
// has logged in with a real RSA login made once at start, so AES bodies are really decrypted (or
// refused).
#include "foundation/DebugHelper.h"
#include "network/NetPkg.h"
#include "network/RsaKeyHelper.h"
#include "network/SecurityLayer.h"
#include "tools/gameserver/PeerSession.h"
#include "platform/engine/Log.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace {

struct SessionFuzz {
    std::shared_ptr<EVP_PKEY> privateKey;
    std::vector<std::uint8_t> login;
};

SessionFuzz PrepareSessionFuzz() {
    engine::Debug::SetEchoToStderr(false);
    rpg::DebugHelper::set_enableLog(false);
    SessionFuzz fuzz;
    std::string publicKey;
    std::string privateKey;
    std::string privateKeyPk8;
    if (!rpg::RsaKeyHelper::GenKey(publicKey, privateKey, privateKeyPk8)) {
        return fuzz;
    }
    fuzz.privateKey = rpg::RsaKeyHelper::loadPrivateKeyPk8(privateKeyPk8);
    rpg::SecurityLayer::SetKeyConfig(publicKey, privateKeyPk8);
    rpg::SecurityLayer::Instance().Init();
    const std::string key = "0123456789abcdef";
    const auto body = rpg::SecurityLayer::Instance().RSAEncrypt(std::vector<std::uint8_t>(key.begin(), key.end()));
    rpg::SecurityLayer::DestroyInstance();
    if (body) {
        rpg::NetPkg packet(rpg::tools::PeerCmd::Login, *body);
        packet.Head.mEncryptFlag = 1;
        fuzz.login.resize(body->size() + 10);
        int used = 0;
        packet.pack(fuzz.login, static_cast<int>(fuzz.login.size()), used);
    }
    return fuzz;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const SessionFuzz fuzz = PrepareSessionFuzz();
    if (size < 1) {
        return 0;
    }
    rpg::tools::PeerLedger ledger;
    rpg::tools::PeerSession session(fuzz.privateKey, &ledger);
    session.Receive(fuzz.login);
    session.Output().clear();
    std::uint32_t seed = data[0] | 1u;
    std::size_t at = 1;
    while (at < size && !session.Ended()) {
        seed = seed * 1103515245u + 12345u;
        const std::size_t chunk = 1 + (seed >> 16) % 97;
        const std::size_t take = chunk < size - at ? chunk : size - at;
        session.Receive(std::span<const std::uint8_t>(data + at, take));
        session.Output().clear();
        session.Faults().clear();
        at += take;
    }
    return 0;
}
