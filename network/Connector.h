// The handler of one SocketConn: turns its notices into events, writes whole packets and cuts the
// received bytes into packets.
//
// Events are plain callbacks on the main thread; one may destroy this connector. Sends keep every
// packet whole and in order: what the socket does not take at once waits in an output buffer that
// later frames (and the next write) flush first; while it holds bytes, a new write is refused as
// "not writable now", so a caller retries the packet instead of interleaving it.
#pragma once

#include "network/LogThrottle.h"
#include "network/NetEnvironment.h"
#include "network/NetPkg.h"
#include "network/SocketConn.h"
#include "network/StateObject.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace rpg {

class Connector : public ISocketHandler {
public:
    using Event = std::function<void()>;
    using PacketList = std::vector<std::shared_ptr<NetPkg>>;

    static constexpr int RECV_BUFF_SIZE = 1048576;
    static constexpr std::size_t kNoLimit = static_cast<std::size_t>(-1);

    Connector(std::string ip, int port, NetEnvironment environment = NetEnvironment::Default());
    ~Connector() override;
    Connector(const Connector&) = delete;
    Connector& operator=(const Connector&) = delete;

    // A fresh receive stream and output buffer, then SocketConn::Connect with the stored time-out.
    bool Connect();
    bool Connect(float timeout);
    // SocketConn::Reconnect, also with a fresh receive stream.
    bool Reconnect();
    // Does nothing and returns 8.
    int Reconnect(float timeout);
    void Disconnect();
    // The socket's frame step, then the flush of waiting output.
    void CustomUpdate();
    void Resume();

    // Sends the first length bytes as one whole piece. False when there are no bytes, length is
    // beyond them, there is no socket, the state is not Connected, or the socket does not take
    // bytes at once; a socket error is logged ("Socket Send Exception: ...") and takes the error
    // path.
    bool WriteData(std::span<const std::uint8_t> bytes, int length);
    bool WriteData(std::span<const std::uint8_t> bytes);
    // One receive of up to 1 MiB when the socket is readable, cut into at most limit packets
    // appended to the list; while the stream still holds a whole packet from an earlier receive,
    // that is cut instead and the socket is not read. True when the stream was consumed
    // completely or at least one packet was cut. A read of 0 bytes (the peer closed) or a socket
    // error takes the error path.
    bool ReadData(PacketList& packets, std::size_t limit = kNoLimit);
    // Appends count bytes to the stream and cuts whole packets out of it, in order, at most
    // limit of them; 0 when the stream is consumed, 1 when bytes remain. A packet left
    // unfinished is logged once as a warning (however many pieces it takes); a packet whose body
    // does not decrypt is dropped with one error line. Both lines are held to one a second.
    int received(std::span<const std::uint8_t> bytes, int count, PacketList& packets, std::size_t limit = kNoLimit);
    // Whether the stream holds a whole packet not cut yet.
    [[nodiscard]] bool HasWholePacket() const noexcept;

    [[nodiscard]] bool Connected() const noexcept { return m_connected; }
    void set_Connected(bool value) noexcept { m_connected = value; }
    [[nodiscard]] SocketConn& socketConn() noexcept { return *mSocketConn; }
    [[nodiscard]] const SocketConn& socketConn() const noexcept { return *mSocketConn; }
    [[nodiscard]] const StateObject& stateObject() const noexcept { return mStateObject; }
    // Whether the connection ended with an orderly close by the peer (a read of 0 bytes); cleared
    // by the next connect.
    [[nodiscard]] bool ClosedByPeer() const noexcept { return m_closedByPeer; }
    // The connection's clock when bytes last arrived (or it was announced), -1 before.
    [[nodiscard]] double LastReceiveTime() const noexcept { return m_lastReceive; }
    // Bytes of accepted writes that the socket has not taken yet.
    [[nodiscard]] std::size_t PendingOutput() const noexcept { return m_output.size() - m_outputFront; }

    // ISocketHandler
    void OnConnect() override;
    void OnReconnect() override;
    void OnDisconnect() override;
    void OnTimeout() override;
    void OnConnectFailed() override;
    void OnError() override;
    void OnException(const SocketError& error) override;

    std::string ip;
    int port = 0;
    float m_fConnectTimeout = SocketConn::kDefaultConnectTimeout;

    Event ConnectEvent;
    Event ReconnectEvent;
    Event DisconnectEvent;
    Event ErrorEvent;
    Event ConnectFailedEvent;
    Event TimeoutEvent;

private:
    // Calls an event through a copy; false when it destroyed this connector.
    bool Raise(const Event& event);
    void ResetStreams();
    // Sends waiting output; false when a socket error took the error path.
    bool FlushOutput();
    // Sends as much as the socket takes now; the count sent, or -1 after a socket error.
    long SendSome(std::span<const std::uint8_t> bytes);
    bool SendFailed(int error);

    std::unique_ptr<SocketConn> mSocketConn;
    bool m_connected = false;
    bool m_closedByPeer = false;
    std::vector<std::uint8_t> mRecvBuffer;
    NetPkgHead mHead;
    StateObject mStateObject;
    std::vector<std::uint8_t> m_output;
    std::size_t m_outputFront = 0;
    double m_lastReceive = -1.0;
    // The packet being cut was already reported as unfinished.
    bool m_partialLogged = false;
    LogThrottle m_partialLog;
    LogThrottle m_dropLog;
    std::shared_ptr<char> m_life = std::make_shared<char>();
};

} // namespace rpg
