// The network manager as Lua sees it.
//
//     local net = NetworkMgr.Instance
//     net.ReceiveMessageFunc = function(mgr, body, cmd) ... end    -- body: a byte string
//     net:SetGameServerConnectedLuaFunc(function(mgr, connected, isError) ... end)
//     net:ConnectServer("127.0.0.1", 7000)
//     net:SendMsgWithAES(body, 20, false, true)                      -- body, command, alert, confirm
//
// The game-server connector is an opaque handle: Lua may keep it, put it back or set nil.
#include "network/LuaRegistrations.h"
#include "foundation/SingletonLua.h"
#include "network/NetworkMgr.h"
#include "platform/lua/Class.h"

#include <cstdint>
#include <string>
#include <vector>

namespace rpg {

void RegisterNetworkMgrLua(luabind::State& state) {
    using Bytes = std::vector<std::uint8_t>;

    luabind::Class<GameServerConnector>(state, "GameServerConnector");

    luabind::Class<NetworkMgr> cls(state, "NetworkMgr");
    AddSingletonAccessors(cls)
        .Constant("c_RSA_Encrypt", NetworkMgr::c_RSA_Encrypt)
        .Constant("c_AES_Encrypt", NetworkMgr::c_AES_Encrypt)
        .Constant("c_pingCmdId", NetworkMgr::c_pingCmdId)
        .Constant("c_pingCmdAck", NetworkMgr::c_pingCmdAck)
        .Constant("c_reconnectCmdAck", NetworkMgr::c_reconnectCmdAck)
        .Method("SetGameServerConnectedLuaFunc", &NetworkMgr::SetGameServerConnectedLuaFunc)
        .Method("ConnectServer", &NetworkMgr::ConnectServer)
        .Method("ResetSending", &NetworkMgr::ResetSending)
        .Method("GetConnectStatus", &NetworkMgr::GetConnectStatus)
        .Method("Disconnect", &NetworkMgr::Disconnect)
        .Method("CloseGameServerConnect", &NetworkMgr::CloseGameServerConnect)
        .Method("SetAesKey", &NetworkMgr::SetAesKey)
        .Method("SendMsg", [](NetworkMgr& self, const Bytes& body, int cmdId, bool showAlert,
                              bool confirm) { return self.SendMsg(body, cmdId, showAlert, confirm); })
        .Method("SendMsgWithRSA", [](NetworkMgr& self, const Bytes& body, int cmdId, bool showAlert,
                                     bool confirm) { return self.SendMsgWithRSA(body, cmdId, showAlert, confirm); })
        .Method("SendMsgWithAES", [](NetworkMgr& self, const Bytes& body, int cmdId, bool showAlert,
                                     bool confirm) { return self.SendMsgWithAES(body, cmdId, showAlert, confirm); })
        .Method("Update", &NetworkMgr::Update)
        .Method("OnProtocolLua", [](NetworkMgr& self, const Bytes& body,
                                    int cmdId) { self.OnProtocolLua(body, static_cast<std::uint16_t>(cmdId)); })
        .Method("Resume", &NetworkMgr::Resume)
        .Method("StartReconnect", &NetworkMgr::StartReconnect)
        .Method("HasCmdIdAtConfirmQueue", &NetworkMgr::HasCmdIdAtConfirmQueue)
        .Property(
            "gameSrv", [](const NetworkMgr& self) { return self.gameSrv(); },
            [](NetworkMgr& self, std::shared_ptr<GameServerConnector> value) { self.set_gameSrv(std::move(value)); })
        .Field("m_GameReconnetCount", &NetworkMgr::m_GameReconnetCount)
        .Property("isOnlineMode", &NetworkMgr::isOnlineMode, &NetworkMgr::set_isOnlineMode)
        .Property("heartDelayTime", &NetworkMgr::heartDelayTime)
        .Field("ReceiveMessageFunc", &NetworkMgr::receiveMessageFunc)
        .Field("OpenReconnectionWndFunc", &NetworkMgr::openReconnectionWndFunc)
        .Field("LuaNoitceFunc", &NetworkMgr::luaNoitceFunc)
        .Property("IsLogin", &NetworkMgr::IsLogin, &NetworkMgr::set_IsLogin);
}

} // namespace rpg
