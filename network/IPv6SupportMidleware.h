// Finds the address to connect to for a host given as an IP literal or a name.
#pragma once

#include "network/AddressResolver.h"

#include <string>
#include <string_view>

namespace rpg {

class IPv6SupportMidleware {
public:
    // A text holding a dotted IPv4 address anywhere in it is used unchanged as an IPv4 address.
    // Otherwise the name is resolved for IPv6 (when the platform has it), then, when that gave
    // nothing, for IPv4; the last address of the family asked is taken. A failing lookup is logged
    // as "GetIPAddress error: ..." and counts as no address. False when no address was found.
    static bool GetValidServerIpInfo(std::string_view host, std::string& address, AddressFamily& family,
                                     IAddressResolver& resolver);
    // Through the default environment's resolver.
    static bool GetValidServerIpInfo(std::string_view host, std::string& address, AddressFamily& family);
};

} // namespace rpg
