// The game server's session over one Connector: the send queue with client sequence numbers, the
// packets awaiting the server's confirmation, the received packets, and the reconnect policy.
//
// Sequence numbers start at 1 and every send attempt takes the next one (heartbeats and failed
// writes included). A packet sent with the confirm flag (heartbeats never) waits in the confirm
// queue until a received packet other than a heartbeat answer carries its number; the resend
// request 1005 puts every waiting packet back in front of the send queue, in order. Both queues
// survive a lost connection, so their packets go out on the next one.
//
// Main thread only. Sending and receiving can raise connector events whose handlers may clear the
// queues, replace the connector or destroy this object: every walk checks for that.
#pragma once

#include "network/GameBaseConnector.h"
#include "network/NetPkg.h"
#include "network/ReconnectPolicy.h"

#include <cstdint>
#include <deque>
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

    // Sends the queue in order (a packet that cannot be written now stays for the next frame,
    // the walk going on with the next one), or runs the reconnect policy while down.
    void HandleSending();
    // Stamps the next sequence number, packs and writes the packet. False when not connected,
    // when packing fails (logged) or when the socket did not take it now.
    bool SendPackage(const Packet& packet);
    bool ImmeSendPackage(const Packet& packet) { return SendPackage(packet); }

    // One read of the socket into the received list; the list when it holds packets after a
    // read that cut one or consumed the stream, else null.
    [[nodiscard]] PacketList* RecvPackage();
    // Takes the first received packet off the list, or null. A resend request (1005) moves the
    // confirm queue in front of the send queue as it is taken, so the confirmations that came
    // before it in the stream have already been applied.
    [[nodiscard]] Packet TakeRecvPackage();
    // After a packet was handed over: any packet but a heartbeat answer removes the confirm entry
    // with its sequence number, the last such entry first.
    void PostRecvPackage(const NetPkg& packet);

    // Moves the confirm queue, in order, in front of the send queue.
    void SendConfirmMsg();
    [[nodiscard]] bool HasCmdIdAtConfirmQueue(int cmdId) const;

    // Connected, nothing waiting to be sent, and at least one packet numbered since the reset.
    [[nodiscard]] bool CanSendPing() const noexcept;
    void ResetSending(bool resetSeq);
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
    [[nodiscard]] const std::deque<Packet>& SendQueue() const noexcept { return mSendQueue; }
    [[nodiscard]] const std::deque<Packet>& ConfirmQueue() const noexcept { return mConfirmQueue; }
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
    std::deque<Packet> mSendQueue;
    std::deque<Packet> mConfirmQueue;
    PacketList mRecvPkgList;
    std::size_t m_recvFront = 0; // packets before it were taken
    // Counts every change of the send queue other than the walk's own, so that a walk notices it.
    std::uint64_t m_sendQueueChanges = 0;
};

} // namespace rpg
