/*
 * Cuts a connection's byte stream into packets and answers them by command. Received bytes gather
 * in m_stream; Receive takes whole packets off its front and Handle picks the answer, which lands
 * in m_output, while fault requests land in m_faults for the caller to carry out. A login has to
 * succeed before AES bodies can be read, because it sets the key that both AES contexts are built
 * from. The ledger is shared between sessions and guards its counts with its own mutex; a session
 * has no lock, so one thread at a time may use it.
 */
#include "tools/gameserver/PeerSession.h"

#include "network/Base64.h"

#include <openssl/crypto.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/rsa.h>

#include <openssl/core_names.h>

#include <optional>

namespace rpg::tools {

namespace {

// Also serves as the AES block size and the IV length, which are 16 bytes as well.
constexpr std::size_t kAesKeyLength = 16;
constexpr std::uint16_t kFlagRsa = 1;
constexpr std::uint16_t kFlagAes = 2;

// Big-endian; the caller has checked the length. The bytes 03 E8 give 3 * 256 + 232 = 1000, a
// heartbeat.
std::uint16_t ReadU16(const std::uint8_t* p) {
    return static_cast<std::uint16_t>((p[0] << 8) | p[1]);
}

// Each shifted byte is widened to unsigned first: as an int, a first byte of 0x80 or more would be
// shifted into the sign bit.
std::uint32_t ReadU32(const std::uint8_t* p) {
    return (static_cast<std::uint32_t>(p[0]) << 24) | (static_cast<std::uint32_t>(p[1]) << 16) |
           (static_cast<std::uint32_t>(p[2]) << 8) | p[3];
}

void PutU16(PeerSession::Bytes& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v >> 8));
    out.push_back(static_cast<std::uint8_t>(v));
}

void PutU32(PeerSession::Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<std::uint8_t>(v >> shift));
    }
}

// Gives nothing for bad base64, a missing key or a failed decryption alike; callers can't tell
// these apart.
std::optional<PeerSession::Bytes> RsaDecrypt(EVP_PKEY* key, std::span<const std::uint8_t> text) {
    // The client's RSA bodies are standard base64 with padding; anything else is refused.
    const auto cipher =
        rpg::internal::Base64Decode(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()));
    if (!cipher || key == nullptr) {
        return std::nullopt;
    }
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(EVP_PKEY_CTX_new_from_pkey(nullptr, key, nullptr),
                                                                    &EVP_PKEY_CTX_free);
    bool ok =
        ctx && EVP_PKEY_decrypt_init(ctx.get()) == 1 && EVP_PKEY_CTX_set_rsa_padding(ctx.get(), RSA_PKCS1_PADDING) == 1;
#ifdef OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION
    // With implicit rejection on, OpenSSL reports success for bad PKCS#1 padding and hands out
    // made-up text. It is turned off so that such a body fails here and isn't echoed as if it had
    // been read. Older OpenSSL headers lack the parameter, hence the #ifdef.
    if (ok) {
        unsigned int implicitRejection = 0;
        const OSSL_PARAM params[] = {
            OSSL_PARAM_construct_uint(OSSL_ASYM_CIPHER_PARAM_IMPLICIT_REJECTION, &implicitRejection),
            OSSL_PARAM_construct_end()};
        EVP_PKEY_CTX_set_params(ctx.get(), params);
    }
#endif
    std::size_t size = 0;
    PeerSession::Bytes plain;
    // The first call only asks for the largest possible size, 256 for a 2048-bit key. The second
    // stores the real one, 16 for a login key, so the buffer is cut again at the end.
    ok = ok && EVP_PKEY_decrypt(ctx.get(), nullptr, &size, cipher->data(), cipher->size()) == 1;
    if (ok) {
        plain.resize(size);
        ok = EVP_PKEY_decrypt(ctx.get(), plain.data(), &size, cipher->data(), cipher->size()) == 1;
    }
    // OpenSSL's error queue belongs to the thread, so a failure left in it could be taken for that
    // of a later call.
    ERR_clear_error();
    if (!ok) {
        return std::nullopt;
    }
    plain.resize(size);
    return plain;
}

} // namespace

// AES-128-CBC, PKCS#7 padding, key = IV; each direction's context keyed once per login.
struct PeerSession::AesContexts {
    AesContexts() : cipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)) {}
    ~AesContexts() {
        Rekey();
        EVP_CIPHER_free(cipher);
    }
    AesContexts(const AesContexts&) = delete;
    AesContexts& operator=(const AesContexts&) = delete;
    // Only drops the contexts; the next Crypt in each direction builds a new one. It must follow
    // every key change, since a context that already exists goes on with its old key whatever key
    // Crypt is given.
    void Rekey() {
        EVP_CIPHER_CTX_free(encrypt);
        EVP_CIPHER_CTX_free(decrypt);
        encrypt = decrypt = nullptr;
    }
    // Before a login the key is empty and the result is nothing. Encryption always adds padding: 5
    // bytes become 16, and 16 become 32. Decryption therefore takes whole blocks only.
    std::optional<PeerSession::Bytes> Crypt(bool forward, const PeerSession::Bytes& key,
                                            std::span<const std::uint8_t> in) {
        if (cipher == nullptr || key.size() != kAesKeyLength || (!forward && in.size() % kAesKeyLength != 0)) {
            return std::nullopt;
        }
        // A reference to the member pointer, so a context made here is kept for the next call.
        EVP_CIPHER_CTX*& ctx = forward ? encrypt : decrypt;
        bool ok = true;
        if (ctx == nullptr) {
            ctx = EVP_CIPHER_CTX_new();
            ok =
                ctx != nullptr && EVP_CipherInit_ex(ctx, cipher, nullptr, key.data(), key.data(), forward ? 1 : 0) == 1;
        } else {
            // Null cipher and key keep the key schedule, and -1 keeps the direction. The IV must
            // be set again, or CBC would chain on from the previous packet, though each body
            // stands alone.
            ok = EVP_CipherInit_ex(ctx, nullptr, nullptr, nullptr, key.data(), -1) == 1;
        }
        PeerSession::Bytes out(in.size() + kAesKeyLength);
        int written = 0;
        int last = 0;
        // When decrypting, the final step checks the padding, so a wrong key mostly shows up here.
        ok = ok && EVP_CipherUpdate(ctx, out.data(), &written, in.data(), static_cast<int>(in.size())) == 1 &&
             EVP_CipherFinal_ex(ctx, out.data() + written, &last) == 1;
        ERR_clear_error();
        if (!ok) {
            return std::nullopt;
        }
        out.resize(static_cast<std::size_t>(written + last));
        return out;
    }

    EVP_CIPHER* cipher;
    EVP_CIPHER_CTX* encrypt = nullptr;
    EVP_CIPHER_CTX* decrypt = nullptr;
};

PeerLedger::Counts PeerLedger::Get() const {
    std::lock_guard lock(m_lock);
    return m_counts;
}

// The seen bodies go too, so a body echoed before the reset counts as delivered again.
void PeerLedger::Reset() {
    std::lock_guard lock(m_lock);
    m_counts = {};
    m_seen.clear();
}

void PeerLedger::Connected() {
    std::lock_guard lock(m_lock);
    ++m_counts.connections;
}

// The set's key is the command in two fixed bytes, then the body, so different pairs can't share
// one. Each call raises echoes and exactly one of delivered and repeats.
void PeerLedger::Echoed(std::uint16_t cmd, std::span<const std::uint8_t> body) {
    std::string key(2, '\0');
    key[0] = static_cast<char>(cmd >> 8);
    key[1] = static_cast<char>(cmd);
    key.append(reinterpret_cast<const char*>(body.data()), body.size());
    std::lock_guard lock(m_lock);
    ++m_counts.echoes;
    if (m_seen.insert(std::move(key)).second) {
        ++m_counts.delivered;
    } else {
        ++m_counts.repeats;
    }
}

// The ledger may be null and isn't owned; a given one must outlive the session.
PeerSession::PeerSession(std::shared_ptr<EVP_PKEY> privateKey, PeerLedger* ledger)
    : m_privateKey(std::move(privateKey)), m_ledger(ledger), m_aes(std::make_unique<AesContexts>()) {}

// Defined here because the unique_ptr needs the complete AesContexts to delete it.
PeerSession::~PeerSession() = default;
PeerSession::PeerSession(PeerSession&&) noexcept = default;

void PeerSession::AppendPacket(Bytes& out, std::uint16_t cmd, std::uint32_t seq, std::uint16_t flag,
                               std::span<const std::uint8_t> body) {
    // The length field has 16 bits, so a longer body is cut to 65535 bytes.
    const std::size_t length = body.size() > 0xFFFF ? 0xFFFF : body.size();
    PutU16(out, static_cast<std::uint16_t>(length));
    PutU16(out, cmd);
    PutU32(out, seq);
    PutU16(out, flag);
    out.insert(out.end(), body.begin(), body.begin() + static_cast<std::ptrdiff_t>(length));
}

void PeerSession::Receive(std::span<const std::uint8_t> bytes) {
    if (m_ended) {
        return;
    }
    m_stream.insert(m_stream.end(), bytes.begin(), bytes.end());
    std::size_t front = 0;
    while (!m_ended && m_stream.size() - front >= kHeadLength) {
        const std::uint8_t* head = m_stream.data() + front;
        const std::size_t bodyLength = ReadU16(head);
        // An incomplete packet waits for more input: with a body length of 20 it needs 30 bytes,
        // so 25 stay in the stream.
        if (m_stream.size() - front < kHeadLength + bodyLength) {
            break;
        }
        // Points into m_stream, which must therefore not change until the packet is handled; the
        // erase waits until after the loop.
        const std::span<const std::uint8_t> body(head + kHeadLength, bodyLength);
        if (m_ledger != nullptr) {
            m_ledger->Update([](PeerLedger::Counts& c) { ++c.packets; });
        }
        Handle(ReadU16(head + 2), ReadU32(head + 4), ReadU16(head + 8), body);
        front += kHeadLength + bodyLength;
        // Counts down after handling, so a count of 1 still answers the next packet. Zero or less
        // never fires, and a packet that ended the session itself adds no second fault.
        if (m_endAfter > 0 && --m_endAfter == 0 && !m_ended) {
            m_faults.push_back({m_endHow, 0});
            m_ended = true;
        }
    }
    m_stream.erase(m_stream.begin(), m_stream.begin() + static_cast<std::ptrdiff_t>(front));
    if (m_ended) {
        m_stream.clear();
    }
}

void PeerSession::Handle(std::uint16_t cmd, std::uint32_t seq, std::uint16_t flag, std::span<const std::uint8_t> body) {
    switch (cmd) {
    case PeerCmd::Ping:
        if (m_ledger != nullptr) {
            m_ledger->Update([](PeerLedger::Counts& c) { ++c.heartbeats; });
        }
        AppendPacket(m_output, PeerCmd::PingAck, seq, 0, {});
        return;
    case PeerCmd::Login: Login(seq, flag, body); return;
    case PeerCmd::Resume:
        if (m_ledger != nullptr) {
            m_ledger->Update([](PeerLedger::Counts& c) { ++c.resumes; });
        }
        AppendPacket(m_output, PeerCmd::ResendRequest, 0, 0, {});
        return;
    case PeerCmd::Fault: Fault(body); return;
    // Takes PingAck and ResendRequest as well, if a client sends them.
    default: Echo(cmd, seq, flag, body);
    }
}

void PeerSession::Login(std::uint32_t seq, std::uint16_t flag, std::span<const std::uint8_t> body) {
    std::optional<Bytes> key;
    if (flag == kFlagRsa) {
        key = RsaDecrypt(m_privateKey.get(), body);
    }
    // A body that decrypts to another length is denied too. A denied login leaves the earlier key
    // and contexts working.
    const bool ok = key && key->size() == kAesKeyLength;
    if (ok) {
        if (!m_aesKey.empty()) {
            OPENSSL_cleanse(m_aesKey.data(), m_aesKey.size());
        }
        m_aesKey = *key;
        m_aes->Rekey();
    }
    if (key) {
        OPENSSL_cleanse(key->data(), key->size());
    }
    if (m_ledger != nullptr) {
        m_ledger->Update([ok](PeerLedger::Counts& c) { ++(ok ? c.logins : c.deniedLogins); });
    }
    static constexpr std::uint8_t kOk[] = {'o', 'k'};
    static constexpr std::uint8_t kDenied[] = {'d', 'e', 'n', 'i', 'e', 'd'};
    AppendPacket(m_output, PeerCmd::Login, seq, 0,
                 ok ? std::span<const std::uint8_t>(kOk) : std::span<const std::uint8_t>(kDenied));
}

// A byte outside 1..5 is ignored and not counted. For a stall, 03 00 00 01 F4 means 500 ms; with
// fewer than five bytes stallMs stays 0.
void PeerSession::Fault(std::span<const std::uint8_t> body) {
    if (body.empty() || body[0] < static_cast<std::uint8_t>(PeerFault::Close) ||
        body[0] > static_cast<std::uint8_t>(PeerFault::SplitOff)) {
        return;
    }
    PeerFaultRequest request{static_cast<PeerFault>(body[0]), 0};
    if (request.fault == PeerFault::Stall && body.size() >= 5) {
        request.stallMs = ReadU32(body.data() + 1);
    }
    if (m_ledger != nullptr) {
        m_ledger->Update([](PeerLedger::Counts& c) { ++c.faults; });
    }
    m_faults.push_back(request);
    if (request.fault == PeerFault::Close || request.fault == PeerFault::Reset) {
        // Stops the loop in Receive after this packet; the other faults let it go on.
        m_ended = true;
    }
}

void PeerSession::Echo(std::uint16_t cmd, std::uint32_t seq, std::uint16_t flag, std::span<const std::uint8_t> body) {
    // An empty body has nothing to decrypt and takes the plain path below, keeping its flag.
    if (flag == kFlagAes && !body.empty()) {
        const auto plain = m_aes->Crypt(false, m_aesKey, body);
        // Key and IV are the same both ways, so the answer repeats the received bytes, but only
        // after they proved readable.
        const auto again = plain ? m_aes->Crypt(true, m_aesKey, *plain) : std::nullopt;
        if (!again) {
            if (m_ledger != nullptr) {
                m_ledger->Update([](PeerLedger::Counts& c) { ++c.undecryptable; });
            }
            return;
        }
        if (m_ledger != nullptr) {
            m_ledger->Echoed(cmd, *plain);
        }
        AppendPacket(m_output, cmd, seq, kFlagAes, *again);
        return;
    }
    if (flag == kFlagRsa && !body.empty()) {
        // Only the client's public key could answer in RSA: the echo goes back plain.
        const auto plain = RsaDecrypt(m_privateKey.get(), body);
        if (!plain) {
            if (m_ledger != nullptr) {
                m_ledger->Update([](PeerLedger::Counts& c) { ++c.undecryptable; });
            }
            return;
        }
        if (m_ledger != nullptr) {
            m_ledger->Echoed(cmd, *plain);
        }
        AppendPacket(m_output, cmd, seq, 0, *plain);
        return;
    }
    if (m_ledger != nullptr) {
        m_ledger->Echoed(cmd, body);
    }
    AppendPacket(m_output, cmd, seq, flag, body);
}

} // namespace rpg::tools
