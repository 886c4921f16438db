/*
 * Creates, replaces and drops one Connector and reports its outcome to the rest of the program as
 * a core event. CreateConnector subscribes before it connects; each connector event then sets
 * bConnected and calls a virtual Deal method, which a derived class can extend. Handlers may
 * destroy this object or swap the connector, so methods hold a weak life token and test it before
 * touching members again.
 */
#include "network/GameBaseConnector.h"

#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "foundation/StartUpValues.h"

namespace rpg {

namespace {
// connectTimeout has a constant initializer, so it already holds 10 when this object is built,
// whatever the order of dynamic initialization.
const internal::StartUpValues kStartUp{GameBaseConnector::connectTimeout};
} // namespace

void GameBaseConnector::ResetStatics() {
    kStartUp.Restore();
}

namespace {

void ReportConnectResult(bool connected, bool isError) {
    EventMgr::DispatchEvent(CoreEvent<bool, bool>(ECoreEventType::EID_GameServer_ConnectSuccess, connected, isError));
}

} // namespace

// The events are cleared first so that nothing the connector does while dying can call into this
// half-destroyed object. OnDestroyConnector is not called here.
GameBaseConnector::~GameBaseConnector() {
    if (mConnector) {
        Connector& connector = *mConnector;
        connector.ConnectEvent = connector.ReconnectEvent = connector.DisconnectEvent = nullptr;
        connector.ErrorEvent = connector.ConnectFailedEvent = connector.TimeoutEvent = nullptr;
        mConnector.reset();
    }
}

template <typename Handling>
Connector::Event GameBaseConnector::FromConnector(Connector& connector, Handling handling) {
    return [this, alive = std::weak_ptr<char>(m_life), source = &connector, handling] {
        // The life test must come first, since reading mConnector needs a living object. source is
        // only compared, never dereferenced.
        if (alive.expired() || mConnector.get() != source) {
            return;
        }
        handling();
    };
}

void GameBaseConnector::Subscribe(Connector& connector) {
    connector.ConnectEvent = FromConnector(connector, [this] {
        // The flag is set before the Deal call, which may destroy this object and whose listeners
        // may read Connected.
        bConnected = true;
        DealConnectSucc(enDealConnectStatus::Deal_Connect_Success);
    });
    connector.ReconnectEvent = FromConnector(connector, [this] {
        bConnected = true;
        DealConnectSucc(enDealConnectStatus::Deal_Reconect_Success);
    });
    connector.DisconnectEvent = FromConnector(connector, [this] {
        bConnected = false;
        DealConnectClose();
    });
    connector.ErrorEvent = FromConnector(connector, [this] {
        bConnected = false;
        DealConnectError();
    });
    connector.TimeoutEvent = FromConnector(connector, [this] {
        bConnected = false;
        DealConnectFail();
    });
    connector.ConnectFailedEvent = FromConnector(connector, [this] {
        bConnected = false;
        DealConnectFail();
    });
}

bool GameBaseConnector::CreateConnector(std::shared_ptr<ConnectorParam> param) {
    const std::weak_ptr<char> alive = m_life;
    DestroyConnector();
    if (alive.expired()) {
        return false;
    }
    // Tested after the destroy, so a null param still drops the old connector but leaves
    // mInitParam as it was.
    if (!param) {
        return false;
    }
    mInitParam = std::move(param);
    bConnected = false;
    mConnector = std::make_unique<Connector>(mInitParam->ip, mInitParam->port);
    Connector* made = mConnector.get();
    Subscribe(*made);
    // A refused resolution disconnects at once, and that notice may replace this connector.
    const bool begun = made->Connect(connectTimeout);
    // The order of the tests matters: mConnector may be read only once the token shows that this
    // object still exists.
    return begun && !alive.expired() && mConnector.get() == made;
}

void GameBaseConnector::DestroyConnector() {
    const std::weak_ptr<char> alive = m_life;
    if (mConnector) {
        // Moved out first: the disconnect below may call back into this object.
        std::unique_ptr<Connector> dying = std::move(mConnector);
        dying->ConnectEvent = dying->ReconnectEvent = dying->DisconnectEvent = nullptr;
        dying->ErrorEvent = dying->ConnectFailedEvent = dying->TimeoutEvent = nullptr;
        dying->Disconnect();
        dying.reset();
        bConnected = false;
        DebugHelper::Log("DestroyConnector");
    }
    if (!alive.expired()) {
        OnDestroyConnector();
    }
}

void GameBaseConnector::RestartConnector() {
    DebugHelper::Log("Connector Restart");
    // With no param stored yet, this only destroys the connector, and CreateConnector returns
    // false.
    const std::shared_ptr<ConnectorParam> param = mInitParam;
    CreateConnector(param);
}

void GameBaseConnector::DisconnectConnector() {
    const std::weak_ptr<char> alive = m_life;
    if (mConnector) {
        // Unlike DestroyConnector, this keeps the connector and its events attached, so the notice
        // still arrives.
        mConnector->Disconnect();
    }
    if (!alive.expired()) {
        bConnected = false;
    }
}

void GameBaseConnector::DealConnectSucc(enDealConnectStatus) {
    ReportConnectResult(true, false);
}

void GameBaseConnector::DealConnectFail() {
    ReportConnectResult(false, false);
}

void GameBaseConnector::DealConnectError() {
    ReportConnectResult(false, true);
}

void GameBaseConnector::DealConnectClose() {
    ReportConnectResult(false, false);
}

void GameBaseConnector::DealReconnectFail() {
    ReportConnectResult(false, true);
}

} // namespace rpg
