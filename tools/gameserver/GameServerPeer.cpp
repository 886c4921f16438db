/*
 * Serves game clients on the loopback address from a single thread and can disturb them on
 * request. Run polls the sockets, passes received bytes to the connection's session, moves the
 * session's answers into the output buffer, applies the faults the session reports and sends what
 * is waiting. Fault and DropAfterPackets never touch a connection themselves: they queue a command
 * under m_lock and wake the thread, which carries it out at the start of a pass. A connection
 * marked dead stays in the list until the end of the pass, where its socket is closed.
 */
#include "tools/gameserver/GameServerPeer.h"
#include "tools/loopback/LoopbackListen.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <list>

namespace rpg::tools {

namespace {

using Clock = std::chrono::steady_clock;

// How long a closing connection waits for the client's own close before it is dropped.
constexpr auto kCloseWait = std::chrono::seconds(2);

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

} // namespace

// stallMs counts only for Kind::Fault and packets only for Kind::DropAfter; the other one is
// filled with 0.
struct GameServerPeer::Command {
    enum class Kind { Fault, DropAfter } kind = Kind::Fault;
    PeerFault fault = PeerFault::None;
    std::uint32_t stallMs = 0;
    int packets = 0;
};

// State of one client, used by the Run thread alone. Nothing here closes fd on destruction, so it
// has to be closed before the connection is erased.
struct GameServerPeer::Connection {
    Connection(int fd_, std::shared_ptr<EVP_PKEY> key, PeerLedger* ledger) : fd(fd_), session(std::move(key), ledger) {}

    int fd = -1;
    PeerSession session;
    PeerSession::Bytes out;
    // Bytes of out from here on are still to be sent. The sent part is kept until everything is
    // out, and the next answer then starts the buffer afresh.
    std::size_t outFront = 0;
    bool split = false;
    bool stalled = false;
    bool stallForever = false;
    Clock::time_point stallUntil;
    // Half-closed: the answers are flushed, then FIN, then the client's close is awaited.
    bool closing = false;
    bool finSent = false;
    Clock::time_point closeBy;
    bool dead = false;

    [[nodiscard]] bool HasOutput() const noexcept { return outFront < out.size(); }
};

std::unique_ptr<GameServerPeer> GameServerPeer::Start(Options options, std::string* error) {
    LoopbackListen listen;
    if (!ListenOnLoopback(options.port, listen, error)) {
        return nullptr;
    }
    return std::unique_ptr<GameServerPeer>(
        new GameServerPeer(listen.listener, listen.wake, listen.port, std::move(options)));
}

GameServerPeer::GameServerPeer(int listener, int wake, int port, Options options)
    : m_listener(listener), m_wake(wake), m_port(port), m_options(std::move(options)) {
    m_thread = std::thread([this] { Run(); });
}

GameServerPeer::~GameServerPeer() {
    m_running = false;
    Wake();
    if (m_thread.joinable()) {
        m_thread.join();
    }
    CloseFd(m_listener);
    CloseFd(m_wake);
}

void GameServerPeer::Wake() {
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_wake, &one, sizeof(one));
}

void GameServerPeer::Fault(PeerFault how, std::uint32_t stallMs) {
    {
        std::lock_guard lock(m_lock);
        m_commands.push_back({Command::Kind::Fault, how, stallMs, 0});
    }
    // Outside the locked block, so the woken thread does not run straight into a held m_lock.
    Wake();
}

// Arms a single connection: the first that is neither dead nor closing, or the next one accepted
// if there is none. A later call replaces a request still waiting for a connection, and a count of
// 0 or less arms nothing.
void GameServerPeer::DropAfterPackets(int packets, PeerFault how) {
    {
        std::lock_guard lock(m_lock);
        m_commands.push_back({Command::Kind::DropAfter, how, 0, packets});
    }
    Wake();
}

void GameServerPeer::Run() {
    std::list<Connection> connections;
    int dropAfter = -1;
    PeerFault dropHow = PeerFault::None;

    const auto applyFault = [](Connection& c, const PeerFaultRequest& request) {
        switch (request.fault) {
        case PeerFault::Close:
            c.closing = true;
            c.closeBy = Clock::now() + kCloseWait;
            break;
        case PeerFault::Reset: {
            const linger abort{1, 0};
            setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
            c.dead = true;
            break;
        }
        case PeerFault::Stall:
            c.stalled = true;
            // 0 stalls until another Stall replaces it or the connection ends; 200 lets the main
            // loop resume it once 200 ms have passed.
            c.stallForever = request.stallMs == 0;
            c.stallUntil = Clock::now() + std::chrono::milliseconds(request.stallMs);
            break;
        case PeerFault::SplitOn: c.split = true; break;
        case PeerFault::SplitOff: c.split = false; break;
        case PeerFault::None: break;
        }
    };
    const auto takeSessionOutput = [&](Connection& c) {
        PeerSession::Bytes& produced = c.session.Output();
        if (!produced.empty()) {
            if (c.outFront == c.out.size()) {
                c.out.clear();
                c.outFront = 0;
            }
            c.out.insert(c.out.end(), produced.begin(), produced.end());
            produced.clear();
            // Only unsent bytes count: with a limit of 1000, 900 waiting and 200 new make 1100,
            // and the connection is reset.
            if (c.out.size() - c.outFront > m_options.maxOutputBytes) {
                // A client that sends and never reads would otherwise grow this without end.
                const linger abort{1, 0};
                setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
                c.dead = true;
                m_ledger.Update([](PeerLedger::Counts& counts) { ++counts.overflows; });
                if (m_options.log) {
                    m_options.log("a connection was dropped: " + std::to_string(c.out.size() - c.outFront) +
                                  " bytes of answers unread, more than " + std::to_string(m_options.maxOutputBytes));
                }
            }
        }
        // Faults come after the answers are queued, so a Close still flushes what the session
        // produced along with it.
        for (const PeerFaultRequest& request : c.session.Faults()) {
            applyFault(c, request);
        }
        c.session.Faults().clear();
    };
    const auto armDrop = [&](Connection& c) {
        if (dropAfter > 0) {
            c.session.EndAfter(dropAfter, dropHow);
            dropAfter = -1;
        }
    };

    std::vector<pollfd> fds;
    std::vector<Connection*> polled;
    std::uint8_t chunk[65536];
    while (m_running) {
        {
            std::lock_guard lock(m_lock);
            for (const Command& command : m_commands) {
                if (command.kind == Command::Kind::DropAfter) {
                    dropAfter = command.packets;
                    dropHow = command.fault;
                    for (Connection& c : connections) {
                        if (!c.dead && !c.closing) {
                            armDrop(c);
                            break;
                        }
                    }
                } else {
                    for (Connection& c : connections) {
                        applyFault(c, {command.fault, command.stallMs});
                    }
                }
            }
            m_commands.clear();
        }
        const Clock::time_point now = Clock::now();
        bool splitting = false;
        fds.clear();
        polled.clear();
        fds.push_back({m_wake, POLLIN, 0});
        fds.push_back({m_listener, POLLIN, 0});
        for (Connection& c : connections) {
            if (c.stalled && !c.stallForever && now >= c.stallUntil) {
                c.stalled = false;
            }
            // A stalled connection asks for no events and is not read, so the client's data piles
            // up in the socket buffers as with a peer that hangs.
            short events = 0;
            if (!c.stalled) {
                events |= POLLIN;
                if (c.HasOutput()) {
                    events |= POLLOUT;
                    splitting = splitting || c.split;
                }
            }
            fds.push_back({c.fd, events, 0});
            polled.push_back(&c);
        }
        // Stall ends and closeBy are found by checking the clock on each pass, so without traffic
        // the 5 ms bound how late they are seen. Unsent split output skips the wait.
        const int timeout = splitting ? 0 : 5;
        if (poll(fds.data(), fds.size(), timeout) < 0 && errno != EINTR) {
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t count = 0;
            [[maybe_unused]] const ssize_t n = read(m_wake, &count, sizeof(count));
        }
        if ((fds[1].revents & POLLIN) != 0) {
            for (;;) {
                const int fd = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
                if (fd < 0) {
                    break;
                }
                const int on = 1;
                setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
                connections.emplace_back(fd, m_options.privateKey, &m_ledger);
                m_ledger.Connected();
                armDrop(connections.back());
            }
        }
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Connection& c = *polled[i];
            // Entries 0 and 1 of fds are the wake and listener descriptors. Connections accepted
            // in this pass are not in polled, and the list does not move the older ones, so the
            // pointers hold.
            const short revents = fds[i + 2].revents;
            if (c.dead) {
                continue;
            }
            // poll reports POLLHUP and POLLERR unasked, so a stalled connection has to be kept
            // from reading here too.
            if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0 && !c.stalled) {
                const ssize_t n = recv(c.fd, chunk, sizeof(chunk), 0);
                if (n > 0) {
                    // While closing, input is read but discarded, so that the client's end of
                    // stream can be reached.
                    if (!c.closing) {
                        c.session.Receive(std::span<const std::uint8_t>(chunk, static_cast<std::size_t>(n)));
                        takeSessionOutput(c);
                    }
                } else if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    c.dead = true;
                    continue;
                }
            }
            // The session's output and faults may just have brought a reset, an overflow or a
            // stall, so the state is checked again before sending.
            if (c.dead || c.stalled) {
                continue;
            }
            // Tried without looking for POLLOUT, so an answer can go out in the pass that produced
            // it. A full socket ends the loop and the rest waits for a later pass.
            while (c.HasOutput()) {
                const std::size_t want = c.split ? 1 : c.out.size() - c.outFront;
                const ssize_t n = send(c.fd, c.out.data() + c.outFront, want, MSG_NOSIGNAL);
                if (n <= 0) {
                    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) {
                        c.dead = true;
                    }
                    break;
                }
                c.outFront += static_cast<std::size_t>(n);
                if (c.split) {
                    // The pause holds up the whole thread: 200 bytes at 50 microseconds take at
                    // least 10 ms, during which no other connection is served.
                    std::this_thread::sleep_for(std::chrono::microseconds(m_options.splitPauseMicroseconds));
                }
            }
            // Only the sending half is shut, and only after the last queued byte, so the answers
            // precede the FIN and the client's own close can still be read.
            if (c.closing && !c.HasOutput() && !c.finSent) {
                shutdown(c.fd, SHUT_WR);
                c.finSent = true;
            }
            if (c.closing && Clock::now() >= c.closeBy) {
                c.dead = true;
            }
        }
        for (auto it = connections.begin(); it != connections.end();) {
            if (it->dead) {
                CloseFd(it->fd);
                it = connections.erase(it);
            } else {
                ++it;
            }
        }
        m_connections = static_cast<int>(connections.size());
    }
    // Connections still open when the loop stops are closed without flushing their output.
    for (Connection& c : connections) {
        CloseFd(c.fd);
    }
    m_connections = 0;
}

} // namespace rpg::tools
