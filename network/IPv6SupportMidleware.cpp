/*
 * Turns a server host into one address and its family. A host that already contains a dotted IPv4
 * address skips the resolver; otherwise IPv6 is tried first where the resolver supports it, with
 * IPv4 as the fallback. The shorter overload supplies the default environment's resolver.
 */
#include "network/IPv6SupportMidleware.h"

#include "foundation/DebugHelper.h"
#include "network/NetEnvironment.h"

#include <regex>

namespace rpg {

namespace {

bool ContainsDottedAddress(std::string_view host) {
    static const std::regex pattern(R"(\b\d{1,3}\.\d{1,3}\.\d{1,3}\.\d{1,3}\b)");
    return std::regex_search(host.begin(), host.end(), pattern);
}

// The last address of the answer, or empty.
std::string LastAddress(IAddressResolver& resolver, std::string_view host, AddressFamily family) {
    const ResolveResult result = resolver.Resolve(host, family);
    if (!result.ok()) {
        DebugHelper::LogError("GetIPAddress error: {0}", result.error);
        return {};
    }
    return result.addresses.empty() ? std::string() : result.addresses.back();
}

} // namespace

bool IPv6SupportMidleware::GetValidServerIpInfo(std::string_view host, std::string& address, AddressFamily& family,
                                                IAddressResolver& resolver) {
    if (ContainsDottedAddress(host)) {
        address = std::string(host);
        family = AddressFamily::InterNetwork;
        return true;
    }
    std::string found;
    if (resolver.SupportsIPv6()) {
        found = LastAddress(resolver, host, AddressFamily::InterNetworkV6);
    }
    // The family is settled before the IPv4 lookup, so when both families give nothing the caller
    // gets false with InterNetwork and an empty address.
    family = found.empty() ? AddressFamily::InterNetwork : AddressFamily::InterNetworkV6;
    if (found.empty()) {
        found = LastAddress(resolver, host, AddressFamily::InterNetwork);
    }
    address = found;
    return !address.empty();
}

bool IPv6SupportMidleware::GetValidServerIpInfo(std::string_view host, std::string& address, AddressFamily& family) {
    return GetValidServerIpInfo(host, address, family, NetEnvironment::Default().Resolver());
}

} // namespace rpg
