/*
 * Starts a peer program as a child process with a fresh key pair, learns its port from its output
 * and ends it again. Start writes the private key into a pipe, spawns the program and parses the
 * first line it prints; Stop closes the child's input, drains its output and waits, with signals
 * as the last resort. Bytes read past a line stay in m_pending, which both share. A negative m_pid
 * means no child is running, and the destructor calls Stop before wiping the key.
 */
#include "host/LocalGameServer.h"

#include "network/RsaKeyHelper.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>
#include <vector>

extern char** environ;

namespace host {
namespace {

using Clock = std::chrono::steady_clock;

// The peer's descriptor that carries the private key.
constexpr int kKeyFd = 3;

// The descriptor becomes -1 once closed, so closing it again does nothing. closeAll in Start
// relies on this when some ends are already closed.
void CloseFd(int& fd) {
    if (fd >= 0) {
        close(fd);
        fd = -1;
    }
}

// Reads what arrives until a whole line is there or the time is up.
bool ReadLine(int fd, std::string& pending, std::string& line, Clock::time_point until) {
    // Lines already buffered are served before the descriptor is read. With "a\nb" pending, the
    // call returns "a" and leaves "b" for the next one.
    for (;;) {
        const auto end = pending.find('\n');
        if (end != std::string::npos) {
            line = pending.substr(0, end);
            pending.erase(0, end + 1);
            return true;
        }
        // The remaining time is worked out anew each round, so output arriving in small pieces
        // cannot stretch the deadline.
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
        if (left <= 0) return false;
        pollfd entry{fd, POLLIN, 0};
        if (poll(&entry, 1, static_cast<int>(left)) <= 0) return false;
        char chunk[512];
        const ssize_t n = read(fd, chunk, sizeof(chunk));
        // End of file and read errors both end the call; an unfinished last line stays in pending
        // and is not returned.
        if (n <= 0) return false;
        pending.append(chunk, static_cast<std::size_t>(n));
    }
}

// Earlier versions handed the key over in a file in the scratch folder; one a killed run left
// behind holds a private key and goes.
void RemoveLeftoverKeys(const std::filesystem::path& scratch) {
    // A folder that cannot be opened sets ec and ends the loop at once. Removal has its own error
    // code, so one failed delete does not stop the scan.
    std::error_code ec;
    for (std::filesystem::directory_iterator it(scratch, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.starts_with("gameserver-key-") && name.ends_with(".pem")) {
            std::error_code removed;
            std::filesystem::remove(it->path(), removed);
        }
    }
}

// Polls every 5 ms without blocking. True means this call has reaped the child, so its pid must
// not be waited for or signalled again.
bool WaitExit(pid_t pid, std::chrono::milliseconds limit) {
    const auto until = Clock::now() + limit;
    while (Clock::now() < until) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

} // namespace

LocalGameServer::~LocalGameServer() {
    Stop();
    OPENSSL_cleanse(m_privateKey.data(), m_privateKey.size());
}

bool LocalGameServer::Start(const std::filesystem::path& program, const std::filesystem::path& scratch,
                            std::string* error) {
    const auto fail = [error](std::string why) {
        if (error != nullptr) *error = std::move(why);
        return false;
    };
    std::string pk1;
    if (!rpg::RsaKeyHelper::GenKey(m_publicKey, pk1, m_privateKey)) return fail("the key pair could not be made");
    OPENSSL_cleanse(pk1.data(), pk1.size());

    RemoveLeftoverKeys(scratch);
    // The private key goes through a pipe, inherited as the peer's descriptor 3: it never touches
    // the disk, so nothing is left behind whenever this process dies. It is written before the
    // peer starts (it fits the pipe's buffer), so a peer that dies early cannot raise SIGPIPE.
    int key[2] = {-1, -1};
    int in[2] = {-1, -1};
    int out[2] = {-1, -1};
    const auto closeAll = [&] {
        for (int* fds : {key, in, out}) {
            CloseFd(fds[0]);
            CloseFd(fds[1]);
        }
    };
    // Close-on-exec keeps these ends out of the child, which gets only the copies made by dup2.
    // Had it inherited in[1], closing m_stdin would never show it end of input.
    if (pipe2(key, O_CLOEXEC) != 0 || pipe2(in, O_CLOEXEC) != 0 || pipe2(out, O_CLOEXEC) != 0) {
        closeAll();
        return fail(std::string("pipe: ") + std::strerror(errno));
    }
    if (key[0] == kKeyFd) {
        // A dup2 onto itself would keep close-on-exec: the peer's end moves out of the way first.
        const int moved = fcntl(key[0], F_DUPFD_CLOEXEC, kKeyFd + 1);
        CloseFd(key[0]);
        key[0] = moved;
    }
    const bool keyWritten = key[0] >= 0 && write(key[1], m_privateKey.data(), m_privateKey.size()) ==
                                               static_cast<ssize_t>(m_privateKey.size());
    // With the write end closed, the peer meets end of file right after the key.
    CloseFd(key[1]);
    if (!keyWritten) {
        closeAll();
        return fail("cannot hand the key to the peer");
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, in[0], STDIN_FILENO);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    // This copy comes last: had another pipe end been descriptor 3, it would already have been
    // copied to its place.
    posix_spawn_file_actions_adddup2(&actions, key[0], kKeyFd);
    const std::string programText = program.string();
    const std::string keyFd = std::to_string(kKeyFd);
    std::vector<char*> argv = {const_cast<char*>(programText.c_str()),
                               const_cast<char*>("--port"),
                               const_cast<char*>("0"),
                               const_cast<char*>("--key-fd"),
                               const_cast<char*>(keyFd.c_str()),
                               const_cast<char*>("--watch-stdin"),
                               nullptr};
    // posix_spawn returns the error number itself, so the message below uses that value and not
    // errno.
    const int spawned = posix_spawn(&m_pid, programText.c_str(), &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent drops its copies of the child's ends. While it held out[1], reading m_stdout
    // would not reach end of file after the peer ends.
    CloseFd(key[0]);
    CloseFd(in[0]);
    CloseFd(out[1]);
    m_stdin = in[1];
    m_stdout = out[0];
    if (spawned != 0) {
        m_pid = -1;
        CloseFd(m_stdin);
        CloseFd(m_stdout);
        return fail("cannot start " + programText + ": " + std::strerror(spawned));
    }
    std::string line;
    const bool ready = ReadLine(m_stdout, m_pending, line, Clock::now() + std::chrono::seconds(10));
    const std::string prefix = "rpg-gameserver: listening on 127.0.0.1:";
    if (!ready || line.rfind(prefix, 0) != 0) {
        Stop();
        return fail(programText + " did not report its port");
    }
    // Text after the prefix such as "40123" gives port 40123; text without leading digits gives 0
    // and counts as a failure.
    m_port = std::atoi(line.c_str() + prefix.size());
    return m_port > 0 || fail(programText + " reported no port");
}

void LocalGameServer::Stop() {
    if (m_pid < 0) return;
    CloseFd(m_stdin);
    // Each complete line replaces the summary, so the last one remains. The three seconds start
    // again for each line.
    std::string line;
    while (ReadLine(m_stdout, m_pending, line, Clock::now() + std::chrono::seconds(3))) m_summary = line;
    if (!WaitExit(m_pid, std::chrono::seconds(3))) {
        kill(m_pid, SIGTERM);
        if (!WaitExit(m_pid, std::chrono::seconds(2))) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
    }
    m_pid = -1;
    // The read end stays open until the child is reaped, so its late output does not meet a closed
    // pipe.
    CloseFd(m_stdout);
}

} // namespace host
