// Packets framed (body encrypted, head and body packed) and unframed (cut from the received stream,
// body decrypted) per second, for plain, AES and RSA bodies, against copying the same bytes twice
// (into a send buffer and out into a body buffer) in the same run.
#include "foundation/DebugHelper.h"
#include "network/Connector.h"
#include "network/NetPkg.h"
#include "network/RsaKeyHelper.h"
#include "network/SecurityLayer.h"
#include "platform/engine/Log.h"

#include <benchmark/benchmark.h>

#include <openssl/evp.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<std::uint8_t>;

// The values are the head's encryption flags.
enum class Body : std::uint16_t { Plain = 0, Rsa = 1, Aes = 2 };

// A key pair made once per run; the AES key is a test text.
rpg::SecurityLayer& Security() {
    static rpg::SecurityLayer& layer = [] {
        engine::Debug::SetEchoToStderr(false);
        rpg::DebugHelper::set_enableLog(false);
        std::string publicKey;
        std::string privateKey;
        std::string privateKeyPk8;
        rpg::RsaKeyHelper::GenKey(publicKey, privateKey, privateKeyPk8);
        rpg::SecurityLayer::SetKeyConfig(publicKey, privateKeyPk8);
        rpg::SecurityLayer& instance = rpg::SecurityLayer::Instance();
        instance.Init();
        instance.SetAesKey("bench-aes-key-16");
        return std::ref(instance);
    }();
    return layer;
}

Bytes Plain(std::size_t size) {
    Bytes bytes(size);
    for (std::size_t i = 0; i < size; ++i) {
        bytes[i] = static_cast<std::uint8_t>(i * 13 + 5);
    }
    return bytes;
}

void FrameAndUnframe(benchmark::State& state, Body kind) {
    rpg::SecurityLayer& security = Security();
    const Bytes plain = Plain(static_cast<std::size_t>(state.range(0)));
    Bytes sendBuffer(204800);
    rpg::Connector connector("127.0.0.1", 1);
    rpg::Connector::PacketList packets;
    std::size_t wire = 0;
    for (auto _ : state) {
        // Framing, as a send does it.
        std::optional<Bytes> body = kind == Body::Plain ? plain
                                    : kind == Body::Aes ? security.AESEncrypt(plain)
                                                        : security.RSAEncrypt(plain);
        rpg::NetPkg packet(40, *body);
        packet.Head.mEncryptFlag = static_cast<std::uint16_t>(kind);
        int used = 0;
        if (packet.pack(sendBuffer, static_cast<int>(sendBuffer.size()), used) != 0) {
            state.SkipWithError("pack failed");
            break;
        }
        // Unframing, as a read does it.
        packets.clear();
        connector.received(sendBuffer, used, packets);
        if (packets.size() != 1 || packets[0]->Body.MsgData().size() != plain.size()) {
            state.SkipWithError("unpack failed");
            break;
        }
        benchmark::DoNotOptimize(packets[0]->Body.MsgData().data());
        wire = static_cast<std::size_t>(used);
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * static_cast<std::int64_t>(plain.size()));
    state.counters["wire_bytes"] = static_cast<double>(wire);
}

// The baseline: the same packet's bytes copied into a send buffer and out into a body buffer.
void BM_CopySameBytes(benchmark::State& state) {
    const Bytes plain = Plain(static_cast<std::size_t>(state.range(0)));
    Bytes sendBuffer(204800);
    Bytes body(plain.size());
    for (auto _ : state) {
        std::memset(sendBuffer.data(), 0, rpg::NetPkgHead::HeadLength);
        std::memcpy(sendBuffer.data() + rpg::NetPkgHead::HeadLength, plain.data(), plain.size());
        std::memcpy(body.data(), sendBuffer.data() + rpg::NetPkgHead::HeadLength, plain.size());
        benchmark::DoNotOptimize(body.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations());
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) * state.range(0));
}

void BM_FramePlain(benchmark::State& state) {
    FrameAndUnframe(state, Body::Plain);
}
void BM_FrameAes(benchmark::State& state) {
    FrameAndUnframe(state, Body::Aes);
}
void BM_FrameRsa(benchmark::State& state) {
    FrameAndUnframe(state, Body::Rsa);
}

// AES bodies through the security layer (encrypt, then decrypt), against an OpenSSL loop that
// keeps one keyed context per direction and only sets the IV per body.
void BM_AesBodies(benchmark::State& state) {
    rpg::SecurityLayer& security = Security();
    const Bytes plain = Plain(static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        const auto cipher = security.AESEncrypt(plain);
        const auto back = security.AESDecrypt(*cipher);
        benchmark::DoNotOptimize(back->data());
    }
    state.SetItemsProcessed(state.iterations());
}

void BM_AesOpenSslLoop(benchmark::State& state) {
    const Bytes plain = Plain(static_cast<std::size_t>(state.range(0)));
    const std::string key = "bench-aes-key-16";
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    EVP_CIPHER* cipher = EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr);
    EVP_CIPHER_CTX* enc = EVP_CIPHER_CTX_new();
    EVP_CIPHER_CTX* dec = EVP_CIPHER_CTX_new();
    EVP_CipherInit_ex(enc, cipher, nullptr, k, k, 1);
    EVP_CipherInit_ex(dec, cipher, nullptr, k, k, 0);
    Bytes out(plain.size() + 16);
    Bytes back(plain.size() + 16);
    for (auto _ : state) {
        int n = 0;
        int last = 0;
        EVP_CipherInit_ex(enc, nullptr, nullptr, nullptr, k, -1);
        EVP_CipherUpdate(enc, out.data(), &n, plain.data(), static_cast<int>(plain.size()));
        EVP_CipherFinal_ex(enc, out.data() + n, &last);
        const int size = n + last;
        EVP_CipherInit_ex(dec, nullptr, nullptr, nullptr, k, -1);
        EVP_CipherUpdate(dec, back.data(), &n, out.data(), size);
        EVP_CipherFinal_ex(dec, back.data() + n, &last);
        benchmark::DoNotOptimize(back.data());
    }
    EVP_CIPHER_CTX_free(enc);
    EVP_CIPHER_CTX_free(dec);
    EVP_CIPHER_free(cipher);
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_AesOpenSslLoop)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_AesBodies)->Arg(16)->Arg(32)->Arg(64);
BENCHMARK(BM_CopySameBytes)->Arg(16)->Arg(100)->Arg(1024)->Arg(16384);
BENCHMARK(BM_FramePlain)->Arg(16)->Arg(100)->Arg(1024)->Arg(16384);
BENCHMARK(BM_FrameAes)->Arg(16)->Arg(100)->Arg(1024)->Arg(16384);
// An RSA body holds at most 117 bytes under a 1024-bit key.
BENCHMARK(BM_FrameRsa)->Arg(16)->Arg(100);

} // namespace
