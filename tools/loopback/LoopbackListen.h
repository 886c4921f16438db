// What our loopback tools (the game-server peer, the fault proxy) share: a non-blocking listener
// on 127.0.0.1 and the eventfd that wakes their thread's poll.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

namespace rpg::tools {

struct LoopbackListen {
    int listener = -1;
    int wake = -1;
    int port = 0;
};

// Listens on 127.0.0.1:port (0: a free one); false with the reason, nothing left open, otherwise.
inline bool ListenOnLoopback(int port, LoopbackListen& out, std::string* error) {
    const auto fail = [error](const std::string& what, int fd) {
        if (error != nullptr) {
            *error = what + ": " + std::strerror(errno);
        }
        if (fd >= 0) {
            close(fd);
        }
        return false;
    };
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        return fail("socket", -1);
    }
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof(on));
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<std::uint16_t>(port));
    socklen_t length = sizeof(address);
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(fd, 64) != 0 ||
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        return fail("listen on 127.0.0.1:" + std::to_string(port), fd);
    }
    const int wake = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (wake < 0) {
        return fail("eventfd", fd);
    }
    out = {fd, wake, ntohs(address.sin_port)};
    return true;
}

} // namespace rpg::tools
