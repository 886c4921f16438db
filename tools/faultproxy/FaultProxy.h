// A TCP fault proxy on 127.0.0.1 for soak tests: every connection it accepts is forwarded to the
// target port, with faults drawn from a seeded generator: chunks held back for a while (so that
// what follows merges with them), chunks written one byte at a time, and each connection
// dropped after a random number of forwarded bytes, at any offset, by FIN or by RST. Runs on a
// thread of its own; the program rpg-faultproxy runs it as a process.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace rpg::tools {

class FaultProxy {
public:
    struct Options {
        int port = 0; // 0: a free port
        int targetPort = 0;
        std::uint32_t seed = 1;
        // A connection is dropped once this many bytes (both directions together, drawn
        // uniformly) have been forwarded; 0 for both: never.
        std::uint32_t dropAfterMin = 0;
        std::uint32_t dropAfterMax = 0;
        int resetPercent = 50; // of the drops; the others are an orderly close (FIN)
        int splitPercent = 10; // of the chunks read, written one byte at a time
        int delayPercent = 10; // of the chunks read, held back for up to maxDelayMicros
        int maxDelayMicros = 2000;
    };
    struct Counts {
        int connections = 0;
        int finDrops = 0;
        int resetDrops = 0;
        int splits = 0;
        int delays = 0;
        std::uint64_t bytes = 0;
    };

    // Listening and running; null with the reason when the port cannot be had.
    [[nodiscard]] static std::unique_ptr<FaultProxy> Start(Options options, std::string* error = nullptr);
    // Stops the thread and closes every connection.
    ~FaultProxy();
    FaultProxy(const FaultProxy&) = delete;
    FaultProxy& operator=(const FaultProxy&) = delete;

    [[nodiscard]] int port() const noexcept { return m_port; }
    [[nodiscard]] Counts Get() const;
    // Faults on or off from now on; turned off, the connections open now are dropped (RST), so
    // that the next ones are all clean.
    void SetFaults(bool on) noexcept {
        if (!on && m_faults) m_dropOpen = true;
        m_faults = on;
    }

private:
    struct Pair;

    FaultProxy(int listener, int wake, int port, Options options);
    void Run();

    int m_listener = -1;
    int m_wake = -1;
    int m_port = 0;
    Options m_options;
    std::atomic<bool> m_running{true};
    std::atomic<bool> m_faults{true};
    std::atomic<bool> m_dropOpen{false};
    mutable std::mutex m_lock;
    Counts m_counts;
    std::thread m_thread;
};

} // namespace rpg::tools
