// The native modules a client opens, in the order it opens them.
#pragma once

#include <array>
#include <string>
#include <vector>

namespace luabind {

class State;

// The protocol-buffer modules have no package on this platform: they load, and each of their
// functions raises "protocol-buffer module not available".
inline constexpr std::array<const char*, 11> kModuleOrder = {
    "pb.io", "pb.conv", "pb.buffer", "pb.slice", "pb", "struct", "lpeg", "bit", "socket", "mime", "cjson",
};

// Registers the modules that come with the binding (struct, the protocol-buffer stand-ins) and
// requires every module of kModuleOrder in turn. Returns the names opened; failures are logged
// and the rest still open.
std::vector<std::string> OpenModules(State& state);

} // namespace luabind
