// Searches over every live component of a type, as the engine's object finders do.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"

#include <algorithm>
#include <vector>

namespace engine {

// The T components of scene objects, by creation; those of inactive objects only when asked.
// Template objects of prefabs and components being destroyed are left out.
template <class T> [[nodiscard]] std::vector<T*> FindObjectsOfType(bool includeInactive = false) {
    static_assert(std::is_base_of_v<Component, T>, "FindObjectsOfType finds components");
    struct Search {
        bool includeInactive;
        std::vector<T*> found;
    } search{includeInactive, {}};
    internal::ForEachLiveObject(
        [](Object* object, void* context) {
            auto* s = static_cast<Search*>(context);
            T* c = dynamic_cast<T*>(object);
            if (c == nullptr || c->IsBeingDestroyed() || c->gameObject() == nullptr) return;
            const GameObject* go = c->gameObject();
            if (go->isPrefabAsset() || (!s->includeInactive && !go->activeInHierarchy())) return;
            s->found.push_back(c);
        },
        &search);
    std::sort(search.found.begin(), search.found.end(),
              [](const T* a, const T* b) { return a->GetInstanceID() < b->GetInstanceID(); });
    return std::move(search.found);
}

template <class T> [[nodiscard]] T* FindObjectOfType(bool includeInactive = false) {
    auto all = FindObjectsOfType<T>(includeInactive);
    return all.empty() ? nullptr : all.front();
}

} // namespace engine
