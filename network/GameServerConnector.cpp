/*
 * Carries the game server session across connections: it numbers and sends queued packets, buffers
 * received ones and drives the reconnect policy. HandleSending sends from the queue while
 * connected and otherwise updates the policy. On the receiving side a caller reads with
 * RecvPackage, takes packets one at a time, asks ShouldHandOver and finishes with PostRecvPackage,
 * whose confirmation reaches both the queues and the policy. The queues outlive a connector, while
 * packets received but not taken are discarded with it.
 */
#include "network/GameServerConnector.h"

#include "foundation/DebugHelper.h"
#include "network/NetworkMgr.h"

#include "platform/engine/Time.h"

#include <string>

namespace rpg {

namespace {

bool PlayerLoggedIn() {
    // HasInstance is asked first; without a manager the player counts as logged out, so no
    // reconnect is armed.
    return NetworkMgr::HasInstance() && NetworkMgr::Instance().IsLogin();
}

} // namespace

GameServerConnector::GameServerConnector() : szSendBuffer(nBuffSize) {}

GameServerConnector::~GameServerConnector() = default;

void GameServerConnector::AttachPolicy(int max) {
    if (max > 0) {
        reconPolicy.SetConnector(
            this, GetTryReconnect, [this] { DealReconnectFail(); }, max);
    } else {
        reconPolicy.SetConnector(nullptr, nullptr, nullptr, max);
    }
}

bool GameServerConnector::Init(std::shared_ptr<ConnectorParam> param) {
    // Needed on every Init because Disconnect detaches the policy. All policy work precedes
    // CreateConnector, since a connect that fails at once may arm the policy, and clearing it
    // afterwards would undo that.
    AttachPolicy(kMaxReconnectTries);
    // A connect Lua asks for begins a fresh schedule.
    reconPolicy.Reset();
    reconPolicy.ForgetAttempts();
    return CreateConnector(std::move(param));
}

void GameServerConnector::PushSendMsg(Packet packet) {
    m_queues.Push(std::move(packet));
}

GameServerConnector::SendResult GameServerConnector::TrySend(const Packet& packet) {
    if (!bConnected || !mConnector || !packet) {
        return SendResult::NotNow;
    }
    // The number is used up whatever the outcome: a packet refused as 5 is stamped 6 on its next
    // try, if nothing else was sent between.
    packet->Head.mSvrPkgSeq = curCltPkgSeq;
    ++curCltPkgSeq;
    int used = 0;
    if (packet->pack(szSendBuffer, nBuffSize, used) != 0) {
        DebugHelper::LogError("pack lobby msg fail msgid={0}", packet->Head.mCmdId);
        return SendResult::Refused;
    }
    // The write can raise an error event that destroys this object, so no member is read after it.
    // A socket error also gives NotNow.
    return mConnector->WriteData(szSendBuffer, used) ? SendResult::Sent : SendResult::NotNow;
}

bool GameServerConnector::SendPackage(const Packet& packet) {
    return TrySend(packet) == SendResult::Sent;
}

void GameServerConnector::HandleSending() {
    if (!bConnected) {
        reconPolicy.UpdatePolicy(false);
        return;
    }
    const std::weak_ptr<char> alive = LifeToken();
    while (bConnected) {
        // Holding a shared pointer keeps the packet alive if a handler clears the queue during the
        // send.
        const Packet packet = m_queues.Front();
        if (!packet) {
            return;
        }
        // Taken before the send, so that a queue changed by a handler is noticed and DropFront or
        // SentFront cannot remove the wrong packet.
        const std::uint64_t changes = m_queues.Changes();
        const SendResult result = TrySend(packet);
        if (alive.expired() || changes != m_queues.Changes() || m_queues.Front() != packet) {
            return; // a connection handler destroyed this object or rebuilt the queue
        }
        if (result == SendResult::NotNow) {
            return;
        }
        if (result == SendResult::Refused) {
            // Packing fails the same way every time: retrying would only burn sequence numbers.
            m_queues.DropFront();
            DebugHelper::LogError("GameServerConnector: the packet of command {0} cannot be packed and was dropped",
                                  packet->Head.mCmdId);
        } else {
            m_queues.SentFront();
        }
    }
}

GameServerConnector::PacketList* GameServerConnector::RecvPackage(std::size_t limit) {
    if (!bConnected || !mConnector) {
        return nullptr;
    }
    const std::weak_ptr<char> alive = LifeToken();
    const bool read = mConnector->ReadData(mRecvPkgList, limit);
    if (alive.expired() || !read) {
        return nullptr;
    }
    // The list can be empty: if the only packet read was dropped, the stream is consumed and the
    // read still succeeds.
    return &mRecvPkgList;
}

GameServerConnector::Packet GameServerConnector::TakeRecvPackage() {
    if (m_recvFront >= mRecvPkgList.size()) {
        mRecvPkgList.clear();
        m_recvFront = 0;
        return nullptr;
    }
    // Taken slots stay in the list as null and only the index moves, so nothing shifts. With three
    // packets the index goes 1, 2, 3, and at 3 the list is cleared, including for a holder of
    // RecvPackage's pointer.
    Packet packet = std::move(mRecvPkgList[m_recvFront]);
    ++m_recvFront;
    if (m_recvFront == mRecvPkgList.size()) {
        mRecvPkgList.clear();
        m_recvFront = 0;
    }
    if (packet && packet->Head.mCmdId == kReconnectCmdAck) {
        SendConfirmMsg();
    }
    return packet;
}

bool GameServerConnector::ShouldHandOver(const NetPkg& packet) {
    if (!m_queues.IsRepeat(packet)) {
        return true;
    }
    std::string note;
    if (m_repeatLog.Allow(engine::Time::realtimeSinceStartupAsDouble(), note)) {
        DebugHelper::Log("GameServerConnector: an answer of command {0} to sequence {1} was dropped: its message was "
                         "confirmed already{2}",
                         packet.Head.mCmdId, packet.Head.mSvrPkgSeq, note);
    }
    return false;
}

void GameServerConnector::PostRecvPackage(const NetPkg& packet) {
    if (m_queues.Confirm(packet)) {
        reconPolicy.Confirmed();
    }
}

void GameServerConnector::SendConfirmMsg() {
    m_queues.ResendAll();
}

bool GameServerConnector::HasCmdIdAtConfirmQueue(int cmdId) const {
    return m_queues.HasCmdIdWaiting(static_cast<std::uint16_t>(cmdId));
}

bool GameServerConnector::CanSendPing() const noexcept {
    // The counter starts at 1 and moves to 2 with the first send attempt, so a ping is never the
    // first packet after a restart of the sequence.
    return bConnected && m_queues.SendCount() == 0 && curCltPkgSeq > 1;
}

bool GameServerConnector::SilentWithSendsOutstanding(double seconds) const {
    if (!bConnected || !mConnector || PendingRecvCount() > 0 || mConnector->HasWholePacket()) {
        return false;
    }
    const bool outstanding =
        m_queues.SendCount() > 0 || mConnector->PendingOutput() > 0 || m_queues.WaitingOnThisConnection() > 0;
    const double heard = mConnector->LastReceiveTime();
    // Now comes from the clock that stamped the last receive. Silence counts from the last bytes,
    // not from the send: heard at 100, now 106 and seconds 5 gives true. A negative stamp means
    // nothing to measure yet.
    return outstanding && heard >= 0.0 && mConnector->socketConn().Environment().Now() - heard >= seconds;
}

void GameServerConnector::ResetSending(bool resetSeq) {
    m_queues.Clear();
    if (resetSeq) {
        RestartSequence();
    }
}

void GameServerConnector::RestartSequence() {
    // The numbers of the connection stay matched until the next one is up: packets cut from it
    // and not handed over yet still confirm what they answer.
    curCltPkgSeq = 1;
}

// Leaves the connector and the received packets untouched.
void GameServerConnector::CleanUp() {
    m_queues.Clear();
    reconPolicy.Reset();
    RestartSequence();
}

void GameServerConnector::Disconnect() {
    const std::weak_ptr<char> alive = LifeToken();
    // The queues are not cleared, so their packets remain for a later Init.
    DestroyConnector();
    if (alive.expired()) {
        return;
    }
    reconPolicy.Reset();
    AttachPolicy(0);
}

void GameServerConnector::CustomUpdate() {
    if (mConnector) {
        mConnector->CustomUpdate();
    }
}

void GameServerConnector::Resume() {
    if (mConnector) {
        mConnector->Resume();
    }
}

void GameServerConnector::DealConnectSucc(enDealConnectStatus status) {
    DebugHelper::Log("Lobby connect success");
    // The queues and the policy are brought up to date before the event goes out, because its
    // listeners may send at once or destroy this object.
    m_queues.NewConnection();
    // The attempts stay counted until this connection confirms a message.
    reconPolicy.Connected();
    GameBaseConnector::DealConnectSucc(status);
}

void GameServerConnector::DealConnectFail() {
    if (PlayerLoggedIn()) {
        // Armed before the dispatch, so a listener can still call StopReconnect, and no member is
        // needed afterwards.
        reconPolicy.Arm();
    }
    GameBaseConnector::DealConnectFail();
}

void GameServerConnector::DealConnectError() {
    if (mConnector && mConnector->ClosedByPeer()) {
        // The server closed in order: the disconnect path, (false, false), at once; the policy
        // is armed as for a failure, only for a logged-in player.
        const bool loggedIn = PlayerLoggedIn();
        // The login state was read above because listeners of the disconnect may change it, and
        // the token is needed because they may destroy this object.
        const std::weak_ptr<char> alive = LifeToken();
        DisconnectConnector();
        if (loggedIn && !alive.expired()) {
            reconPolicy.Arm();
        }
        return;
    }
    if (PlayerLoggedIn()) {
        reconPolicy.Arm();
    }
    GameBaseConnector::DealConnectError();
}

void GameServerConnector::DealConnectClose() {
    GameBaseConnector::DealConnectClose();
}

void GameServerConnector::OnDestroyConnector() {
    mRecvPkgList.clear();
    m_recvFront = 0;
}

} // namespace rpg
