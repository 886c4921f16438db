// A TCP peer on the loopback interface for transport tests: a listener and its accepted
// connections, driven from the test's own thread with bounded waits.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

namespace rpgtest {

class LoopbackPeer {
public:
    explicit LoopbackPeer(int fd) noexcept : m_fd(fd) {}
    ~LoopbackPeer();
    LoopbackPeer(const LoopbackPeer&) = delete;
    LoopbackPeer& operator=(const LoopbackPeer&) = delete;

    [[nodiscard]] int fd() const noexcept { return m_fd; }
    // Sends every byte; false on an error.
    bool Send(std::span<const std::uint8_t> bytes);
    // Up to count bytes, waiting at most timeout for them all.
    [[nodiscard]] std::vector<std::uint8_t> Receive(std::size_t count,
                                                    std::chrono::milliseconds timeout = std::chrono::seconds(5));
    // Whatever has arrived, without waiting.
    [[nodiscard]] std::vector<std::uint8_t> ReceiveAvailable();
    // An orderly close (FIN).
    void Close();
    // An abortive close (RST).
    void Reset();

private:
    int m_fd = -1;
};

class LoopbackListener {
public:
    // A listener on 127.0.0.1 (AF_INET) or ::1 (AF_INET6) at a free port; null when the machine
    // cannot listen there.
    [[nodiscard]] static std::unique_ptr<LoopbackListener> Open(int family, int backlog = 16);
    ~LoopbackListener();
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    [[nodiscard]] int port() const noexcept { return m_port; }
    [[nodiscard]] int fd() const noexcept { return m_fd; }
    // The next connection, or null when none arrives within the timeout.
    [[nodiscard]] std::unique_ptr<LoopbackPeer> Accept(std::chrono::milliseconds timeout = std::chrono::seconds(5));

private:
    LoopbackListener(int fd, int port) noexcept : m_fd(fd), m_port(port) {}
    int m_fd = -1;
    int m_port = 0;
};

// A loopback port that nothing listens on (bound for a moment, then released).
[[nodiscard]] int UnusedLoopbackPort();
// Whether ::1 can be listened on.
[[nodiscard]] bool HasLoopbackIPv6();
// Bytes waiting to be read on a socket.
[[nodiscard]] int BytesWaiting(int fd);

} // namespace rpgtest
