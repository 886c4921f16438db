// What the transport takes from its surroundings: the real-time clock for connect time-outs and
// error polls, and the name resolver. Hosts and tests replace either (a fake clock makes
// time-outs immediate; a resolver gives fixed answers).
#pragma once

#include "network/AddressResolver.h"

#include <functional>
#include <memory>

namespace rpg {

struct NetEnvironment {
    // Seconds; only differences are used.
    using Clock = std::function<double()>;

    Clock realTime;
    std::shared_ptr<IAddressResolver> resolver;

    // The clock's time, or the engine's real time since start-up without one.
    [[nodiscard]] double Now() const;
    // The resolver, or the system's without one.
    [[nodiscard]] IAddressResolver& Resolver() const;

    // The environment new connections take when none is given.
    [[nodiscard]] static NetEnvironment Default();
    static void SetDefault(NetEnvironment environment);
    // Back to the engine's real time and the system resolver.
    static void ResetDefault();
};

} // namespace rpg
