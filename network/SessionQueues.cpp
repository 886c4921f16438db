/*
 * Follows each outgoing packet from queueing to confirmation by moving one shared item between a
 * send queue, a list of waiting packets and a map of sequence numbers. The caller takes Front,
 * writes it under the number in its head and calls SentFront, which files the item under that
 * number for Confirm to find. ResendAll moves waiting items back to the send queue, where a late
 * confirmation still reaches them through the shared flag. NewConnection has to run before numbers
 * restart, or old entries would match new answers.
 */
#include "network/SessionQueues.h"

#include <algorithm>

namespace rpg {

void SessionQueues::Push(Packet packet) {
    // Null packets are turned away, so a null from Front means only that nothing is left to send.
    if (!packet) {
        return;
    }
    auto item = std::make_shared<Item>();
    item->packet = std::move(packet);
    m_send.push_back(std::move(item));
}

SessionQueues::Packet SessionQueues::Front() {
    while (!m_send.empty() && m_send.front()->confirmed) {
        // m_sendConfirmed counts the confirmed items still in m_send, so both must shrink together
        // for SendCount to stay right.
        m_send.pop_front();
        --m_sendConfirmed;
    }
    return m_send.empty() ? nullptr : m_send.front()->packet;
}

void SessionQueues::SentFront() {
    if (Front() == nullptr) {
        return;
    }
    ItemPtr item = std::move(m_send.front());
    m_send.pop_front();
    const NetPkg& packet = *item->packet;
    if (!packet.bConfirm || packet.Head.mCmdId == kPingCmdId) {
        return;
    }
    item->connection = m_connection;
    item->waiting = true;
    // List iterators stay valid while other elements come and go, so Unwait can erase the item
    // later without a search.
    item->where = m_confirm.insert(m_confirm.end(), item);
    ++m_waitingHere;
    // A number stamped twice on one connection (only when the counter was set back) now
    // belongs to the later packet; the earlier one waits for the resend.
    m_stamps[packet.Head.mSvrPkgSeq] = std::move(item);
}

void SessionQueues::DropFront() {
    if (Front() != nullptr) {
        m_send.pop_front();
    }
}

bool SessionQueues::IsRepeat(const NetPkg& received) const {
    const std::uint16_t cmd = received.Head.mCmdId;
    if (cmd == kPingCmdAck || cmd == kReconnectCmdAck) {
        return false;
    }
    const auto it = m_stamps.find(received.Head.mSvrPkgSeq);
    // A packet sent as 5 and resent as 9 on one connection has two entries. The answer to 5
    // removes that entry and sets the flag, so the answer to 9 finds a confirmed item.
    return it != m_stamps.end() && it->second->confirmed;
}

void SessionQueues::Unwait(Item& item) {
    if (!item.waiting) {
        return;
    }
    item.waiting = false;
    // NewConnection has already taken packets of earlier connections out of this count.
    if (item.connection == m_connection) {
        --m_waitingHere;
    }
    m_confirm.erase(item.where);
}

bool SessionQueues::Confirm(const NetPkg& received) {
    if (received.Head.mCmdId == kPingCmdAck) {
        return false;
    }
    const auto it = m_stamps.find(received.Head.mSvrPkgSeq);
    if (it == m_stamps.end() || it->second->confirmed) {
        return false;
    }
    // This copy keeps the item alive while its map and list entries are removed.
    const ItemPtr item = it->second;
    // Further answers to this number are the server's own: handed over, confirming nothing.
    m_stamps.erase(it);
    item->confirmed = true;
    if (item->waiting) {
        Unwait(*item);
    } else {
        ++m_sendConfirmed; // waits in the send queue for its resend: skipped there
    }
    item->packet.reset();
    return true;
}

std::size_t SessionQueues::ResendAll() {
    if (m_confirm.empty()) {
        return 0;
    }
    const std::size_t count = m_confirm.size();
    // Walking backwards while pushing to the front keeps the order: 1 and 2 waiting with 3 queued
    // gives 1, 2, 3. m_stamps stays, so a late answer to an old number still confirms.
    for (auto it = m_confirm.rbegin(); it != m_confirm.rend(); ++it) {
        (*it)->waiting = false;
        m_send.push_front(*it);
    }
    m_confirm.clear();
    m_waitingHere = 0;
    ++m_changes;
    return count;
}

void SessionQueues::NewConnection() {
    m_stamps.clear();
    ++m_connection;
    m_waitingHere = 0;
}

void SessionQueues::Clear() {
    m_send.clear();
    // A leftover count would make the subtraction in SendCount wrap below zero.
    m_sendConfirmed = 0;
    m_confirm.clear();
    // The numbers of confirmed messages stay: answers to their copies are still repeats.
    std::erase_if(m_stamps, [](const auto& entry) { return !entry.second->confirmed; });
    m_waitingHere = 0;
    ++m_changes;
}

bool SessionQueues::HasCmdIdWaiting(std::uint16_t cmd) const {
    // Confirm takes an item out of m_confirm before it resets the packet, so the packet is set for
    // each item here.
    return std::any_of(m_confirm.begin(), m_confirm.end(),
                       [cmd](const ItemPtr& item) { return item->packet->Head.mCmdId == cmd; });
}

std::vector<SessionQueues::Packet> SessionQueues::SendPackets() const {
    std::vector<Packet> out;
    out.reserve(SendCount());
    for (const ItemPtr& item : m_send) {
        if (!item->confirmed) {
            out.push_back(item->packet);
        }
    }
    return out;
}

std::vector<SessionQueues::Packet> SessionQueues::ConfirmPackets() const {
    std::vector<Packet> out;
    out.reserve(m_confirm.size());
    for (const ItemPtr& item : m_confirm) {
        out.push_back(item->packet);
    }
    return out;
}

} // namespace rpg
