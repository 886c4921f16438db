/*
 * Runs one non-blocking TCP connection from a regular update call and reports its changes to a
 * handler. Connect and Reconnect both lead to BeginConnect, which starts the attempt and returns;
 * CustomUpdate then polls for the outcome, applies the time limit and, once connected, looks for
 * socket errors. Without further CustomUpdate calls an attempt neither completes nor times out. A
 * handler may destroy this object or change the connection from inside a notice, so code that goes
 * on after one checks m_life, the generation or the state first.
 */
#include "network/SocketConn.h"

#include "foundation/DebugHelper.h"
#include "network/IPv6SupportMidleware.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace rpg {

namespace {

std::string ErrnoText(int error) {
    return std::strerror(error);
}

// Tells errors that leave the attempt running from real failures. EINTR belongs here because an
// interrupted connect carries on in the background.
bool StillConnecting(int error) {
    return error == EINPROGRESS || error == EALREADY || error == EWOULDBLOCK || error == EAGAIN || error == EINTR;
}

// The socket address of a numeric address text; false when the text is not one.
bool MakeAddress(AddressFamily family, const std::string& address, int port, sockaddr_storage& out, socklen_t& length) {
    out = {};
    if (family == AddressFamily::InterNetworkV6) {
        auto& v6 = reinterpret_cast<sockaddr_in6&>(out);
        v6.sin6_family = AF_INET6;
        v6.sin6_port = htons(static_cast<std::uint16_t>(port));
        length = sizeof(sockaddr_in6);
        // inet_pton gives 0 for text that is not a numeric address and -1 for an unsupported
        // family, so only 1 counts as success.
        return inet_pton(AF_INET6, address.c_str(), &v6.sin6_addr) == 1;
    }
    auto& v4 = reinterpret_cast<sockaddr_in&>(out);
    v4.sin_family = AF_INET;
    v4.sin_port = htons(static_cast<std::uint16_t>(port));
    length = sizeof(sockaddr_in);
    return inet_pton(AF_INET, address.c_str(), &v4.sin_addr) == 1;
}

} // namespace

SocketConn::SocketConn(std::string name, ISocketHandler* handler, NetEnvironment environment)
    : mName(std::move(name)), m_environment(std::move(environment)), iHandler(handler) {}

SocketConn::~SocketConn() {
    // Only the socket is closed here; going through Disconnect would call the handler from a
    // destructor.
    CloseSocket();
}

// Calls the handler, if there is one, and tells the caller whether it may go on. False means that
// the handler destroyed this object or opened or closed a socket, so the caller must stop.
template <typename Notice> bool SocketConn::Notify(Notice&& notice) {
    const std::weak_ptr<char> alive = m_life;
    const std::uint64_t generation = m_generation;
    if (iHandler != nullptr) {
        notice(*iHandler);
    }
    // The order matters: m_generation is a member and may be read only once the object is known to
    // exist. Both saved values are locals for the same reason.
    return !alive.expired() && m_generation == generation;
}

// The previous state is what lets CustomUpdate tell a reconnect from a first connect, so Connected
// has to follow Connecting or Reconnecting with no state between them.
void SocketConn::SetState(enSocketState state) noexcept {
    mPreSocketState = mSocketState;
    mSocketState = state;
}

void SocketConn::CloseSocket() noexcept {
    if (mSocket < 0) {
        return;
    }
    // An error of the shutdown (a socket that never connected) does not matter: it is closed anyway.
    shutdown(mSocket, SHUT_RDWR);
    close(mSocket);
    mSocket = -1;
    // Makes a Notify that is still running return false when its handler closed the socket.
    ++m_generation;
    m_connectInFlight = false;
}

bool SocketConn::Connect(std::string_view host, int port, float timeout) {
    if (mSocketState != enSocketState::Disconnected) {
        const std::weak_ptr<char> alive = m_life;
        // This sends OnDisconnect, in which the handler may destroy the object; the local weak
        // pointer outlives it and shows that.
        Disconnect(false);
        if (alive.expired()) {
            return false;
        }
    }
    SetState(enSocketState::Connecting);
    m_fConnectTimeout = timeout;
    mConnectedFrameCount = 0;
    return BeginConnect(std::string(host), port, false);
}

bool SocketConn::Reconnect() {
    if (mLastIP.empty()) {
        DebugHelper::LogError("cannot reconnect, last EndPoint is null");
        return false;
    }
    // A connection that is not yet down is only taken down here. The result is false, and a
    // further call is needed to start the attempt.
    if (mSocketState != enSocketState::Disconnected) {
        Disconnect(false);
        return false;
    }
    SetState(enSocketState::Reconnecting);
    mConnectedFrameCount = 0;
    const std::string host = mLastIP;
    return BeginConnect(host, mLastPort, true);
}

// True means that an attempt was started, not that it succeeded: a refusal reported by connect
// itself still returns true. Failures before that point go through Disconnect, so the state ends
// as Disconnected and the handler gets OnDisconnect.
bool SocketConn::BeginConnect(const std::string& host, int port, bool reconnect) {
    std::string address;
    AddressFamily family = AddressFamily::InterNetwork;
    if (!IPv6SupportMidleware::GetValidServerIpInfo(host, address, family, m_environment.Resolver())) {
        DebugHelper::LogError("IPv6SupportMidleware is Fail " + host);
        Disconnect(false);
        return false;
    }
    if (port < 0 || port > 0xFFFF) {
        DebugHelper::LogError("SocketConn.Connect: the port {0} is out of range", port);
        Disconnect(false);
        return false;
    }
    sockaddr_storage target{};
    socklen_t targetLength = 0;
    if (!MakeAddress(family, address, port, target, targetLength)) {
        DebugHelper::LogError("SocketConn.Connect: \"" + address + "\" is not an " +
                              std::string(AddressFamilyName(family)) + " address");
        Disconnect(false);
        return false;
    }
    const int fd = socket(family == AddressFamily::InterNetworkV6 ? AF_INET6 : AF_INET,
                          SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, IPPROTO_TCP);
    if (fd < 0) {
        DebugHelper::LogError("SocketConn.Connect: " + ErrnoText(errno));
        Disconnect(false);
        return false;
    }
    DebugHelper::LogWarning("Begin connect to Socket AddressFamily :" + std::string(AddressFamilyName(family)) +
                            "ServerIp:" + address + ", Port:" + std::to_string(port));
    // Turns off Nagle's algorithm, so small writes are not held back to be joined with later ones.
    const int noDelay = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof(noDelay));
    // Closes a socket left from before, whose descriptor would otherwise be lost. It also clears
    // m_connectInFlight, so it must come before that flag is set below.
    CloseSocket();
    mSocket = fd;
    ++m_generation;
    m_connectHost = reconnect ? address : host;
    m_connectPort = port;
    m_bConnectExcept = false;
    // A negative time lets the first connected update poll at once instead of waiting for
    // POLL_INTERVAL.
    mLastPollTime = -1.0;
    m_fBeginConnectTime = m_environment.Now();
    // Set before connect, because an immediate refusal runs EndConnect, which clears it again.
    m_connectInFlight = true;
    if (connect(fd, reinterpret_cast<const sockaddr*>(&target), targetLength) != 0 && !StillConnecting(errno)) {
        // Refused at once: the same path as a refusal found later.
        EndConnect(errno);
    }
    return true;
}

void SocketConn::PollConnect() {
    pollfd entry{mSocket, POLLOUT, 0};
    // The zero timeout keeps the update from blocking; no event yet means that the attempt is
    // still running.
    if (poll(&entry, 1, 0) <= 0 || entry.revents == 0) {
        return;
    }
    int error = 0;
    socklen_t length = sizeof(error);
    // A failed attempt wakes the poll as well, so SO_ERROR decides: 0 means connected, anything
    // else is the reason for the failure.
    if (getsockopt(mSocket, SOL_SOCKET, SO_ERROR, &error, &length) != 0) {
        error = errno;
    }
    EndConnect(error);
}

void SocketConn::EndConnect(int error) {
    DebugHelper::Log("Connect AsyncCallback!");
    if (error != 0 && StillConnecting(error)) {
        return;
    }
    m_connectInFlight = false;
    if (error == 0) {
        // A reconnect leaves the remembered endpoint alone, so mLastIP keeps the host text given
        // to Connect and is resolved anew for each reconnect.
        if (mSocketState != enSocketState::Reconnecting) {
            mLastIP = m_connectHost;
            mLastPort = m_connectPort;
        }
        // 1 means connected with the handler not yet told; CustomUpdate raises it to 2, so the
        // notice goes out once.
        mConnectedFrameCount = 1;
        SetState(enSocketState::Connected);
    } else {
        DebugHelper::LogError("SocketConn.EndConnect: " + ErrnoText(error));
        // Only a flag, since this can run inside Connect; CustomUpdate does the disconnect and its
        // notice.
        m_bConnectExcept = true;
    }
    // Stops the clock, or CustomUpdate would report a timeout for an attempt that has already
    // ended.
    m_fBeginConnectTime = -1.0;
}

void SocketConn::CustomUpdate() {
    if (m_connectInFlight && mSocket >= 0) {
        PollConnect();
    }
    // Checked after the poll, so a connection completed in this same update wins over the limit.
    // An attempt begun at 10.0 with a timeout of 5 expires once the clock passes 15.0.
    if (m_fBeginConnectTime >= 0.0 && m_environment.Now() - m_fBeginConnectTime > m_fConnectTimeout) {
        Timeout();
        return;
    }
    if (m_bConnectExcept) {
        const std::weak_ptr<char> alive = m_life;
        Disconnect(false);
        if (alive.expired()) {
            return;
        }
    }
    if (mSocketState != enSocketState::Connected) {
        return;
    }
    if (mConnectedFrameCount == 1) {
        mConnectedFrameCount = 2;
        const bool reconnected = mPreSocketState == enSocketState::Reconnecting;
        if (!Notify([&](ISocketHandler& h) { reconnected ? h.OnReconnect() : h.OnConnect(); })) {
            return;
        }
        // Fail and Resume change the state without touching the socket, so a handler that called
        // one of them is not noticed by the generation check in Notify.
        if (mSocketState != enSocketState::Connected) {
            return;
        }
    }
    if (mLastPollTime < 0.0 || m_environment.Now() - mLastPollTime > POLL_INTERVAL) {
        PollError();
    }
}

void SocketConn::PollError() {
    // At most every POLL_INTERVAL: every read finds a socket error as well, so a poll in every
    // frame would only cost a system call.
    mLastPollTime = m_environment.Now();
    // No events are requested because poll reports POLLERR, POLLHUP and POLLNVAL regardless.
    pollfd entry{mSocket, 0, 0};
    if (poll(&entry, 1, 0) < 0) {
        // A failure of poll itself is passed to the handler and leaves the state as it is.
        const SocketError error{errno, ErrnoText(errno)};
        Notify([&](ISocketHandler& h) { h.OnException(error); });
        return;
    }
    if ((entry.revents & (POLLERR | POLLHUP | POLLNVAL)) == 0) {
        return;
    }
    SetState(enSocketState::ConnectedError);
    Notify([](ISocketHandler& h) { h.OnError(); });
}

void SocketConn::Timeout() {
    // Cleared before the notice, so later updates do not report the same timeout again.
    m_fBeginConnectTime = -1.0;
    SetState(enSocketState::ConnectedTimeout);
    Notify([](ISocketHandler& h) { h.OnTimeout(); });
}

void SocketConn::Disconnect(bool ignoreEvent) {
    DebugHelper::Log("Disconnect");
    if (mSocket >= 0) {
        SetState(enSocketState::Disconnecting);
        CloseSocket();
    }
    SetState(enSocketState::Disconnected);
    m_fBeginConnectTime = -1.0;
    mConnectedFrameCount = 0;
    m_bConnectExcept = false;
    m_connectInFlight = false;
    // The notice comes last, when all fields are reset: a handler may call Connect from
    // OnDisconnect, and any reset after it would damage the new attempt.
    if (!ignoreEvent) {
        Notify([](ISocketHandler& h) { h.OnDisconnect(); });
    }
}

void SocketConn::Resume() {
    SetState(enSocketState::ConnectedError);
    Notify([](ISocketHandler& h) { h.OnError(); });
}

void SocketConn::Fail(std::string_view message) {
    // The first failure leaves Connected, so further ones before the next connection are not
    // reported again. Resume has no such check and reports an error in any state.
    if (mSocketState != enSocketState::Connected) {
        return;
    }
    DebugHelper::LogWarning("SocketConn " + mName + ": " + std::string(message));
    SetState(enSocketState::ConnectedError);
    Notify([](ISocketHandler& h) { h.OnError(); });
}

} // namespace rpg
