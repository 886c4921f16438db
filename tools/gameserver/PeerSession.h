// One connection of our game-server peer, without its socket: received bytes in, answer bytes and
// faults out. Every head is checked before its body is read; a body that does not decrypt is
// counted and left unanswered (so the client keeps it for a resend).
#pragma once

#include "tools/gameserver/PeerProtocol.h"

#include <openssl/types.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <set>
#include <span>
#include <string>
#include <vector>

namespace rpg::tools {

// What every connection of one peer adds up to. Thread-safe.
class PeerLedger {
public:
    struct Counts {
        int connections = 0;
        int packets = 0;
        int heartbeats = 0;
        int logins = 0;
        int deniedLogins = 0;
        int resumes = 0;
        int echoes = 0;
        // Echoed bodies delivered for the first time, and again (a resend of a body the peer had).
        int delivered = 0;
        int repeats = 0;
        int undecryptable = 0;
        int faults = 0;
        // Connections dropped because the client did not read their answers.
        int overflows = 0;
    };

    [[nodiscard]] Counts Get() const;
    void Reset();
    void Connected();
    // Counts the echo of (command, plain body): delivered when first seen, else a repeat.
    void Echoed(std::uint16_t cmd, std::span<const std::uint8_t> body);
    template <typename F> void Update(F change) {
        std::lock_guard lock(m_lock);
        change(m_counts);
    }

private:
    mutable std::mutex m_lock;
    Counts m_counts;
    std::set<std::string> m_seen;
};

struct PeerFaultRequest {
    PeerFault fault = PeerFault::None;
    std::uint32_t stallMs = 0;
};

class PeerSession {
public:
    using Bytes = std::vector<std::uint8_t>;
    static constexpr std::size_t kHeadLength = 10;
    // Input kept while a packet is incomplete: one whole packet at most.
    static constexpr std::size_t kMaxPacket = kHeadLength + 0xFFFF;

    // The private key decrypts logins; none refuses every login.
    PeerSession(std::shared_ptr<EVP_PKEY> privateKey, PeerLedger* ledger);
    ~PeerSession();
    PeerSession(PeerSession&&) noexcept;

    // Cuts and answers every whole packet of the bytes. Stops at a Close or Reset fault; later
    // input is then ignored.
    void Receive(std::span<const std::uint8_t> bytes);
    // Answers not written yet; the caller takes them.
    [[nodiscard]] Bytes& Output() noexcept { return m_output; }
    // The faults asked for, in order; the caller takes them.
    [[nodiscard]] std::vector<PeerFaultRequest>& Faults() noexcept { return m_faults; }
    // After that many more packets, the session ends as with that fault (Close or Reset); the
    // input behind them is never handled. A negative count ends nothing.
    void EndAfter(int packets, PeerFault how) noexcept {
        m_endAfter = packets;
        m_endHow = how;
    }
    [[nodiscard]] bool Ended() const noexcept { return m_ended; }
    [[nodiscard]] bool LoggedIn() const noexcept { return !m_aesKey.empty(); }

    // A packet on the wire: head (body length, command, sequence, flag) and body.
    static void AppendPacket(Bytes& out, std::uint16_t cmd, std::uint32_t seq, std::uint16_t flag,
                             std::span<const std::uint8_t> body);

private:
    struct AesContexts;

    void Handle(std::uint16_t cmd, std::uint32_t seq, std::uint16_t flag, std::span<const std::uint8_t> body);
    void Login(std::uint32_t seq, std::uint16_t flag, std::span<const std::uint8_t> body);
    void Fault(std::span<const std::uint8_t> body);
    void Echo(std::uint16_t cmd, std::uint32_t seq, std::uint16_t flag, std::span<const std::uint8_t> body);

    std::shared_ptr<EVP_PKEY> m_privateKey;
    PeerLedger* m_ledger;
    Bytes m_stream;
    Bytes m_output;
    std::vector<PeerFaultRequest> m_faults;
    Bytes m_aesKey;
    bool m_ended = false;
    int m_endAfter = -1;
    PeerFault m_endHow = PeerFault::None;
    std::unique_ptr<AesContexts> m_aes;
};

} // namespace rpg::tools
