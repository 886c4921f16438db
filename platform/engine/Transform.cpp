#include "platform/engine/Transform.h"

#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

#include <algorithm>

namespace engine {

Transform* Transform::root() const noexcept {
    const Transform* t = this;
    while (t->m_parent != nullptr) t = t->m_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const noexcept {
    if (ancestor == nullptr) return false;
    for (const Transform* t = this; t != nullptr; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::GetChild(int index) const noexcept {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->m_children)
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const noexcept {
    if (m_parent != nullptr) {
        const auto& list = m_parent->m_children;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    const auto roots = gameObject()->scene().GetRootGameObjects();
    const auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it != roots.end() ? static_cast<int>(it - roots.begin()) : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (m_parent == nullptr) return; // root order follows creation
    auto& list = m_parent->m_children;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    const auto clamped = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(list.size()));
    list.insert(list.begin() + clamped, this);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    (void)worldPositionStays;
    if (parent == m_parent) return;
    GameObject* go = gameObject();
    if (go->IsBeingDestroyed() || (parent != nullptr && parent->gameObject()->IsBeingDestroyed())) {
        Debug::LogError("Cannot change the parent of '" + go->name() + "' while either side is being destroyed");
        return;
    }
    if (parent != nullptr && parent->IsChildOf(this)) {
        Debug::LogError("Cannot make '" + parent->gameObject()->name() + "' the parent of its ancestor '" +
                        go->name() + "'");
        return;
    }
    if (parent != nullptr && parent->gameObject()->isPrefabAsset() != go->isPrefabAsset()) {
        Debug::LogError("Cannot parent '" + go->name() + "' across a prefab asset and a scene");
        return;
    }
    internal::BusyScope busy;
    if (m_parent != nullptr)
        std::erase(m_parent->m_children, this);
    else if (!go->isPrefabAsset())
        internal::RemoveSceneRoot(go->m_scene, go);
    m_parent = parent;
    if (parent != nullptr) {
        parent->m_children.push_back(this);
        go->SetSceneRecursive(parent->gameObject()->m_scene);
    } else if (!go->isPrefabAsset()) {
        internal::AddSceneRoot(go->m_scene, go);
    }
    go->RefreshHierarchyActivity();
}

void Transform::DetachChildren() {
    const std::vector<Transform*> children = m_children;
    for (Transform* child : children) child->SetParent(nullptr, true);
}

void Transform::DestroyNow() {
    Debug::LogError("Cannot destroy the Transform of '" + gameObject()->name() + "'; destroy the game object instead");
}

} // namespace engine
