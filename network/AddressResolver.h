// Name resolution behind an interface, so that hosts and tests decide what a name resolves to.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace rpg {

// The values and names of the platform's address families.
enum class AddressFamily : int { Unspecified = 0, InterNetwork = 2, InterNetworkV6 = 23 };

[[nodiscard]] std::string_view AddressFamilyName(AddressFamily family) noexcept;

struct ResolveResult {
    // Numeric address texts ("127.0.0.1", "::1"), in the resolver's order.
    std::vector<std::string> addresses;
    // The failure's message; empty when the lookup worked (possibly with no address).
    std::string error;

    [[nodiscard]] bool ok() const noexcept { return error.empty(); }
};

class IAddressResolver {
public:
    virtual ~IAddressResolver() = default;
    // The addresses of host in that family; both families for Unspecified.
    [[nodiscard]] virtual ResolveResult Resolve(std::string_view host, AddressFamily family) = 0;
    // Whether the platform can make IPv6 sockets.
    [[nodiscard]] virtual bool SupportsIPv6() = 0;
};

// getaddrinfo; blocks while the system resolves the name.
class SystemAddressResolver : public IAddressResolver {
public:
    [[nodiscard]] ResolveResult Resolve(std::string_view host, AddressFamily family) override;
    [[nodiscard]] bool SupportsIPv6() override;
};

} // namespace rpg
