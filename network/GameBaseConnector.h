// The life cycle of the game server's Connector and the mapping of its events onto core event 35
// (connected, is error).
//
// Connector events run on the main thread from inside the connector's frame step; a handler may
// destroy or replace the connector, or this object. Events of a connector that was destroyed or
// replaced never reach this object, and nothing here touches a connector or itself after a
// handler has destroyed it.
#pragma once

#include "network/Connector.h"

#include <memory>
#include <string>

namespace rpg {

// The target of a connection.
class ConnectorParam {
public:
    ConnectorParam(std::string ip_, int port_) : ip(std::move(ip_)), port(port_) {}
    void SetVip(std::string value) { ip = std::move(value); }
    void SetVPort(int value) noexcept { port = value; }

    std::string ip;
    int port = 0;
};

enum class enDealConnectStatus : int {
    Deal_Connect_Success = 0,
    Deal_Reconect_Success = 1,
    Deal_Connect_Fail = 2,
    Deal_Connect_Error = 3,
    Deal_Connect_Close = 4,
};

class GameBaseConnector {
public:
    // Seconds; the connect time-out of every connector made.
    static inline float connectTimeout = 10.0f;
    // The statics back to their start-up values.
    static void ResetStatics();

    GameBaseConnector() = default;
    // Drops the connector without any event.
    virtual ~GameBaseConnector();
    GameBaseConnector(const GameBaseConnector&) = delete;
    GameBaseConnector& operator=(const GameBaseConnector&) = delete;

    // DestroyConnector, then a new connector for the param whose asynchronous connect begins;
    // false for a missing param or when the connect could not begin.
    bool CreateConnector(std::shared_ptr<ConnectorParam> param);
    // Unsubscribes, disconnects (the notice reaches nobody) and drops the connector; then, in
    // every case, OnDestroyConnector.
    void DestroyConnector();
    // A new connector for the stored param.
    void RestartConnector();
    // Disconnects the connector, whose disconnect notice is delivered, and clears Connected.
    void DisconnectConnector();

    [[nodiscard]] const std::shared_ptr<ConnectorParam>& InitParam() const noexcept { return mInitParam; }
    [[nodiscard]] bool Connected() const noexcept { return bConnected; }
    [[nodiscard]] Connector* connector() const noexcept { return mConnector.get(); }
    // Expires when this object is destroyed.
    [[nodiscard]] std::weak_ptr<char> LifeToken() const noexcept { return m_life; }

    // Each dispatches event 35 with its payload: success (true, false), fail and close
    // (false, false), error and reconnect failure (false, true).
    virtual void DealConnectSucc(enDealConnectStatus status);
    virtual void DealConnectFail();
    virtual void DealConnectError();
    virtual void DealConnectClose();
    virtual void DealReconnectFail();

protected:
    virtual void OnDestroyConnector() {}

    std::unique_ptr<Connector> mConnector;
    std::shared_ptr<ConnectorParam> mInitParam;
    bool bConnected = false;

private:
    void Subscribe(Connector& connector);
    // Runs a connector event's handling when the event comes from the current connector.
    template <typename Handling> Connector::Event FromConnector(Connector& connector, Handling handling);

    std::shared_ptr<char> m_life = std::make_shared<char>();
};

} // namespace rpg
