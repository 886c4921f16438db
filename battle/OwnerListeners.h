// Event-bus listeners bound to one owner, a shared record such as a battle or a battle scene.
//
// Each listener is skipped once its owner is gone or has removed it (also within a dispatch that
// began before), and the owner is held for the length of its call, so a handler may end or drop
// its own owner. The owner removes them when it is done with them; the rest go with the owner.
#pragma once

#include "foundation/EventMgr.h"

#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

namespace rpg {

namespace internal {
template <typename M> struct ListenerMethod;
template <typename O, typename E> struct ListenerMethod<void (O::*)(const E&)> {
    using Owner = O;
    using Event = E;
};
} // namespace internal

template <typename Owner> class OwnerListeners {
public:
    explicit OwnerListeners(Owner& owner) : m_owner(&owner) {}
    ~OwnerListeners() { RemoveAll(); }
    OwnerListeners(const OwnerListeners&) = delete;
    OwnerListeners& operator=(const OwnerListeners&) = delete;

    // Appends Method of the owner to the listeners of the id.
    template <auto Method> void Add(int id) {
        using Traits = internal::ListenerMethod<decltype(Method)>;
        using Event = typename Traits::Event;
        static_assert(std::is_base_of_v<typename Traits::Owner, Owner>, "a method of the owner");
        Owner* owner = m_owner;
        const std::weak_ptr<const char> alive = m_alive;
        EventDelegate<Event> listener([owner, alive](const Event& e) {
            if (alive.expired()) {
                return;
            }
            const auto weak = owner->weak_from_this();
            const auto held = weak.lock();
            // An owner that was shared and is no longer is being destroyed; one that was never
            // shared lives as long as this object.
            if (held == nullptr && (weak.owner_before(decltype(weak){}) || decltype(weak){}.owner_before(weak))) {
                return;
            }
            (owner->*Method)(e);
        });
        if (EventMgr::AddEventListener(id, listener)) {
            m_entries.push_back(
                Entry{id, &Tag<Method>::id, [id, listener] { EventMgr::RemoveEventListener(id, listener); }});
        }
    }

    // Removes the one of Method added last for the id.
    template <auto Method> void Remove(int id) {
        for (auto i = m_entries.size(); i-- > 0;) {
            if (m_entries[i].id == id && m_entries[i].method == &Tag<Method>::id) {
                const Entry entry = std::move(m_entries[i]);
                m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(i));
                entry.remove();
                return;
            }
        }
    }

    // Removes every listener; one still in a running dispatch is skipped there.
    void RemoveAll() {
        std::vector<Entry> entries = std::move(m_entries);
        m_entries.clear();
        m_alive = std::make_shared<const char>();
        for (const Entry& entry : entries) {
            entry.remove();
        }
    }

    [[nodiscard]] std::size_t Count() const noexcept { return m_entries.size(); }

private:
    template <auto Method> struct Tag { static inline char id = 0; };

    struct Entry {
        int id;
        const void* method;
        std::function<void()> remove;
    };

    Owner* m_owner;
    std::shared_ptr<const char> m_alive = std::make_shared<const char>();
    std::vector<Entry> m_entries;
};

} // namespace rpg
