// rpg-gameserver: our game-server peer as a process, on 127.0.0.1.
//
//   rpg-gameserver [--port N] [--key-file FILE | --key-fd N] [--watch-stdin] [--max-output BYTES]
//
// Prints "rpg-gameserver: listening on 127.0.0.1:<port>" once it listens (port 0 or none: a free
// one), runs until SIGINT or SIGTERM (or, with --watch-stdin, until its standard input ends), then
// prints what its connections added up to. The key file, or the descriptor (a pipe read to its
// end), holds the private key that decrypts logins (base64 DER PKCS#8, PEM lines allowed); it is
// read once and never printed. A connection whose unread answers pass --max-output bytes (8 MiB
// by default) is dropped, with a line on standard error.
#include "network/RsaKeyHelper.h"
#include "tools/gameserver/GameServerPeer.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <unistd.h>

#include <openssl/crypto.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

std::atomic<bool> g_stop{false};

void OnSignal(int) {
    g_stop = true;
}

int Usage() {
    std::fprintf(
        stderr,
        "usage: rpg-gameserver [--port N] [--key-file FILE | --key-fd N] [--watch-stdin] [--max-output BYTES]\n");
    return 2;
}

// Whether standard input has ended (or failed), without waiting.
bool StdinEnded() {
    pollfd entry{STDIN_FILENO, POLLIN, 0};
    if (poll(&entry, 1, 0) <= 0) {
        return false;
    }
    if ((entry.revents & (POLLHUP | POLLERR | POLLNVAL)) != 0) {
        return true;
    }
    char byte = 0;
    return read(STDIN_FILENO, &byte, 1) <= 0;
}

} // namespace

int main(int argc, char** argv) {
    int port = 0;
    std::string keyFile;
    int keyFd = -1;
    long maxOutput = -1;
    bool watchStdin = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--port" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || value < 0 || value > 65535) {
                return Usage();
            }
            port = static_cast<int>(value);
        } else if (arg == "--key-file" && i + 1 < argc) {
            keyFile = argv[++i];
        } else if (arg == "--key-fd" && i + 1 < argc) {
            char* end = nullptr;
            const long value = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || value < 0 || value > 1024) {
                return Usage();
            }
            keyFd = static_cast<int>(value);
        } else if (arg == "--max-output" && i + 1 < argc) {
            char* end = nullptr;
            maxOutput = std::strtol(argv[++i], &end, 10);
            if (end == nullptr || *end != '\0' || maxOutput < 1) {
                return Usage();
            }
        } else if (arg == "--watch-stdin") {
            watchStdin = true;
        } else {
            return Usage();
        }
    }
    // Never outlive the process that started it.
    prctl(PR_SET_PDEATHSIG, SIGTERM);

    rpg::tools::GameServerPeer::Options options;
    options.port = port;
    if (maxOutput > 0) {
        options.maxOutputBytes = static_cast<std::size_t>(maxOutput);
    }
    options.log = [](const std::string& line) { std::fprintf(stderr, "rpg-gameserver: %s\n", line.c_str()); };
    if (!keyFile.empty() && keyFd >= 0) {
        return Usage();
    }
    if (keyFd >= 0) {
        std::string text;
        char chunk[1024];
        for (;;) {
            const ssize_t n = read(keyFd, chunk, sizeof(chunk));
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            text.append(chunk, static_cast<std::size_t>(n));
        }
        close(keyFd);
        options.privateKey = rpg::RsaKeyHelper::loadPrivateKeyPk8(text);
        OPENSSL_cleanse(text.data(), text.size());
        if (!options.privateKey) {
            std::fprintf(stderr, "rpg-gameserver: descriptor %d held no usable private key\n", keyFd);
            return 1;
        }
    }
    if (!keyFile.empty()) {
        std::ifstream in(keyFile, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        options.privateKey = in ? rpg::RsaKeyHelper::loadPrivateKeyPk8(text.str()) : nullptr;
        if (!options.privateKey) {
            std::fprintf(stderr, "rpg-gameserver: the key file %s holds no usable private key\n", keyFile.c_str());
            return 1;
        }
    }
    struct sigaction action {};
    action.sa_handler = OnSignal;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
    signal(SIGPIPE, SIG_IGN);

    std::string error;
    auto peer = rpg::tools::GameServerPeer::Start(std::move(options), &error);
    if (!peer) {
        std::fprintf(stderr, "rpg-gameserver: %s\n", error.c_str());
        return 1;
    }
    std::printf("rpg-gameserver: listening on 127.0.0.1:%d\n", peer->port());
    std::fflush(stdout);
    while (!g_stop && !(watchStdin && StdinEnded())) {
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    const auto counts = peer->ledger().Get();
    peer.reset();
    std::printf("rpg-gameserver: %d connections, %d packets, %d heartbeats, %d logins (%d denied), %d resend requests, "
                "%d echoes (%d delivered, %d repeated), %d undecryptable, %d faults, %d dropped for unread output\n",
                counts.connections, counts.packets, counts.heartbeats, counts.logins, counts.deniedLogins,
                counts.resumes, counts.echoes, counts.delivered, counts.repeats, counts.undecryptable, counts.faults,
                counts.overflows);
    return 0;
}
