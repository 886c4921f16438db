// The game-server session's send queue and the packets awaiting the server's confirmation, with
// the index that matches answers to them. No sockets: the session stamps, writes and reads.
//
// A packet sent with the confirm flag (heartbeats never) waits until a received packet carries
// its sequence number. Numbers restart with every connection, so an answer confirms only what
// was stamped on the connection it came over; what earlier connections sent waits for the
// resend request (1005), which puts every waiting packet back in front of the send queue, in
// order. Until it is confirmed, a packet keeps every number it was sent under on the current
// connection: an answer to any of them confirms it, wherever it waits (one still waiting to be
// sent again is then not sent), and the answers to its other numbers (a resent copy answered
// again) are repeats, not to be handed over a second time.
#pragma once

#include "network/NetPkg.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <unordered_map>
#include <vector>

namespace rpg {

class SessionQueues {
public:
    using Packet = std::shared_ptr<NetPkg>;

    static constexpr std::uint16_t kPingCmdId = 1000;
    static constexpr std::uint16_t kPingCmdAck = 1001;
    static constexpr std::uint16_t kReconnectCmdAck = 1005;

    // Appends to the send queue.
    void Push(Packet packet);
    // The next packet to send, or null; packets confirmed while they waited are skipped.
    [[nodiscard]] Packet Front();
    // The front was written under the number in its head: it leaves the send queue and, with the
    // confirm flag and unless it is a heartbeat, waits for its answer.
    void SentFront();
    // The front leaves the send queue unsent.
    void DropFront();

    // Whether a received packet is a repeated answer: one to another number of a packet an
    // answer has already confirmed on this connection. Heartbeat answers and resend requests
    // never are.
    [[nodiscard]] bool IsRepeat(const NetPkg& received) const;
    // Applies a received packet (but a heartbeat answer): the packet stamped with its number on
    // this connection is confirmed. True when one was.
    bool Confirm(const NetPkg& received);
    // The resend request: every waiting packet, in order, in front of the send queue; the count.
    std::size_t ResendAll();
    // A new connection (or a restart of the numbers): earlier numbers match nothing any more.
    void NewConnection();
    // Empties both lists (answers to copies of messages confirmed already stay repeats).
    void Clear();

    [[nodiscard]] bool HasCmdIdWaiting(std::uint16_t cmd) const;
    // Packets to send (those confirmed meanwhile not counted).
    [[nodiscard]] std::size_t SendCount() const noexcept { return m_send.size() - m_sendConfirmed; }
    // Packets waiting for their answer.
    [[nodiscard]] std::size_t ConfirmCount() const noexcept { return m_confirm.size(); }
    // Packets waiting for an answer that were sent on the current connection.
    [[nodiscard]] std::size_t WaitingOnThisConnection() const noexcept { return m_waitingHere; }
    [[nodiscard]] std::vector<Packet> SendPackets() const;
    [[nodiscard]] std::vector<Packet> ConfirmPackets() const;
    // Counts the changes that reorder or empty the send queue (resend, clear).
    [[nodiscard]] std::uint64_t Changes() const noexcept { return m_changes; }

private:
    struct Item;
    using ItemPtr = std::shared_ptr<Item>;
    struct Item {
        Packet packet;
        bool confirmed = false;
        bool waiting = false; // in m_confirm, at `where`
        std::uint64_t connection = 0;
        std::list<ItemPtr>::iterator where;
    };

    void Unwait(Item& item);

    std::deque<ItemPtr> m_send;
    std::size_t m_sendConfirmed = 0;
    std::list<ItemPtr> m_confirm;
    // The numbers of the current connection: of waiting packets, and the other numbers of
    // confirmed ones (their answers are repeats).
    std::unordered_map<std::uint32_t, ItemPtr> m_stamps;
    std::uint64_t m_connection = 1;
    std::size_t m_waitingHere = 0;
    std::uint64_t m_changes = 0;
};

} // namespace rpg
