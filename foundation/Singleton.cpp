/*
 * Keeps the list of destroy functions, one entry per singleton type in order of first creation,
 * and runs it backwards.
 */
#include "foundation/Singleton.h"

#include <algorithm>
#include <vector>

namespace rpg::internal {
namespace {

std::mutex& RegistryLock() {
    static std::mutex lock;
    return lock;
}

std::vector<void (*)()>& Registry() {
    static std::vector<void (*)()> destroyers;
    return destroyers;
}

} // namespace

void RegisterSingletonDestroyer(void (*destroy)()) {
    std::lock_guard lock(RegistryLock());
    auto& destroyers = Registry();
    if (std::find(destroyers.begin(), destroyers.end(), destroy) == destroyers.end()) {
        destroyers.push_back(destroy);
    }
}

void DestroyAllSingletons() {
    std::vector<void (*)()> destroyers;
    {
        // Copied so that the destroyers run without this non-recursive lock: an UnInit that first
        // creates another singleton registers it here and would otherwise deadlock.
        std::lock_guard lock(RegistryLock());
        destroyers = Registry();
    }
    for (auto it = destroyers.rbegin(); it != destroyers.rend(); ++it) {
        (*it)();
    }
}

} // namespace rpg::internal
