// The network client's face towards Lua and the frame loop: connects to the game server, queues
// plain or encrypted bodies, runs the heartbeat, drives the game-server connector and hands every
// received packet to one Lua function and every connection result (event 35) to another.
//
// Lua functions are called as (manager, body as a byte string, command id) and
// (manager, connected, is error). A handler may call anything here, replace gameSrv or destroy
// the manager: the frame update keeps what it walks alive and stops when it was replaced.
// Each received packet is taken off the received list before it is handed over, so a handler
// that raises never sees the same packet again. Time is the network environment's clock (the
// engine's real time by default). Main thread only.
#pragma once

#include "foundation/EventMgr.h"
#include "foundation/Singleton.h"
#include "network/GameServerConnector.h"

#include "platform/lua/LuaFunction.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rpg {

class NetworkMgr : public Singleton<NetworkMgr>, public std::enable_shared_from_this<NetworkMgr> {
public:
    using Bytes = std::vector<std::uint8_t>;

    static constexpr int c_RSA_Encrypt = 1;
    static constexpr int c_AES_Encrypt = 2;
    static constexpr int c_pingCmdId = 1000;
    static constexpr int c_pingCmdAck = 1001;
    static constexpr int c_reconnectCmdAck = 1005;
    static constexpr int kHeartbeatLossCount = 4;
    static constexpr double kHeartbeatInterval = 2.0; // seconds
    static constexpr int kNoHeartDelay = 9999;
    static constexpr int kNameLookups = 3;
    // Nothing received for as long as the heartbeat takes to find a loss (four requests two
    // seconds apart after the last answer), while sends are outstanding: the connection is lost.
    static constexpr double kSilenceLimit = kHeartbeatLossCount * kHeartbeatInterval;
    // Received packets handed to Lua in one update; the rest wait for the next, in order.
    static constexpr std::size_t kMaxPacketsPerUpdate = 256;

    NetworkMgr();
    ~NetworkMgr() override;

    // Online mode on; listens to event 35.
    void Init() override;
    // Stops listening.
    void UnInit() override;

    void SetGameServerConnectedLuaFunc(luabind::LuaFunction func) { mLuaGameServerConnectedCb = std::move(func); }
    // Resolves the host (a dotted IPv4 text is taken as it is; else up to three name lookups)
    // and begins the connect; false, logged, when there is no address or it could not begin.
    bool ConnectServer(const std::string& host, int port);
    void ResetSending();
    [[nodiscard]] bool GetConnectStatus() const;
    // Disconnects: event 35 with (false, false) twice, no reconnect. A call from a handler of
    // those results does nothing.
    void Disconnect();
    // Queues emptied, policy detached, connector destroyed without events, login flag cleared.
    void CloseGameServerConnect();
    void SetAesKey(const std::string& text);

    // Each queues a packet with the confirm flag given, while online mode is on; false (the
    // packet dropped) when offline, without a connector object or when encryption fails; false
    // with a logged error, nothing queued, for a command id outside 0 to 65535 or a body (as
    // sent, encrypted) longer than 65535 bytes.
    bool SendMsg(std::span<const std::uint8_t> body, int cmdId, bool showAlert, bool confirm);
    bool SendMsgWithRSA(std::span<const std::uint8_t> body, int cmdId, bool showAlert, bool confirm);
    bool SendMsgWithAES(std::span<const std::uint8_t> body, int cmdId, bool showAlert, bool confirm);

    // The frame update: socket step, heartbeat, sending, receiving; then the heartbeat-loss check.
    void Update();
    // Hands one packet to Lua; a heartbeat answer is consumed here. A failing Lua function is
    // logged with its traceback and raised as an error.
    void OnProtocolLua(std::span<const std::uint8_t> body, std::uint16_t cmdId);
    // Forces the connection into the error path.
    void Resume();
    void StartReconnect();
    [[nodiscard]] bool HasCmdIdAtConfirmQueue(int cmdId) const;

    // Listener of event 35.
    void OnConnectRet(const CoreEvent<bool, bool>& e);

    // The address text ConnectServer connects to, empty when there is none.
    [[nodiscard]] static std::string GetIp(const std::string& host);

    // Properties.
    [[nodiscard]] const std::shared_ptr<GameServerConnector>& gameSrv() const noexcept { return m_gameSrv; }
    void set_gameSrv(std::shared_ptr<GameServerConnector> value) { m_gameSrv = std::move(value); }
    [[nodiscard]] bool isOnlineMode() const noexcept { return bOnlineMode; }
    void set_isOnlineMode(bool value) noexcept { bOnlineMode = value; }
    [[nodiscard]] int heartDelayTime() const noexcept { return mHeartDelayTime; }
    [[nodiscard]] bool IsLogin() const noexcept { return mIsLogin; }
    void set_IsLogin(bool value) noexcept { mIsLogin = value; }
    [[nodiscard]] int HeartAckWaitNum() const noexcept { return mHeartAckWaitNum; }

    luabind::LuaFunction receiveMessageFunc;
    luabind::LuaFunction openReconnectionWndFunc;
    luabind::LuaFunction luaNoitceFunc;
    int m_GameReconnetCount = 0;

private:
    using ConnectListener = EventMgr::CoreEventDelegate<bool, bool>;

    bool Queue(std::span<const std::uint8_t> body, int cmdId, int encryptFlag, bool confirm, const char* what);
    void SendHeartbeat();
    void HandleLobbyMsgRecv();
    // Hands over the packets of the received list, while budget lasts; false when a handler
    // replaced the connector.
    bool DeliverReceived(const std::shared_ptr<GameServerConnector>& server, std::size_t& budget);
    void CheckHeartbeatLoss();
    [[nodiscard]] std::shared_ptr<NetworkMgr> Self();

    std::shared_ptr<GameServerConnector> m_gameSrv;
    bool bOnlineMode = true;
    double mLastHeartTime = 0.0;
    double mLastHeartTimeWait = 0.0;
    int mHeartAckWaitNum = 0;
    int mHeartDelayTime = kNoHeartDelay;
    bool mIsLogin = false;
    luabind::LuaFunction mLuaGameServerConnectedCb;
    ConnectListener m_connectListener;
    bool m_listening = false;
    bool m_disconnecting = false;
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

} // namespace rpg
