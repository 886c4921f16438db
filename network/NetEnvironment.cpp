/*
 * Holds one process-wide default environment and fills its gaps: an unset clock falls back to the
 * engine's time, an unset resolver to a shared system resolver.
 */
#include "network/NetEnvironment.h"

#include "platform/engine/Time.h"

namespace rpg {

namespace {

NetEnvironment& DefaultSlot() {
    static NetEnvironment environment;
    return environment;
}

IAddressResolver& SystemResolver() {
    static SystemAddressResolver resolver;
    return resolver;
}

} // namespace

double NetEnvironment::Now() const {
    return realTime ? realTime() : engine::Time::realtimeSinceStartupAsDouble();
}

IAddressResolver& NetEnvironment::Resolver() const {
    return resolver ? *resolver : SystemResolver();
}

// Returns a copy: later SetDefault calls don't change an environment already taken.
NetEnvironment NetEnvironment::Default() {
    return DefaultSlot();
}

void NetEnvironment::SetDefault(NetEnvironment environment) {
    DefaultSlot() = std::move(environment);
}

void NetEnvironment::ResetDefault() {
    DefaultSlot() = NetEnvironment();
}

} // namespace rpg
