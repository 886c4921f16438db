/*
 * Gives transport tests the far end of a TCP connection over blocking sockets. A listener binds a
 * port picked by the kernel, and each accepted connection becomes a peer that owns its descriptor.
 * Waits for a connection or for a requested number of bytes go through poll with a time limit. A
 * descriptor of -1 marks a closed peer, so closing or resetting twice, or destroying it
 * afterwards, does nothing more.
 */
#include "tests/network/LoopbackPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace rpgtest {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at 0 because poll takes a negative timeout as waiting forever; a deadline already passed
// must only check once.
int WaitMs(Clock::time_point until) {
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    return left < 0 ? 0 : static_cast<int>(left);
}

} // namespace

LoopbackPeer::~LoopbackPeer() {
    Close();
}

bool LoopbackPeer::Send(std::span<const std::uint8_t> bytes) {
    std::size_t sent = 0;
    while (sent < bytes.size()) {
        // send may take only part of the bytes, so the loop goes on from what was sent.
        // MSG_NOSIGNAL turns a write to a closed connection into an error instead of a SIGPIPE
        // that would end the test program.
        const ssize_t n = send(m_fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        sent += static_cast<std::size_t>(n);
    }
    return true;
}

std::vector<std::uint8_t> LoopbackPeer::Receive(std::size_t count, std::chrono::milliseconds timeout) {
    std::vector<std::uint8_t> bytes;
    // The deadline is set once for the whole call, so data trickling in cannot extend the wait. On
    // a timeout, an error or the other side's close, the caller gets the bytes read so far.
    const auto until = Clock::now() + timeout;
    while (bytes.size() < count) {
        pollfd entry{m_fd, POLLIN, 0};
        if (poll(&entry, 1, WaitMs(until)) <= 0) {
            break;
        }
        std::uint8_t chunk[65536];
        // Never asks for more than is still missing, so later bytes stay in the socket for the
        // next call.
        const std::size_t want = std::min(sizeof(chunk), count - bytes.size());
        const ssize_t n = recv(m_fd, chunk, want, 0);
        if (n <= 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

std::vector<std::uint8_t> LoopbackPeer::ReceiveAvailable() {
    std::vector<std::uint8_t> bytes;
    std::uint8_t chunk[65536];
    for (;;) {
        // MSG_DONTWAIT makes just this call non-blocking. An empty socket, a closed connection and
        // an error all end the loop alike.
        const ssize_t n = recv(m_fd, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (n <= 0) {
            break;
        }
        bytes.insert(bytes.end(), chunk, chunk + n);
    }
    return bytes;
}

void LoopbackPeer::Close() {
    if (m_fd >= 0) {
        close(m_fd);
        m_fd = -1;
    }
}

void LoopbackPeer::Reset() {
    if (m_fd >= 0) {
        // Lingering switched on with a time of 0 makes close drop unsent data and reset the
        // connection.
        const linger abort{1, 0};
        setsockopt(m_fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
        close(m_fd);
        m_fd = -1;
    }
}

std::unique_ptr<LoopbackListener> LoopbackListener::Open(int family, int backlog) {
    const int fd = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return nullptr;
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET6) {
        // Keeps the socket to IPv6 alone, so it does not also take IPv4 connections.
        setsockopt(fd, IPPROTO_IPV6, IPV6_V6ONLY, &on, sizeof(on));
        auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
        v6.sin6_family = AF_INET6;
        v6.sin6_addr = in6addr_loopback;
        length = sizeof(v6);
    } else {
        auto& v4 = reinterpret_cast<sockaddr_in&>(address);
        v4.sin_family = AF_INET;
        v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        length = sizeof(v4);
    }
    // The zeroed address asks for port 0, which lets the kernel choose; getsockname then writes
    // the chosen port back into address.
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, backlog) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(fd);
        return nullptr;
    }
    const int port = family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6&>(address).sin6_port)
                                        : ntohs(reinterpret_cast<sockaddr_in&>(address).sin_port);
    return std::unique_ptr<LoopbackListener>(new LoopbackListener(fd, port));
}

LoopbackListener::~LoopbackListener() {
    if (m_fd >= 0) {
        close(m_fd);
    }
}

std::unique_ptr<LoopbackPeer> LoopbackListener::Accept(std::chrono::milliseconds timeout) {
    pollfd entry{m_fd, POLLIN, 0};
    if (poll(&entry, 1, static_cast<int>(timeout.count())) <= 0) {
        return nullptr;
    }
    const int fd = accept4(m_fd, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) {
        return nullptr;
    }
    const int on = 1;
    // Sends small writes at once instead of holding them to be merged.
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    return std::make_unique<LoopbackPeer>(fd);
}

int UnusedLoopbackPort() {
    // The port is read before the listener is destroyed on return. Nothing reserves it afterwards,
    // and 0 means that no listener could be opened.
    const auto listener = LoopbackListener::Open(AF_INET);
    return listener ? listener->port() : 0;
}

bool HasLoopbackIPv6() {
    return LoopbackListener::Open(AF_INET6) != nullptr;
}

int BytesWaiting(int fd) {
    int count = 0;
    // A failed query also gives 0, so it looks the same as an empty socket.
    if (ioctl(fd, FIONREAD, &count) != 0) {
        return 0;
    }
    return count;
}

} // namespace rpgtest
