/*
 * Drives the game-server connection from a regular Update and links it to Lua. Outgoing bodies are
 * checked, encrypted if asked and queued on the connector; Update then lets the connector work,
 * sends a heartbeat when due, has the connector handle its sending, hands received packets to the
 * Lua receive function and lastly looks for a dead connection. Init adds a listener for connection
 * results, which resets the heartbeat count and reports to Lua; UnInit removes it. Handlers may
 * disconnect or destroy the manager in the middle of this, hence the local shared_ptr copies and
 * the repeated looks at m_gameSrv.
 */
#include "network/NetworkMgr.h"

#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/NumericUtil.h"
#include "foundation/StringUtil.h"
#include "network/NetEnvironment.h"
#include "network/SecurityLayer.h"

#include <cmath>
#include <exception>
#include <optional>
#include <stdexcept>

namespace rpg {

namespace {

double Now() {
    return NetEnvironment::Default().Now();
}

// The heartbeat delay in whole milliseconds, ties to even; 9999 when it cannot be had.
int HeartDelay(double seconds) {
    // 0.0625 s is 62.5 ms and becomes 62 under the default rounding mode. The range test has to
    // precede the cast, because converting a double that doesn't fit an int is undefined.
    const double ms = std::nearbyint(seconds * 1000.0);
    if (!std::isfinite(ms) || ms < -2147483648.0 || ms > 2147483647.0) {
        return NetworkMgr::kNoHeartDelay;
    }
    return static_cast<int>(ms);
}

// A Lua function that raised; its error was logged with the traceback by the call.
class LuaHandlerFailed : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

} // namespace

NetworkMgr::NetworkMgr() : m_gameSrv(std::make_shared<GameServerConnector>()) {}

NetworkMgr::~NetworkMgr() {
    UnInit();
}

std::shared_ptr<NetworkMgr> NetworkMgr::Self() {
    // Empty when no shared_ptr owns the manager, which includes the time its destructor runs.
    return weak_from_this().lock();
}

void NetworkMgr::Init() {
    bOnlineMode = true;
    // A repeated Init turns online mode on again but must not add a second listener, or each
    // result would be reported twice.
    if (m_listening) {
        return;
    }
    // Bound to this object's life, so a dispatch that outlives it skips it.
    m_connectListener = ConnectListener([this, alive = std::weak_ptr<char>(m_life)](const CoreEvent<bool, bool>& e) {
        if (!alive.expired()) {
            OnConnectRet(e);
        }
    });
    m_listening = EventMgr::AddEventListener(ECoreEventType::EID_GameServer_ConnectSuccess, m_connectListener);
}

void NetworkMgr::UnInit() {
    if (m_listening) {
        EventMgr::RemoveEventListener(ECoreEventType::EID_GameServer_ConnectSuccess, m_connectListener);
        m_listening = false;
    }
}

std::string NetworkMgr::GetIp(const std::string& host) {
    if (StringUtil::isIpString(host)) {
        return host;
    }
    IAddressResolver& resolver = NetEnvironment::Default().Resolver();
    // Only a failed lookup is tried again. An answer that succeeds without addresses ends the loop
    // at once with an empty string.
    for (int i = 0; i < kNameLookups; ++i) {
        const ResolveResult answer = resolver.Resolve(host, AddressFamily::Unspecified);
        if (!answer.ok()) {
            DebugHelper::LogError("GetHostEntry Failed");
            continue;
        }
        return answer.addresses.empty() ? std::string() : answer.addresses.front();
    }
    return {};
}

bool NetworkMgr::ConnectServer(const std::string& host, int port) {
    const std::string address = GetIp(host);
    if (address.empty()) {
        DebugHelper::LogError(host + " 没有配置IP");
        return false;
    }
    // Set only once an address is known, so a host that can't be resolved leaves the mode as it
    // was.
    bOnlineMode = true;
    const std::shared_ptr<GameServerConnector> server = m_gameSrv;
    if (!server) {
        DebugHelper::LogError("NetworkMgr.ConnectServer: there is no game-server connector");
        return false;
    }
    return server->Init(std::make_shared<ConnectorParam>(address, port));
}

void NetworkMgr::ResetSending() {
    if (m_gameSrv) {
        m_gameSrv->ResetSending(true);
    }
    mHeartAckWaitNum = 0;
}

bool NetworkMgr::GetConnectStatus() const {
    return m_gameSrv && m_gameSrv->Connected();
}

void NetworkMgr::Disconnect() {
    const std::shared_ptr<GameServerConnector> server = m_gameSrv;
    // A result handler that disconnects again would otherwise report without end.
    if (!server || m_disconnecting) {
        return;
    }
    m_disconnecting = true;
    // Handling the failure can run handlers that destroy this manager. The weak pointer to m_life
    // shows that afterwards, and m_disconnecting is then left untouched because the member no
    // longer exists.
    const std::weak_ptr<char> alive = m_life;
    server->DisconnectConnector();
    server->DealConnectFail();
    if (!alive.expired()) {
        m_disconnecting = false;
    }
}

void NetworkMgr::CloseGameServerConnect() {
    const std::shared_ptr<GameServerConnector> server = m_gameSrv;
    if (server) {
        // Closes without DealConnectFail, unlike Disconnect, and clears the login state itself.
        server->CleanUp();
        server->Disconnect();
    }
    mIsLogin = false;
    mHeartAckWaitNum = 0;
}

void NetworkMgr::SetAesKey(const std::string& text) {
    SecurityLayer::Instance().SetAesKey(text);
}

// The common path of the three send methods; what is the caller's name for the log. True means the
// packet was queued, not that it was sent.
bool NetworkMgr::Queue(std::span<const std::uint8_t> body, int cmdId, int encryptFlag, bool confirm, const char* what) {
    if (!bOnlineMode || !m_gameSrv) {
        return false;
    }
    if (cmdId < 0 || cmdId > 0xFFFF) {
        DebugHelper::LogError("NetworkMgr.{0}: the command id {1} is outside 0 to 65535; nothing was sent", what,
                              cmdId);
        return false;
    }
    std::optional<Bytes> cipher;
    if (encryptFlag == c_RSA_Encrypt) {
        cipher = SecurityLayer::Instance().RSAEncrypt(body);
    } else if (encryptFlag == c_AES_Encrypt) {
        cipher = SecurityLayer::Instance().AESEncrypt(body);
    }
    // A failed encryption drops the message; it never falls back to sending the plain bytes.
    if (encryptFlag != 0 && !cipher) {
        return false;
    }
    // A view into cipher or the caller's body, so cipher must stay alive until CreateNetReqPkg has
    // copied the bytes. The limit below applies to this form, since encrypted bytes can be longer
    // than the plain ones.
    const std::span<const std::uint8_t> wire = cipher ? std::span<const std::uint8_t>(*cipher) : body;
    if (wire.size() > static_cast<std::size_t>(NetPkgHead::MaxBodyLength)) {
        DebugHelper::LogError("NetworkMgr.{0}: a body of {1} bytes (as sent) is longer than 65535; nothing was sent",
                              what, wire.size());
        return false;
    }
    auto packet = NetPkg::CreateNetReqPkg(static_cast<std::uint16_t>(cmdId), wire);
    packet->Head.mEncryptFlag = static_cast<std::uint16_t>(encryptFlag);
    packet->bConfirm = confirm;
    m_gameSrv->PushSendMsg(std::move(packet));
    return true;
}

// The unnamed flag is accepted and ignored, here and in the two encrypting variants.
bool NetworkMgr::SendMsg(std::span<const std::uint8_t> body, int cmdId, bool, bool confirm) {
    return Queue(body, cmdId, 0, confirm, "SendMsg");
}

bool NetworkMgr::SendMsgWithRSA(std::span<const std::uint8_t> body, int cmdId, bool, bool confirm) {
    return Queue(body, cmdId, c_RSA_Encrypt, confirm, "SendMsgWithRSA");
}

bool NetworkMgr::SendMsgWithAES(std::span<const std::uint8_t> body, int cmdId, bool, bool confirm) {
    return Queue(body, cmdId, c_AES_Encrypt, confirm, "SendMsgWithAES");
}

void NetworkMgr::SendHeartbeat() {
    const std::shared_ptr<GameServerConnector> server = m_gameSrv;
    if (!server || !server->CanSendPing()) {
        return;
    }
    const double now = Now();
    if (now - mLastHeartTime < kHeartbeatInterval) {
        return;
    }
    mLastHeartTime = now;
    // The wait is timed from the first unanswered heartbeat, not the latest. If heartbeats went
    // out at 10 s and 20 s and the answer comes at 20.5 s, the delay reads 10500 ms.
    if (mHeartAckWaitNum == 0) {
        mLastHeartTimeWait = now;
    }
    ++mHeartAckWaitNum;
    // Goes straight to the connector, past Queue and its checks, with the encrypt flag left at 0
    // (plain).
    server->SendPackage(NetPkg::CreateNetReqPkg(static_cast<std::uint16_t>(c_pingCmdId), {}));
}

void NetworkMgr::Update() {
    if (!bOnlineMode || !m_gameSrv) {
        return;
    }
    // Handlers may destroy this manager: it lives until the update is over.
    const std::shared_ptr<NetworkMgr> self = Self();
    // m_gameSrv is read afresh for each step, as a handler in the step before may have changed it.
    // An exception skips the remaining steps of this update, but the loss check after the catch
    // still runs.
    try {
        if (const std::shared_ptr<GameServerConnector> server = m_gameSrv) {
            server->CustomUpdate();
        }
        SendHeartbeat();
        if (const std::shared_ptr<GameServerConnector> server = m_gameSrv) {
            server->HandleSending();
        }
        HandleLobbyMsgRecv();
    } catch (const std::exception& e) {
        // A Lua failure already has its traceback in the log, so only the short line below is
        // added for it; other exceptions are logged in full first.
        if (dynamic_cast<const LuaHandlerFailed*>(&e) == nullptr) {
            DebugHelper::LogException(e);
        }
        DebugHelper::LogError(std::string("NetworkMgr Update Error:") + e.what());
    }
    CheckHeartbeatLoss();
}

// Hands over packets already on the connector's list. False means m_gameSrv was changed by a
// handler and the caller must stop using server; true means the list or the budget ran out. The
// budget is shared with the caller, and packets that are skipped count against it too.
bool NetworkMgr::DeliverReceived(const std::shared_ptr<GameServerConnector>& server, std::size_t& budget) {
    while (budget > 0) {
        const GameServerConnector::Packet packet = server->TakeRecvPackage();
        if (!packet) {
            break;
        }
        --budget;
        if (!server->ShouldHandOver(*packet)) {
            continue;
        }
        std::exception_ptr failure;
        try {
            OnProtocolLua(packet->Body.MsgData(), packet->Head.mCmdId);
        } catch (...) {
            failure = std::current_exception();
        }
        // Taken off the list before it was handed over: its confirmation is applied whatever
        // the handler did, and it is never handed over again.
        server->PostRecvPackage(*packet);
        if (failure) {
            std::rethrow_exception(failure);
        }
        if (m_gameSrv != server) {
            return false;
        }
    }
    return true;
}

void NetworkMgr::HandleLobbyMsgRecv() {
    const std::shared_ptr<GameServerConnector> server = m_gameSrv;
    if (!server) {
        return;
    }
    // A flood is handed over a bounded number of packets per update, in order.
    std::size_t budget = kMaxPacketsPerUpdate;
    // Packets left by the last update (or by a handler that raised) go first.
    if (!DeliverReceived(server, budget)) {
        return;
    }
    while (budget > 0) {
        // Fetches more only after the list has been worked off, passing on what is left of the
        // budget. The connector is compared again after the call, before anything is delivered
        // from it.
        const GameServerConnector::PacketList* list = server->RecvPackage(budget);
        if (list == nullptr || list->empty() || m_gameSrv != server) {
            return;
        }
        if (!DeliverReceived(server, budget)) {
            return;
        }
    }
}

void NetworkMgr::OnProtocolLua(std::span<const std::uint8_t> body, std::uint16_t cmdId) {
    // Heartbeat answers end here and don't reach Lua. One answer clears the whole count, however
    // many heartbeats were waiting.
    if (cmdId == c_pingCmdAck) {
        mHeartAckWaitNum = 0;
        mHeartDelayTime = HeartDelay(Now() - mLastHeartTimeWait);
        return;
    }
    // A local copy, so a handler that assigns receiveMessageFunc doesn't replace the function
    // while it is being called.
    const luabind::LuaFunction receive = receiveMessageFunc;
    if (!receive.IsValid()) {
        DebugHelper::LogError("LuaNetHandler InitIng : " + std::to_string(cmdId));
        return;
    }
    const auto result = receive.Call(Self(), Bytes(body.begin(), body.end()), cmdId);
    if (!result.ok()) {
        // Travels through DeliverReceived, which confirms the packet before passing it on, up to
        // the catch in Update. Packets still listed wait for the next update.
        throw LuaHandlerFailed(result.error());
    }
}

void NetworkMgr::CheckHeartbeatLoss() {
    const std::shared_ptr<GameServerConnector> server = m_gameSrv;
    const bool lost = mHeartAckWaitNum >= kHeartbeatLossCount;
    // A server that stops reading refuses the writes, so the queue never empties and no
    // heartbeat goes out: its silence says the same.
    const bool silent = !lost && server && server->SilentWithSendsOutstanding(kSilenceLimit);
    if (!lost && !silent) {
        return;
    }
    // Cleared before reconnecting; otherwise the old count would report the same loss again on the
    // next update.
    mHeartAckWaitNum = 0;
    if (!server) {
        return;
    }
    if (silent) {
        DebugHelper::LogWarning("NetworkMgr: nothing received for {0} s while sends are outstanding: the connection "
                                "is taken as lost",
                                kSilenceLimit);
    }
    server->DisconnectConnector();
    server->StartReconnect();
}

void NetworkMgr::Resume() {
    const std::shared_ptr<GameServerConnector> server = m_gameSrv;
    // Resuming needs a connector object inside the game-server connector; without one there is
    // nothing to resume.
    if (!bOnlineMode || !server || server->connector() == nullptr) {
        return;
    }
    try {
        server->Resume();
    } catch (const std::exception& e) {
        DebugHelper::LogError(std::string("NetworkMgr Update Error:") + e.what());
    }
}

void NetworkMgr::StartReconnect() {
    if (m_gameSrv) {
        m_gameSrv->StartReconnect();
    }
}

bool NetworkMgr::HasCmdIdAtConfirmQueue(int cmdId) const {
    return m_gameSrv && m_gameSrv->HasCmdIdAtConfirmQueue(cmdId);
}

void NetworkMgr::OnConnectRet(const CoreEvent<bool, bool>& e) {
    const bool connected = e.m_Data;
    // Requests of an earlier connection are never answered on the next one.
    mHeartAckWaitNum = 0;
    // A failed or lost connection also ends the login and restarts the packet sequence; a
    // successful one leaves both alone.
    if (!connected) {
        mIsLogin = false;
        if (m_gameSrv) {
            m_gameSrv->RestartSequence();
        }
    }
    // Called last, when the state above is already up to date, so the Lua callback sees the new
    // values. The event's second flag is passed through unread.
    const luabind::LuaFunction report = mLuaGameServerConnectedCb;
    if (report.IsValid()) {
        (void)report.Call(Self(), connected, e.m_Data1);
    }
}

} // namespace rpg
