#include "network/GameServerConnector.h"

#include "foundation/DebugHelper.h"
#include "network/NetworkMgr.h"

#include <algorithm>

namespace rpg {

namespace {

bool PlayerLoggedIn() {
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
    AttachPolicy(kMaxReconnectTries);
    return CreateConnector(std::move(param));
}

void GameServerConnector::PushSendMsg(Packet packet) {
    if (packet) {
        mSendQueue.push_back(std::move(packet));
    }
}

GameServerConnector::SendResult GameServerConnector::TrySend(const Packet& packet) {
    if (!bConnected || !mConnector || !packet) {
        return SendResult::NotNow;
    }
    packet->Head.mSvrPkgSeq = curCltPkgSeq;
    ++curCltPkgSeq;
    int used = 0;
    if (packet->pack(szSendBuffer, nBuffSize, used) != 0) {
        DebugHelper::LogError("pack lobby msg fail msgid={0}", packet->Head.mCmdId);
        return SendResult::Refused;
    }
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
    std::size_t i = 0;
    while (i < mSendQueue.size() && bConnected) {
        const Packet packet = mSendQueue[i];
        const std::uint64_t changes = m_sendQueueChanges;
        const SendResult result = TrySend(packet);
        if (alive.expired() || changes != m_sendQueueChanges) {
            return; // a connection handler destroyed this object or rebuilt the queue
        }
        if (result == SendResult::NotNow) {
            ++i;
            continue;
        }
        mSendQueue.erase(mSendQueue.begin() + static_cast<std::ptrdiff_t>(i));
        if (result == SendResult::Refused) {
            // Packing fails the same way every time: retrying would only burn sequence numbers.
            DebugHelper::LogError("GameServerConnector: the packet of command {0} cannot be packed and was dropped",
                                  packet->Head.mCmdId);
        } else if (packet->Head.mCmdId != kPingCmdId && packet->bConfirm) {
            mConfirmQueue.push_back(packet);
        }
    }
}

GameServerConnector::PacketList* GameServerConnector::RecvPackage() {
    if (!bConnected || !mConnector) {
        return nullptr;
    }
    const std::weak_ptr<char> alive = LifeToken();
    const bool read = mConnector->ReadData(mRecvPkgList);
    if (alive.expired() || !read) {
        return nullptr;
    }
    return &mRecvPkgList;
}

GameServerConnector::Packet GameServerConnector::TakeRecvPackage() {
    if (m_recvFront >= mRecvPkgList.size()) {
        mRecvPkgList.clear();
        m_recvFront = 0;
        return nullptr;
    }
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

void GameServerConnector::PostRecvPackage(const NetPkg& packet) {
    if (packet.Head.mCmdId == kPingCmdAck) {
        return;
    }
    for (std::size_t i = mConfirmQueue.size(); i-- > 0;) {
        if (mConfirmQueue[i]->Head.mSvrPkgSeq == packet.Head.mSvrPkgSeq) {
            mConfirmQueue.erase(mConfirmQueue.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
    }
}

void GameServerConnector::SendConfirmMsg() {
    if (mConfirmQueue.empty()) {
        return;
    }
    mSendQueue.insert(mSendQueue.begin(), mConfirmQueue.begin(), mConfirmQueue.end());
    mConfirmQueue.clear();
    ++m_sendQueueChanges;
}

bool GameServerConnector::HasCmdIdAtConfirmQueue(int cmdId) const {
    const auto cmd = static_cast<std::uint16_t>(cmdId);
    return std::any_of(mConfirmQueue.begin(), mConfirmQueue.end(),
                       [cmd](const Packet& packet) { return packet->Head.mCmdId == cmd; });
}

bool GameServerConnector::CanSendPing() const noexcept {
    return bConnected && mSendQueue.empty() && curCltPkgSeq > 1;
}

void GameServerConnector::ResetSending(bool resetSeq) {
    mSendQueue.clear();
    mConfirmQueue.clear();
    ++m_sendQueueChanges;
    if (resetSeq) {
        curCltPkgSeq = 1;
    }
}

void GameServerConnector::CleanUp() {
    mSendQueue.clear();
    mConfirmQueue.clear();
    ++m_sendQueueChanges;
    reconPolicy.Reset();
    curCltPkgSeq = 1;
}

void GameServerConnector::Disconnect() {
    const std::weak_ptr<char> alive = LifeToken();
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
    reconPolicy.Reset();
    GameBaseConnector::DealConnectSucc(status);
}

void GameServerConnector::DealConnectFail() {
    if (PlayerLoggedIn()) {
        reconPolicy.Arm();
    }
    GameBaseConnector::DealConnectFail();
}

void GameServerConnector::DealConnectError() {
    if (mConnector && mConnector->ClosedByPeer()) {
        // The server closed in order: the disconnect path, (false, false), at once; the policy
        // is armed as for a failure, only for a logged-in player.
        const bool loggedIn = PlayerLoggedIn();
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
