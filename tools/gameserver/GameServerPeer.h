// Our game-server peer: a TCP listener on 127.0.0.1 whose connections speak the game-server wire
// (PeerSession), run on a thread of its own. Tests drive its faults through this interface; the
// program rpg-gameserver runs it as a process.
#pragma once

#include "tools/gameserver/PeerSession.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace rpg::tools {

class GameServerPeer {
public:
    struct Options {
        int port = 0; // 0: a free port
        std::shared_ptr<EVP_PKEY> privateKey;
        // The pause between the bytes of split output.
        int splitPauseMicroseconds = 200;
        // A connection whose answers not yet taken by the client pass this is dropped (RST).
        std::size_t maxOutputBytes = 8u << 20;
        // Where the peer's own lines go (none: nowhere).
        std::function<void(const std::string&)> log;
    };

    // Listening and running; null with the reason when the port cannot be had.
    [[nodiscard]] static std::unique_ptr<GameServerPeer> Start(Options options, std::string* error = nullptr);
    // Stops the thread and closes every connection.
    ~GameServerPeer();
    GameServerPeer(const GameServerPeer&) = delete;
    GameServerPeer& operator=(const GameServerPeer&) = delete;

    [[nodiscard]] int port() const noexcept { return m_port; }
    [[nodiscard]] PeerLedger& ledger() noexcept { return m_ledger; }
    [[nodiscard]] int ConnectionCount() const noexcept { return m_connections.load(); }

    // Applies a fault to every open connection, as the fault command would.
    void Fault(PeerFault how, std::uint32_t stallMs = 0);
    // The next connection to receive that many more packets ends (Close or Reset) after them;
    // the packets behind them are never read.
    void DropAfterPackets(int packets, PeerFault how);

private:
    struct Connection;
    struct Command;

    GameServerPeer(int listener, int wake, int port, Options options);
    void Run();
    void Wake();

    int m_listener = -1;
    int m_wake = -1;
    int m_port = 0;
    Options m_options;
    PeerLedger m_ledger;
    std::atomic<bool> m_running{true};
    std::atomic<int> m_connections{0};
    std::mutex m_lock;
    std::vector<Command> m_commands;
    std::thread m_thread;
};

} // namespace rpg::tools
