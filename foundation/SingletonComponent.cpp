/*
 * Derives short type names from mangled ones and keeps a process-wide list of callbacks, each
 * clearing one component singleton's stored reference.
 */
#include "foundation/SingletonComponent.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace rpg::internal {

namespace {

std::vector<void (*)()>& ForgetList() {
    static std::vector<void (*)()> list;
    return list;
}

} // namespace

std::string ShortTypeName(const char* mangled) {
    int status = 0;
    std::unique_ptr<char, decltype(&std::free)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                          &std::free);
    // Falls back to the mangled text when demangling fails.
    const std::string full = status == 0 && demangled ? std::string(demangled.get()) : std::string(mangled);
    // The part after the last "::" outside template arguments.
    std::size_t start = 0;
    // Depth keeps a "::" inside template arguments from counting: "a::B<c::D>" yields "B<c::D>".
    int depth = 0;
    for (std::size_t i = 0; i < full.size(); ++i) {
        if (full[i] == '<') {
            ++depth;
        } else if (full[i] == '>') {
            --depth;
        } else if (depth == 0 && full[i] == ':' && i + 1 < full.size() && full[i + 1] == ':') {
            start = i + 2;
            ++i;
        }
    }
    return full.substr(start);
}

void RegisterComponentSingletonForget(void (*forget)()) {
    auto& list = ForgetList();
    if (std::find(list.begin(), list.end(), forget) == list.end()) {
        list.push_back(forget);
    }
}

// The list is kept after the calls, because SingletonComponent::Store registers each type only
// once; emptying it would leave later instances unforgotten.
void ForgetAllComponentSingletons() {
    for (auto forget : ForgetList()) {
        forget();
    }
}

} // namespace rpg::internal
