// The local game-server peer of a sample run: a key pair made for this run, the peer program
// started on a free port of 127.0.0.1 with the private key handed over through a pipe, and
// stopped again at the end. The peer also ends by itself when its standard input closes or this
// process dies.
#pragma once

#include <filesystem>
#include <string>

#include <sys/types.h>

namespace host {

class LocalGameServer {
public:
    LocalGameServer() = default;
    ~LocalGameServer();
    LocalGameServer(const LocalGameServer&) = delete;
    LocalGameServer& operator=(const LocalGameServer&) = delete;

    // Makes the key pair, starts the program with the private key on a pipe and waits (bounded)
    // for its port; key files that earlier versions left in the scratch folder are removed.
    // False with the reason otherwise.
    bool Start(const std::filesystem::path& program, const std::filesystem::path& scratch, std::string* error);
    // Ends the peer (input closed, then a signal if it lingers) and keeps its last line.
    void Stop();

    [[nodiscard]] int port() const noexcept { return m_port; }
    [[nodiscard]] const std::string& publicKey() const noexcept { return m_publicKey; }
    [[nodiscard]] const std::string& privateKey() const noexcept { return m_privateKey; }
    // What the peer reported when it ended.
    [[nodiscard]] const std::string& summary() const noexcept { return m_summary; }

private:
    pid_t m_pid = -1;
    int m_stdin = -1;
    int m_stdout = -1;
    int m_port = 0;
    std::string m_publicKey;
    std::string m_privateKey;
    std::string m_pending;
    std::string m_summary;
};

} // namespace host
