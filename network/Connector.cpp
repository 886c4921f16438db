/*
 * Runs one TCP connection: the socket's notices become events, outgoing packets are written whole,
 * and incoming bytes are cut into packets. CustomUpdate lets the socket work and then sends output
 * left over from earlier writes. ReadData feeds mStateObject through received, which keeps an
 * unfinished packet there until later bytes complete it. Connect and Reconnect empty both
 * directions first, so no bytes of one connection reach the next. A handler may destroy the
 * object, so nothing reads a member after an event unless the life token was checked.
 */
#include "network/Connector.h"

#include "foundation/DebugHelper.h"
#include "network/CommError.h"

#include <poll.h>
#include <sys/socket.h>

#include <cerrno>
#include <cstring>

namespace rpg {

namespace {

bool WouldBlock(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

} // namespace

Connector::Connector(std::string ip_, int port_, NetEnvironment environment)
    : ip(std::move(ip_)), port(port_), mSocketConn(std::make_unique<SocketConn>("tcp", this, std::move(environment))) {}

Connector::~Connector() = default;

// Runs a copy because the handler may destroy this connector or clear its events, and with them
// the function still executing. An empty event counts as survived.
bool Connector::Raise(const Event& event) {
    const std::weak_ptr<char> alive = m_life;
    const Event copy = event;
    if (copy) {
        copy();
    }
    return !alive.expired();
}

// The log throttles are left alone, so their rate limit spans reconnects. m_closedByPeer must be
// cleared, or an error on the next connection would pass for an orderly close.
void Connector::ResetStreams() {
    mStateObject.Dispose();
    mHead = NetPkgHead();
    m_output.clear();
    m_outputFront = 0;
    m_closedByPeer = false;
    m_partialLogged = false;
    m_lastReceive = -1.0;
}

bool Connector::Connect() {
    ResetStreams();
    return mSocketConn->Connect(ip, port, m_fConnectTimeout);
}

bool Connector::Connect(float timeout) {
    m_fConnectTimeout = timeout;
    return Connect();
}

bool Connector::Reconnect() {
    ResetStreams();
    return mSocketConn->Reconnect();
}

int Connector::Reconnect(float) {
    return 8;
}

void Connector::Disconnect() {
    mSocketConn->Disconnect(false);
}

void Connector::CustomUpdate() {
    const std::weak_ptr<char> alive = m_life;
    mSocketConn->CustomUpdate();
    // The socket step can raise events; if a handler destroyed this object, FlushOutput would read
    // freed members.
    if (alive.expired()) {
        return;
    }
    FlushOutput();
}

void Connector::Resume() {
    mSocketConn->Resume();
}

bool Connector::SendFailed(int error) {
    DebugHelper::LogError("Socket Send Exception: " + std::string(std::strerror(error)));
    m_connected = false;
    // Comes last because it can lead to a handler that destroys this connector; the callers then
    // return without reading a member.
    mSocketConn->Fail("send failed");
    return false;
}

// Loops until everything is sent or the socket would block, so a short count means "not now", not
// an error. An empty span returns 0 without a system call.
long Connector::SendSome(std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into EPIPE; without it SIGPIPE would
        // by default end the process.
        const ssize_t n = send(mSocketConn->Sock(), bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<std::size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && WouldBlock(errno)) {
            break;
        }
        SendFailed(n < 0 ? errno : EPIPE);
        return -1;
    }
    return static_cast<long>(sent);
}

// True also when there is no connection to send on, so a caller that needs an empty buffer must
// check PendingOutput as well.
bool Connector::FlushOutput() {
    if (PendingOutput() == 0 || mSocketConn->Sock() < 0 || mSocketConn->State() != enSocketState::Connected) {
        return true;
    }
    const long sent = SendSome(std::span<const std::uint8_t>(m_output).subspan(m_outputFront));
    if (sent < 0) {
        return false;
    }
    // Advancing an index avoids moving the remaining bytes. If 600 of 1000 are taken, the front
    // becomes 600 and 400 stay pending; once those go, front equals size and both are reset.
    m_outputFront += static_cast<std::size_t>(sent);
    if (m_outputFront == m_output.size()) {
        m_output.clear();
        m_outputFront = 0;
    }
    return true;
}

bool Connector::WriteData(std::span<const std::uint8_t> bytes) {
    return WriteData(bytes, static_cast<int>(std::min<std::size_t>(bytes.size(), 0x7FFFFFFF)));
}

bool Connector::WriteData(std::span<const std::uint8_t> bytes, int length) {
    if (bytes.data() == nullptr || length < 0 || static_cast<std::size_t>(length) > bytes.size()) {
        return false;
    }
    if (mSocketConn->Sock() < 0 || mSocketConn->State() != enSocketState::Connected) {
        return false;
    }
    // After a failed flush this object may be gone; the short circuit keeps PendingOutput from
    // being read then.
    if (!FlushOutput() || PendingOutput() > 0) {
        return false;
    }
    // The socket does not wait: a send it cannot take at all is the "not writable now" answer,
    // without a poll before every packet.
    const auto whole = bytes.first(static_cast<std::size_t>(length));
    const long sent = whole.empty() ? 0 : SendSome(whole);
    if (sent < 0 || (sent == 0 && !whole.empty())) {
        return false;
    }
    // Once the first part is on the wire the rest must follow, so the write counts as done: of 500
    // bytes with 200 taken, 300 wait here. Returning false would make the caller send the start
    // twice.
    m_output.assign(whole.begin() + sent, whole.end());
    m_outputFront = 0;
    return true;
}

bool Connector::HasWholePacket() const noexcept {
    const std::span<const std::uint8_t> stream = mStateObject.Stream();
    if (stream.size() < static_cast<std::size_t>(NetPkgHead::HeadLength)) {
        return false;
    }
    // The body length is in the first two bytes, high byte first: 0x01 0x2C gives 256 + 44 = 300,
    // so 300 bytes are needed beyond the head.
    const std::size_t body = (static_cast<std::size_t>(stream[0]) << 8) | stream[1];
    return stream.size() >= NetPkgHead::HeadLength + body;
}

bool Connector::ReadData(PacketList& packets, std::size_t limit) {
    const int fd = mSocketConn->Sock();
    if (fd < 0 || mSocketConn->State() != enSocketState::Connected) {
        return false;
    }
    if (HasWholePacket()) {
        // What an earlier receive brought goes first; the socket waits.
        const std::size_t before = packets.size();
        const int result = received({}, 0, packets, limit);
        return result == 0 || packets.size() > before;
    }
    if (mRecvBuffer.empty()) {
        mRecvBuffer.resize(RECV_BUFF_SIZE);
    }
    const ssize_t n = recv(fd, mRecvBuffer.data(), mRecvBuffer.size(), 0);
    if (n > 0) {
        m_lastReceive = mSocketConn->Environment().Now();
        const std::size_t before = packets.size();
        const int result = received(mRecvBuffer, static_cast<int>(n), packets, limit);
        return result == 0 || packets.size() > before;
    }
    if (n == 0) {
        // Set before Fail, because the error handler reads ClosedByPeer to tell an orderly close
        // from a failure.
        m_closedByPeer = true;
        m_connected = false;
        mSocketConn->Fail("the server closed the connection");
        return false;
    }
    if (errno == EINTR || WouldBlock(errno)) {
        return false;
    }
    DebugHelper::LogError("Socket Receive Exception: " + std::string(std::strerror(errno)));
    m_connected = false;
    mSocketConn->Fail("receive failed");
    return false;
}

int Connector::received(std::span<const std::uint8_t> bytes, int count, PacketList& packets, std::size_t limit) {
    if (count < 0 || static_cast<std::size_t>(count) > bytes.size()) {
        DebugHelper::LogError("Connector.received: {0} bytes asked of {1}", count, bytes.size());
        count = 0;
    }
    if (count > 0) {
        mStateObject.Write(bytes.first(static_cast<std::size_t>(count)));
    }
    std::size_t cut = 0;
    while (mStateObject.StreamLength() > 0 && cut < limit) {
        // The head is parsed once per packet; ReceiveBody remembers that across calls while the
        // body arrives in pieces.
        if (!mStateObject.ReceiveBody) {
            if (mStateObject.StreamLength() < NetPkgHead::HeadLength) {
                break;
            }
            int used = 0;
            mHead.unpack(mStateObject.Stream(), NetPkgHead::HeadLength, used);
            mStateObject.BodyLength = mHead.mPkgLen;
            mStateObject.BuffLength = NetPkgHead::HeadLength + mHead.mPkgLen;
            mStateObject.CmdId = mHead.mCmdId;
            mStateObject.ReceiveBody = true;
        }
        if (mStateObject.StreamLength() < mStateObject.BuffLength) {
            break;
        }
        auto packet = NetPkg::CreateNetRevPkg();
        int used = 0;
        std::string why;
        const int result = packet->unpack(mStateObject.Stream(), mStateObject.BuffLength, used, &why);
        // Dropped packets count too, so limit bounds the work of a call, not just the packets
        // appended.
        ++cut;
        if (result == CommError::COMM_NO_ERROR) {
            packets.push_back(std::move(packet));
        } else {
            std::string note;
            if (m_dropLog.Allow(mSocketConn->Environment().Now(), note)) {
                DebugHelper::LogError("Connector: a packet of command {0} (sequence {1}) was dropped: {2}{3}",
                                      mStateObject.CmdId, mHead.mSvrPkgSeq,
                                      why.empty() ? std::string(CommError::getErrorString(result)) : why, note);
            }
        }
        mStateObject.Reset();
        m_partialLogged = false;
    }
    if (mStateObject.StreamLength() == 0) {
        return 0;
    }
    // When the limit ended the loop, the remaining bytes may be whole packets, so nothing is
    // reported as unfinished.
    if (cut < limit && !m_partialLogged) {
        // Once per unfinished packet, not once per piece of it.
        m_partialLogged = true;
        std::string note;
        if (m_partialLog.Allow(mSocketConn->Environment().Now(), note)) {
            DebugHelper::LogWarning(
                "[ TesselRPC.dataReceived ]parsed all data.cmdid:{2} remain length:{0}, BuffLength:{1}{3}",
                mStateObject.StreamLength(), mStateObject.BuffLength, mStateObject.CmdId, note);
        }
    }
    return 1;
}

void Connector::OnConnect() {
    m_connected = true;
    m_lastReceive = mSocketConn->Environment().Now();
    Raise(ConnectEvent);
}

void Connector::OnReconnect() {
    m_connected = true;
    m_lastReceive = mSocketConn->Environment().Now();
    Raise(ReconnectEvent);
}

void Connector::OnDisconnect() {
    m_connected = false;
    // The rest of a half-sent packet would corrupt the stream of another connection.
    m_output.clear();
    m_outputFront = 0;
    Raise(DisconnectEvent);
}

void Connector::OnTimeout() {
    DebugHelper::Log("Connect Timeout");
    Raise(TimeoutEvent);
}

void Connector::OnConnectFailed() {
    m_connected = false;
    Raise(ConnectFailedEvent);
}

void Connector::OnError() {
    m_connected = false;
    Raise(ErrorEvent);
}

void Connector::OnException(const SocketError& error) {
    DebugHelper::LogError(error.message);
    mSocketConn->Disconnect(false);
}

} // namespace rpg
