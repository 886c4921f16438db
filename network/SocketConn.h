// One TCP connection to the game server: a non-blocking connect with a time-out, reconnect to the
// last address, and error polling, reported to one handler.
//
// Everything runs on the caller's (main) thread. The connect is begun without waiting; each
// CustomUpdate polls it without waiting and applies its completion there, so every notice is
// raised from CustomUpdate, Connect, Reconnect, Disconnect or Resume, never from another thread.
// A completion can only come from the live socket: Disconnect closes it, and each socket made
// bumps the generation, which ends any walk that a notice left with a replaced socket.
//
// A notice may destroy this connection (or its owner) or start a new connect: after every notice
// the connection checks that it still lives and still has the same socket before it goes on.
#pragma once

#include "network/NetEnvironment.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace rpg {

enum class enSocketState : int {
    Connecting = 0,
    Reconnecting = 1,
    Connected = 2,
    Disconnecting = 3,
    Disconnected = 4,
    ConnectedTimeout = 5,
    ConnectedError = 6,
};

struct SocketError {
    int code = 0; // errno
    std::string message;
};

class ISocketHandler {
public:
    virtual ~ISocketHandler() = default;
    virtual void OnConnect() = 0;
    virtual void OnReconnect() = 0;
    virtual void OnDisconnect() = 0;
    virtual void OnTimeout() = 0;
    virtual void OnConnectFailed() = 0;
    virtual void OnError() = 0;
    virtual void OnException(const SocketError& error) = 0;
};

class SocketConn {
public:
    static constexpr double POLL_INTERVAL = 0.05;
    static constexpr float kDefaultConnectTimeout = 5.0f;

    explicit SocketConn(std::string name, ISocketHandler* handler = nullptr,
                        NetEnvironment environment = NetEnvironment::Default());
    // Closes the socket without a notice.
    ~SocketConn();
    SocketConn(const SocketConn&) = delete;
    SocketConn& operator=(const SocketConn&) = delete;

    [[nodiscard]] enSocketState State() const noexcept { return mSocketState; }
    [[nodiscard]] enSocketState PreState() const noexcept { return mPreSocketState; }
    // The socket's descriptor, -1 without one.
    [[nodiscard]] int Sock() const noexcept { return mSocket; }
    [[nodiscard]] const std::string& Name() const noexcept { return mName; }
    void RegHandler(ISocketHandler* handler) noexcept { iHandler = handler; }

    // Disconnects first unless Disconnected, then resolves the host and begins the connect. False
    // (after Disconnect) only when the host cannot be resolved or the socket cannot be made;
    // refusals and time-outs arrive later as notices.
    bool Connect(std::string_view host, int port, float timeout);
    // Connects again to the host and port of the last connect that succeeded; false without one,
    // and false after Disconnect when not Disconnected.
    bool Reconnect();
    // Closes the socket (shut down both ways) and, unless ignoreEvent, raises OnDisconnect.
    void Disconnect(bool ignoreEvent);
    // The frame step: connect completion, time-out, connect failure, the connect notice and the
    // error poll.
    void CustomUpdate();
    // ConnectedError with OnError, whatever the state.
    void Resume();
    // The connect time-out: OnTimeout and ConnectedTimeout; the socket stays open and a later
    // completion is still announced.
    void Timeout();
    // A failure that a read or write found (including an orderly close by the peer): when
    // Connected, ConnectedError with OnError; otherwise nothing, so one loss is reported once.
    void Fail(std::string_view message);

    [[nodiscard]] const std::string& LastIP() const noexcept { return mLastIP; }
    [[nodiscard]] int LastPort() const noexcept { return mLastPort; }
    [[nodiscard]] float ConnectTimeout() const noexcept { return m_fConnectTimeout; }
    [[nodiscard]] bool ConnectPending() const noexcept { return m_fBeginConnectTime >= 0.0; }
    [[nodiscard]] int ConnectedFrameCount() const noexcept { return mConnectedFrameCount; }
    [[nodiscard]] std::uint64_t Generation() const noexcept { return m_generation; }
    [[nodiscard]] const NetEnvironment& Environment() const noexcept { return m_environment; }

private:
    bool BeginConnect(const std::string& host, int port, bool reconnect);
    void PollConnect();
    // Applies the completion of the connect (errno, 0 for success).
    void EndConnect(int error);
    void PollError();
    void SetState(enSocketState state) noexcept;
    void CloseSocket() noexcept;
    // Calls a notice; false when it destroyed this connection or replaced its socket.
    template <typename Notice> bool Notify(Notice&& notice);

    std::string mName;
    NetEnvironment m_environment;
    ISocketHandler* iHandler = nullptr;
    int mSocket = -1;
    std::uint64_t m_generation = 0;
    enSocketState mSocketState = enSocketState::Disconnected;
    enSocketState mPreSocketState = enSocketState::Disconnected;
    int mConnectedFrameCount = 0;
    std::string mLastIP;
    int mLastPort = 0;
    // The (host, port) the pending connect stores as the last address when it succeeds.
    std::string m_connectHost;
    int m_connectPort = 0;
    float m_fConnectTimeout = kDefaultConnectTimeout;
    double m_fBeginConnectTime = -1.0;
    bool m_bConnectExcept = false;
    // The socket's connect has not completed yet (it may outlive the time-out).
    bool m_connectInFlight = false;
    double mLastPollTime = -1.0;
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

} // namespace rpg
