/*
 * Turns host names into numeric address texts through the system's getaddrinfo, and tests for IPv6
 * by opening a socket. A lookup ends in one of three ways: addresses, an empty list without an
 * error, or an error text.
 */
#include "network/AddressResolver.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

namespace rpg {

std::string_view AddressFamilyName(AddressFamily family) noexcept {
    switch (family) {
    case AddressFamily::InterNetwork: return "InterNetwork";
    case AddressFamily::InterNetworkV6: return "InterNetworkV6";
    // Unspecified and values outside the enumeration both end at the final return.
    case AddressFamily::Unspecified: break;
    }
    return "Unspecified";
}

ResolveResult SystemAddressResolver::Resolve(std::string_view host, AddressFamily family) {
    ResolveResult result;
    addrinfo hints{};
    // Mapped by hand because the enumeration's numbers are not the system's: InterNetworkV6 is 23,
    // while Linux has 10 for AF_INET6.
    hints.ai_family = family == AddressFamily::InterNetwork     ? AF_INET
                      : family == AddressFamily::InterNetworkV6 ? AF_INET6
                                                                : AF_UNSPEC;
    // Without a socket type, getaddrinfo may list the same address once per type.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* list = nullptr;
    // A string_view need not end in a null character, which getaddrinfo requires.
    const std::string name(host);
    const int rc = getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (rc != 0) {
        // No address of that family is an empty answer, not a failure.
        if (rc != EAI_NODATA && rc != EAI_ADDRFAMILY) {
            result.error = gai_strerror(rc);
        }
        return result;
    }
    for (const addrinfo* ai = list; ai != nullptr; ai = ai->ai_next) {
        char text[INET6_ADDRSTRLEN] = {};
        const void* address = nullptr;
        if (ai->ai_family == AF_INET) {
            address = &reinterpret_cast<const sockaddr_in*>(ai->ai_addr)->sin_addr;
        } else if (ai->ai_family == AF_INET6) {
            address = &reinterpret_cast<const sockaddr_in6*>(ai->ai_addr)->sin6_addr;
        }
        // Entries of other families leave address null and are passed over.
        if (address != nullptr && inet_ntop(ai->ai_family, address, text, sizeof(text)) != nullptr) {
            result.addresses.emplace_back(text);
        }
    }
    freeaddrinfo(list);
    return result;
}

bool SystemAddressResolver::SupportsIPv6() {
    // Shows only that the system creates such sockets, not that an IPv6 network is reachable.
    const int fd = socket(AF_INET6, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        return false;
    }
    close(fd);
    return true;
}

} // namespace rpg
