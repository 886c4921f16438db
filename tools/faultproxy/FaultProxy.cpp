/*
 * Forwards TCP connections between clients and a target port on the loopback address while
 * disturbing the byte stream. One thread, in Run, works on the pairs in passes: it accepts, reads
 * each side into chunks queued for the other, sends the chunks that are due, then removes dead
 * pairs. Faults are chosen at two points, the drop offset at accept and splitting or delay at each
 * read. Other threads reach this one through atomic flags, the wake descriptor and the counters
 * under m_lock.
 */
#include "tools/faultproxy/FaultProxy.h"
#include "tools/loopback/LoopbackListen.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <deque>
#include <list>
#include <random>
#include <vector>

namespace rpg::tools {

namespace {

using Clock = std::chrono::steady_clock;

// How long an orderly close waits for both sides to finish before the sockets go.
constexpr auto kCloseWait = std::chrono::milliseconds(500);

void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// TCP_NODELAY keeps the kernel from gathering small writes, which would undo the one-byte sends of
// a split chunk. Non-blocking mode keeps one full socket from holding up the thread that serves
// all pairs.
void Prepare(int fd) {
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof(on));
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// The connect is made while the socket still blocks, so the caller gets a connected descriptor,
// which it then owns, or -1, and never one in progress. Until it returns, Run serves nobody else.
int ConnectTarget(int port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return -1;
    }
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)) != 0) {
        close(fd);
        return -1;
    }
    Prepare(fd);
    return fd;
}

// Bytes read from one side, waiting to be written to the other.
struct Chunk {
    std::vector<std::uint8_t> bytes;
    std::size_t front = 0;
    bool split = false;
    Clock::time_point release;
};

} // namespace

struct FaultProxy::Pair {
    int fd[2] = {-1, -1};        // 0: the client, 1: the target
    std::deque<Chunk> toward[2]; // toward[i]: to be written to fd[i]
    // Bytes sent in both directions together; it never passes a dropAt that is set, because flush
    // cuts each send to the difference.
    std::uint64_t forwarded = 0;
    std::uint64_t dropAt = 0; // 0: never
    // Once set, flush sends nothing more, and what still arrives is read and thrown away until
    // closeBy or an end of stream.
    bool closing = false;
    Clock::time_point closeBy;
    bool dead = false;
};

std::unique_ptr<FaultProxy> FaultProxy::Start(Options options, std::string* error) {
    LoopbackListen listen;
    if (!ListenOnLoopback(options.port, listen, error)) {
        return nullptr;
    }
    return std::unique_ptr<FaultProxy>(new FaultProxy(listen.listener, listen.wake, listen.port, options));
}

FaultProxy::FaultProxy(int listener, int wake, int port, Options options)
    : m_listener(listener), m_wake(wake), m_port(port), m_options(options) {
    m_thread = std::thread([this] { Run(); });
}

FaultProxy::~FaultProxy() {
    // The flag goes down before the wake, so the thread finds it when poll returns. The
    // descriptors are closed after the join, as Run polls them until then.
    m_running = false;
    const std::uint64_t one = 1;
    [[maybe_unused]] const ssize_t n = write(m_wake, &one, sizeof(one));
    if (m_thread.joinable()) {
        m_thread.join();
    }
    CloseFd(m_listener);
    CloseFd(m_wake);
}

FaultProxy::Counts FaultProxy::Get() const {
    std::lock_guard lock(m_lock);
    return m_counts;
}

void FaultProxy::Run() {
    std::mt19937 random(m_options.seed);
    // With a chance of 10 the remainders 0 to 9 hit. A chance of 0 draws no number, so raising an
    // option from 0 shifts the rest of the sequence for the same seed.
    const auto percent = [&](int chance) { return chance > 0 && static_cast<int>(random() % 100) < chance; };
    const auto count = [&](auto change) {
        std::lock_guard lock(m_lock);
        change(m_counts);
    };
    std::list<Pair> pairs;
    std::vector<pollfd> fds;
    std::vector<std::pair<Pair*, int>> polled;
    std::vector<std::uint8_t> buffer(16384);

    // Ends a pair on purpose. Zero linger makes the later close send RST; otherwise both sides get
    // FIN and the pair stays for up to kCloseWait. What was queued is discarded either way.
    const auto drop = [&](Pair& p) {
        if (percent(m_options.resetPercent)) {
            for (int& fd : p.fd) {
                const linger abort{1, 0};
                setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
            }
            p.dead = true;
            count([](Counts& c) { ++c.resetDrops; });
        } else {
            for (const int fd : p.fd) {
                shutdown(fd, SHUT_WR);
            }
            p.closing = true;
            p.closeBy = Clock::now() + kCloseWait;
            count([](Counts& c) { ++c.finDrops; });
        }
        p.toward[0].clear();
        p.toward[1].clear();
    };
    // Writes what is due toward side `to`; false when the socket failed.
    const auto flush = [&](Pair& p, int to, Clock::time_point now) {
        auto& queue = p.toward[to];
        while (!queue.empty() && !p.closing && !p.dead) {
            Chunk& chunk = queue.front();
            if (chunk.release > now) {
                return true;
            }
            std::size_t want = chunk.split ? 1 : chunk.bytes.size() - chunk.front;
            if (p.dropAt != 0) {
                // With dropAt 1000 and 990 forwarded, a 50-byte chunk sends at most 10 bytes, so
                // the drop falls exactly on its offset, even inside a chunk.
                want = static_cast<std::size_t>(std::min<std::uint64_t>(want, p.dropAt - p.forwarded));
            }
            const ssize_t n = want == 0 ? 0 : send(p.fd[to], chunk.bytes.data() + chunk.front, want, MSG_NOSIGNAL);
            if (n < 0) {
                return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
            }
            chunk.front += static_cast<std::size_t>(n);
            p.forwarded += static_cast<std::uint64_t>(n);
            count([n](Counts& c) { c.bytes += static_cast<std::uint64_t>(n); });
            if (p.dropAt != 0 && p.forwarded >= p.dropAt) {
                drop(p);
                // drop has emptied the queue that chunk refers into, so the loop must not touch it
                // again.
                return true;
            }
            if (chunk.front == chunk.bytes.size()) {
                queue.pop_front();
            } else if (!chunk.split) {
                return true; // the socket is full
            }
        }
        return true;
    };

    while (m_running) {
        // SetFaults does not write to the wake descriptor, so the request is seen when poll next
        // returns; the 20 ms limit below bounds that wait. These resets are not added to
        // resetDrops.
        if (m_dropOpen.exchange(false)) {
            for (Pair& p : pairs) {
                for (int& fd : p.fd) {
                    const linger abort{1, 0};
                    setsockopt(fd, SOL_SOCKET, SO_LINGER, &abort, sizeof(abort));
                }
                p.dead = true;
            }
        }
        const Clock::time_point now = Clock::now();
        Clock::time_point next = now + std::chrono::milliseconds(20);
        fds.clear();
        polled.clear();
        fds.push_back({m_wake, POLLIN, 0});
        fds.push_back({m_listener, POLLIN, 0});
        for (Pair& p : pairs) {
            for (int side = 0; side < 2; ++side) {
                short events = POLLIN;
                const auto& queue = p.toward[side];
                if (!queue.empty()) {
                    // POLLOUT is asked for only once the front chunk is due; a writable socket
                    // would otherwise end poll at once and the loop would spin through the delay.
                    if (queue.front().release <= now) {
                        events |= POLLOUT;
                    } else {
                        next = std::min(next, queue.front().release);
                    }
                }
                fds.push_back({p.fd[side], events, 0});
                polled.emplace_back(&p, side);
            }
            if (p.closing) {
                next = std::min(next, p.closeBy);
            }
        }
        // Rounds down: 300 microseconds become 0, so the last part of a delay passes in polls that
        // return at once and is not overslept.
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - now).count();
        if (poll(fds.data(), fds.size(), static_cast<int>(std::max<long long>(wait, 0))) < 0 && errno != EINTR) {
            break;
        }
        if ((fds[0].revents & POLLIN) != 0) {
            std::uint64_t drained = 0;
            [[maybe_unused]] const ssize_t n = read(m_wake, &drained, sizeof(drained));
        }
        if ((fds[1].revents & POLLIN) != 0) {
            for (;;) {
                const int client = accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
                if (client < 0) {
                    break;
                }
                const int target = ConnectTarget(m_options.targetPort);
                if (target < 0) {
                    close(client);
                    continue;
                }
                Prepare(client);
                // A list keeps its elements in place, so the pointers in polled stay valid when a
                // pair is added here. The new pair is first polled in the next pass.
                Pair& p = pairs.emplace_back();
                p.fd[0] = client;
                p.fd[1] = target;
                if (m_faults && m_options.dropAfterMax > 0) {
                    const std::uint32_t span =
                        m_options.dropAfterMax - std::min(m_options.dropAfterMin, m_options.dropAfterMax);
                    // 100 to 300 gives a span of 200 and so an offset of 100 plus 0..200. The next
                    // line raises 0 to 1, as 0 would mean never.
                    p.dropAt = m_options.dropAfterMin + (span == 0 ? 0 : random() % (span + 1));
                    p.dropAt = std::max<std::uint64_t>(p.dropAt, 1);
                }
                count([](Counts& c) { ++c.connections; });
            }
        }
        const Clock::time_point after = Clock::now();
        for (std::size_t i = 0; i < polled.size(); ++i) {
            Pair& p = *polled[i].first;
            const int side = polled[i].second;
            const short revents = fds[i + 2].revents;
            if (p.dead) {
                continue;
            }
            if ((revents & (POLLIN | POLLHUP | POLLERR)) != 0) {
                const ssize_t n = recv(p.fd[side], buffer.data(), buffer.size(), 0);
                if (n > 0 && !p.closing) {
                    Chunk chunk;
                    chunk.bytes.assign(buffer.begin(), buffer.begin() + n);
                    chunk.release = after;
                    if (m_faults) {
                        if (percent(m_options.splitPercent)) {
                            chunk.split = true;
                            count([](Counts& c) { ++c.splits; });
                        }
                        if (percent(m_options.delayPercent) && m_options.maxDelayMicros > 0) {
                            chunk.release += std::chrono::microseconds(random() % (m_options.maxDelayMicros + 1));
                            count([](Counts& c) { ++c.delays; });
                        }
                    }
                    // What follows a held-back chunk waits behind it and goes out merged with it.
                    auto& queue = p.toward[1 - side];
                    if (!queue.empty()) {
                        // Keeps release times in queue order, so a delay never reorders bytes:
                        // behind a chunk due in 1500 microseconds, an undelayed one waits 1500
                        // too.
                        chunk.release = std::max(chunk.release, queue.back().release);
                    }
                    queue.push_back(std::move(chunk));
                } else if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
                    if (p.closing) {
                        p.dead = true;
                    } else {
                        // One side ended: the other is ended the same way once what is due is out.
                        flush(p, 1 - side, Clock::time_point::max());
                        shutdown(p.fd[1 - side], SHUT_WR);
                        p.closing = true;
                        p.closeBy = after + kCloseWait;
                    }
                    continue;
                }
            }
            // Each side's entry serves the queue toward the other side, and does so without
            // looking for POLLOUT; a full socket counts as success and the rest stays queued.
            if (!flush(p, 1 - side, after)) {
                p.dead = true;
            }
        }
        // Pairs are erased only here, after the last use of the pointers in polled. For a pair
        // with zero linger, this close is what sends the RST.
        for (auto it = pairs.begin(); it != pairs.end();) {
            if (it->closing && Clock::now() >= it->closeBy) {
                it->dead = true;
            }
            if (it->dead) {
                CloseFd(it->fd[0]);
                CloseFd(it->fd[1]);
                it = pairs.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (Pair& p : pairs) {
        CloseFd(p.fd[0]);
        CloseFd(p.fd[1]);
    }
}

} // namespace rpg::tools
