// The game server's session over one Connector: the send queue with client sequence numbers, the
// packets awaiting the server's confirmation, the received packets, and the reconnect policy.
//
// Sequence numbers start at 1 and every send attempt takes the next one (heartbeats and failed
// writes included); they restart with every connection. The queues (SessionQueues) match an
// answer only to what was stamped on the connection it came over, and keep a resent packet's
// earlier numbers so that its copies are confirmed once and answered to Lua once. Both queues
// survive a lost connection, so their packets go out on the next one (the unconfirmed ones when
// the server asks with the resend request 1005).
//
// The reconnect policy's attempts are counted until a connection has confirmed a message: a
// server that accepts and drops every connection uses the attempts up and the failure is
// reported, instead of a reconnect storm.
//
// Main thread only. Sending and receiving can raise connector events whose handlers may clear the
// queues, replace the connector or destroy this object: every walk checks for that.
#pragma once

#include "network/GameBaseConnector.h"
#include "network/NetPkg.h"
#include "network/LogThrottle.h"
#include "network/ReconnectPolicy.h"
#include "network/SessionQueues.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace rpg {

class GameServerConnector : public GameBaseConnector {
public:
    using Packet = std::shared_ptr<NetPkg>;
    using PacketList = Connector::PacketList;

    static constexpr int nBuffSize = 204800;
    static constexpr int kMaxReconnectTries = 3;
    static constexpr std::uint16_t kPingCmdId = 1000;
    static constexpr std::uint16_t kPingCmdAck = 1001;
    static constexpr std::uint16_t kReconnectCmdAck = 1005;

    GameServerConnector();
    ~GameServerConnector() override;

    // Gives the policy this connector with 3 attempts, then CreateConnector.
    bool Init(std::shared_ptr<ConnectorParam> param);

    void PushSendMsg(Packet packet);
    [[nodiscard]] bool CanPushMsg(const Packet&) const noexcept { return true; }

    // Sends the queue in order, or runs the reconnect policy while down. The walk ends at the
    // first packet the socket does not take now (it stays in front for the next frame): the
    // packets behind it would be refused the same way, each taking a number.
    void HandleSending();
    // Stamps the next sequence number, packs and writes the packet. False when not connected,
    // when packing fails (logged) or when the socket did not take it now.
    bool SendPackage(const Packet& packet);
    bool ImmeSendPackage(const Packet& packet) { return SendPackage(packet); }

    // One read of the socket (or of what an earlier read left uncut) into the received list, at
    // most limit packets; the list when it holds packets after a read that cut one or consumed
    // the stream, else null.
    [[nodiscard]] PacketList* RecvPackage(std::size_t limit = Connector::kNoLimit);
    // Takes the first received packet off the list, or null. A resend request (1005) moves the
    // confirm queue in front of the send queue as it is taken, so the confirmations that came
    // before it in the stream have already been applied.
    [[nodiscard]] Packet TakeRecvPackage();
    // Before a packet is handed over: false for a repeated answer (to another number of a message
    // already confirmed on this connection), which is dropped with a log line.
    [[nodiscard]] bool ShouldHandOver(const NetPkg& packet);
    // After a packet was handed over: any packet but a heartbeat answer confirms the message
    // stamped with its sequence number on this connection. The first confirmation on a
    // connection resets the reconnect policy's count.
    void PostRecvPackage(const NetPkg& packet);

    // Moves the confirm queue, in order, in front of the send queue.
    void SendConfirmMsg();
    [[nodiscard]] bool HasCmdIdAtConfirmQueue(int cmdId) const;

    // Connected, nothing waiting to be sent, and at least one packet numbered since the reset.
    [[nodiscard]] bool CanSendPing() const noexcept;
    // Connected with something outstanding (queued, not yet taken by the socket, or sent on this
    // connection and unanswered) and nothing received since `seconds` before now, nor anything
    // received left to hand over.
    [[nodiscard]] bool SilentWithSendsOutstanding(double seconds) const;
    void ResetSending(bool resetSeq);
    // The sequence back to 1 (a number stamped again belongs to its new packet).
    void RestartSequence();
    void CleanUp();
    // Destroys the connector without events and detaches the policy.
    void Disconnect();
    void StartReconnect() { reconPolicy.Arm(); }
    void StopReconnect() { reconPolicy.Reset(); }
    void CustomUpdate();
    void Resume();

    void DealConnectSucc(enDealConnectStatus status) override;
    // With the player logged in, the first failure arms the policy.
    void DealConnectFail() override;
    // As DealConnectFail; but an orderly close by the server takes the disconnect path at once
    // (event 35 with false, false), the policy armed when the player is logged in.
    void DealConnectError() override;
    void DealConnectClose() override;

    [[nodiscard]] std::uint32_t CurCltPkgSeq() const noexcept { return curCltPkgSeq; }
    void set_CurCltPkgSeq(std::uint32_t value) noexcept { curCltPkgSeq = value; }
    // Snapshots, in order.
    [[nodiscard]] std::vector<Packet> SendQueue() const { return m_queues.SendPackets(); }
    [[nodiscard]] std::vector<Packet> ConfirmQueue() const { return m_queues.ConfirmPackets(); }
    [[nodiscard]] const SessionQueues& Queues() const noexcept { return m_queues; }
    // Received packets not taken yet.
    [[nodiscard]] std::size_t PendingRecvCount() const noexcept { return mRecvPkgList.size() - m_recvFront; }

    ReconnectPolicy reconPolicy;
    ReconnectPolicy::TryHook GetTryReconnect;

protected:
    void OnDestroyConnector() override;

private:
    enum class SendResult { Sent, NotNow, Refused };
    SendResult TrySend(const Packet& packet);
    void AttachPolicy(int max);

    std::vector<std::uint8_t> szSendBuffer;
    std::uint32_t curCltPkgSeq = 1;
    SessionQueues m_queues;
    PacketList mRecvPkgList;
    std::size_t m_recvFront = 0; // packets before it were taken
    LogThrottle m_repeatLog;
};

} // namespace rpg
