// The runtime's collection of host objects nothing refers to any more.
#pragma once

namespace engine {

// Engine objects are freed as soon as they are destroyed and no callback runs, and the
// system's own records are shared pointers, so a collection has nothing left to free. It is
// counted, so that callers and tests can see that one was asked for.
class GC {
public:
    static void Collect() noexcept;
    [[nodiscard]] static int CollectionCount() noexcept;
    static void Reset() noexcept;
};

} // namespace engine
