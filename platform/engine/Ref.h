// Weak handle to an engine object: an index and a generation, so it goes null safely.
#pragma once

#include "platform/engine/Object.h"

#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace engine {

namespace internal {
struct HandleSlot {
    Object* object = nullptr;
    std::uint32_t generation = 1;
};
// Slot 0 is never handed out, so index 0 is the null handle. Slots are reused with a new
// generation; the table never shrinks, which keeps old handles from matching new objects.
extern std::vector<HandleSlot> g_handleSlots;

[[nodiscard]] inline Object* ResolveHandle(std::uint32_t index, std::uint32_t generation) noexcept {
    if (index == 0 || index >= g_handleSlots.size()) return nullptr;
    const HandleSlot& slot = g_handleSlots[index];
    return slot.generation == generation ? slot.object : nullptr;
}
[[nodiscard]] inline std::uint32_t CurrentGeneration(std::uint32_t index) noexcept {
    return index < g_handleSlots.size() ? g_handleSlots[index].generation : 0;
}
} // namespace internal

// Reads as null once the target is destroyed (immediately, or at the end of the frame for a
// deferred Destroy). Two refs compare equal when they reach the same target; every ref to a
// destroyed object equals nullptr.
template <class T> class Ref {
public:
    Ref() noexcept = default;
    Ref(std::nullptr_t) noexcept {}
    Ref(T* target) noexcept { // NOLINT: implicit on purpose, so a live pointer becomes a handle
        if (target != nullptr) {
            m_index = static_cast<const Object*>(target)->HandleIndex();
            m_generation = m_index != 0 ? internal::CurrentGeneration(m_index) : 0;
        }
    }
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*> && !std::is_same_v<U, T>>>
    Ref(const Ref<U>& other) noexcept : Ref(other.get()) {}

    [[nodiscard]] T* get() const noexcept { return static_cast<T*>(internal::ResolveHandle(m_index, m_generation)); }
    T* operator->() const noexcept { return get(); }
    T& operator*() const noexcept { return *get(); }
    explicit operator bool() const noexcept { return get() != nullptr; }

    // A ref of another type to the same target, or null when the target is not a U.
    template <class U> [[nodiscard]] Ref<U> As() const noexcept { return Ref<U>(dynamic_cast<U*>(get())); }

    void reset() noexcept {
        m_index = 0;
        m_generation = 0;
    }

    [[nodiscard]] std::uint32_t index() const noexcept { return m_index; }
    [[nodiscard]] std::uint32_t generation() const noexcept { return m_generation; }

    friend bool operator==(const Ref& a, std::nullptr_t) noexcept { return a.get() == nullptr; }
    template <class U> friend bool operator==(const Ref& a, const Ref<U>& b) noexcept {
        return static_cast<const Object*>(a.get()) == static_cast<const Object*>(b.get());
    }
    template <class U> friend bool operator==(const Ref& a, const U* b) noexcept {
        return static_cast<const Object*>(a.get()) == static_cast<const Object*>(b);
    }

private:
    std::uint32_t m_index = 0;
    std::uint32_t m_generation = 0;
};

} // namespace engine
