// Frame callback dispatch: one list per callback, in component creation order.
//
// Each list holds every live component that may override that callback. Entries are nulled
// in place when a component is destroyed or turns out not to override the callback (its base
// version ran), and the lists are compacted at the end of the frame, so a walk never has to
// look anything up and never sees a freed component.
#include "platform/engine/Component.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

#include <algorithm>
#include <array>
#include <vector>

namespace engine::internal {

// Keeps components and lists linked both ways: m_dispatchSlot[k] is the component's index in
// lists[k], and m_startSlot its index in pendingStart, with kNoSlot for absent. This makes removal
// a direct write without a search, but any code that moves an entry must update the slot too.
class Dispatcher {
public:
    static constexpr int kLists = Component::kCallbackCount;
    static constexpr int kFixed = Component::kFixedUpdate;
    static constexpr int kUpdate = Component::kUpdate;
    static constexpr int kLate = Component::kLateUpdate;

    std::array<std::vector<Component*>, kLists> lists;
    std::array<bool, kLists> dirty{};
    std::vector<Component*> pendingStart;

    // Joins every list, whether or not the component overrides the callback; Dispatch drops it
    // from a list after the first call that shows it does not.
    void Register(Component* c) {
        for (int k = 0; k < kLists; ++k) {
            c->m_dispatchSlot[k] = static_cast<std::uint32_t>(lists[k].size());
            lists[k].push_back(c);
        }
    }

    void Unregister(Component* c) {
        for (int k = 0; k < kLists; ++k) {
            if (c->m_dispatchSlot[k] == Component::kNoSlot) continue;
            // Nulled rather than erased, so a walk in progress keeps its indices and skips the
            // entry.
            lists[k][c->m_dispatchSlot[k]] = nullptr;
            c->m_dispatchSlot[k] = Component::kNoSlot;
            dirty[k] = true;
        }
        if (c->m_startSlot != Component::kNoSlot) {
            pendingStart[c->m_startSlot] = nullptr;
            c->m_startSlot = Component::kNoSlot;
        }
    }

    void QueueStart(Component* c) {
        // A component is queued at most once at a time, and not again once it has started.
        if (c->m_startSlot != Component::kNoSlot || c->m_started) return;
        c->m_startSlot = static_cast<std::uint32_t>(pendingStart.size());
        pendingStart.push_back(c);
    }

    void RunStarts() {
        // Components queued by a Start callback land beyond this count and wait for the next call.
        const std::size_t count = pendingStart.size();
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = pendingStart[i];
            if (c == nullptr) continue;
            // The slot is released before anything else, so a component skipped below as disabled
            // can be queued again later.
            pendingStart[i] = nullptr;
            c->m_startSlot = Component::kNoSlot;
            // Disabled again since it was queued: it is queued anew when enabled.
            if (c->m_started || !c->m_enableState) continue;
            // Set before the call, so that Start disabling and enabling its own component does not
            // queue it a second time. It stays set if Start throws.
            c->m_started = true;
            Guarded(*c, "Start", [c] { c->Start(); });
            // Read after Start, which may have disabled the component; only then do the frame
            // callbacks begin to reach it.
            c->m_dispatch = c->m_enableState && c->m_started;
        }
        // Keep the ones queued during the walk, in order.
        std::vector<Component*> rest;
        for (std::size_t i = count; i < pendingStart.size(); ++i)
            if (Component* c = pendingStart[i]) {
                // Slots are renumbered for the new list: with a count of 3, a component queued at
                // index 3 moves to slot 0.
                c->m_startSlot = static_cast<std::uint32_t>(rest.size());
                rest.push_back(c);
            }
        pendingStart.swap(rest);
    }

    template <int K> void Dispatch() {
        auto& list = lists[K];
        // Components added during the walk have not started yet; the count keeps them out.
        const std::size_t count = list.size();
        // The list is indexed again after each callback, since a component created there can make
        // the vector reallocate.
        for (std::size_t i = 0; i < count; ++i) {
            Component* c = list[i];
            if (c == nullptr || !c->m_dispatch) continue;
            try {
                if constexpr (K == Component::kFixedUpdate)
                    c->FixedUpdate();
                else if constexpr (K == Component::kUpdate)
                    c->Update();
                else
                    c->LateUpdate();
            } catch (const std::exception& e) {
                LogCallbackFailure(*c, Name<K>(), e.what());
            } catch (...) {
                LogCallbackFailure(*c, Name<K>(), "unknown exception");
            }
            // The callback may have destroyed c, which nulls the entry; comparing list[i] avoids
            // dropping it twice. Reading c here relies on the caller's BusyScope keeping released
            // objects in memory, as RunFrame does.
            if ((c->m_overridden & (1u << K)) == 0 && list[i] == c) {
                list[i] = nullptr;
                c->m_dispatchSlot[K] = Component::kNoSlot;
                dirty[K] = true;
            }
        }
    }

    template <int K> static const char* Name() {
        if constexpr (K == Component::kFixedUpdate)
            return "FixedUpdate";
        else if constexpr (K == Component::kUpdate)
            return "Update";
        else
            return "LateUpdate";
    }

    // Closes the gaps while keeping the order: A, null, B, C becomes A, B, C with slots 0, 1, 2.
    // Call it only between walks, because it shifts the indices that a walk depends on.
    void Compact() {
        for (int k = 0; k < kLists; ++k) {
            if (!dirty[k]) continue;
            auto& list = lists[k];
            std::size_t out = 0;
            for (Component* c : list) {
                if (c == nullptr) continue;
                c->m_dispatchSlot[k] = static_cast<std::uint32_t>(out);
                // Writing in place works because out never runs ahead of the entry being read.
                list[out++] = c;
            }
            list.resize(out);
            dirty[k] = false;
        }
    }

    // Every woken component in creation order, for the application-wide callbacks.
    static std::vector<Ref<Component>> WokenComponents() {
        std::vector<Component*> found;
        ForEachLiveObject(
            [](Object* object, void* out) {
                // The visitor is a plain function pointer and cannot capture, so the result vector
                // travels through the context argument.
                auto* c = dynamic_cast<Component*>(object);
                if (c != nullptr && c->m_awoken && !c->IsBeingDestroyed())
                    static_cast<std::vector<Component*>*>(out)->push_back(c);
            },
            &found);
        std::sort(found.begin(), found.end(),
                  [](const Component* a, const Component* b) { return a->GetInstanceID() < b->GetInstanceID(); });
        return {found.begin(), found.end()};
    }

    // Works on a snapshot taken before the first call: components created by a callback are not
    // told, and those destroyed by one are skipped through their Ref. It opens its own BusyScope
    // because the host can call it outside a frame.
    static void Broadcast(const char* name, bool onlyActive, void (*call)(Component&, bool), bool value) {
        BusyScope busy;
        for (auto& c : WokenComponents()) {
            if (!c || (onlyActive && !c->m_enableState)) continue;
            Guarded(*c, name, [&] { call(*c, value); });
        }
    }

    // Leaves the slots stored in components untouched, so it belongs after the objects are gone,
    // as in Engine::Reset.
    void Reset() {
        for (auto& list : lists) list.clear();
        dirty.fill(false);
        pendingStart.clear();
    }
};

namespace {
Dispatcher& Lists() {
    static Dispatcher dispatcher;
    return dispatcher;
}
} // namespace

void RegisterForDispatch(Component* component) {
    Lists().Register(component);
}
void UnregisterFromDispatch(Component* component) {
    Lists().Unregister(component);
}
void QueueStart(Component* component) {
    Lists().QueueStart(component);
}
void RunPendingStarts() {
    Lists().RunStarts();
}
void DispatchFixedUpdate() {
    Lists().Dispatch<Dispatcher::kFixed>();
}
void DispatchUpdate() {
    Lists().Dispatch<Dispatcher::kUpdate>();
}
void DispatchLateUpdate() {
    Lists().Dispatch<Dispatcher::kLate>();
}
void CompactDispatch() {
    Lists().Compact();
}
void ResetDispatch() {
    Lists().Reset();
}

void BroadcastApplicationFocus(bool hasFocus) {
    Dispatcher::Broadcast(
        "OnApplicationFocus", true, [](Component& c, bool v) { c.OnApplicationFocus(v); }, hasFocus);
}

void BroadcastApplicationPause(bool paused) {
    Dispatcher::Broadcast(
        "OnApplicationPause", true, [](Component& c, bool v) { c.OnApplicationPause(v); }, paused);
}

// Unlike focus and pause, quit also reaches disabled components.
void BroadcastApplicationQuit() {
    Dispatcher::Broadcast(
        "OnApplicationQuit", false, [](Component& c, bool) { c.OnApplicationQuit(); }, false);
}

} // namespace engine::internal
