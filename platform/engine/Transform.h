// The transform of a game object: its place in the hierarchy and its pose.
#pragma once

#include "platform/engine/Component.h"

#include <string_view>
#include <vector>

namespace engine {

class Transform final : public Component {
public:
    Transform() noexcept : Component(NoCallbacks{}) {}

    [[nodiscard]] Transform* parent() const noexcept { return m_parent; }
    // Keeps the world pose; the same as SetParent(parent, true).
    void set_parent(Transform* parent) { SetParent(parent, true); }
    // Refused (logged) when it would make a cycle or when either side is being destroyed.
    void SetParent(Transform* parent, bool worldPositionStays);
    [[nodiscard]] Transform* root() const noexcept;
    [[nodiscard]] bool IsChildOf(const Transform* ancestor) const noexcept;

    [[nodiscard]] int childCount() const noexcept { return static_cast<int>(m_children.size()); }
    // Null for an index out of range.
    [[nodiscard]] Transform* GetChild(int index) const noexcept;
    // A direct child by name, or a descendant by a "/"-separated path of names.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] int GetSiblingIndex() const noexcept;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(m_parent != nullptr ? m_parent->childCount() : 0); }
    void DetachChildren();

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend struct TransformAccess;

    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
};

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = m_transform; t != nullptr; t = t->parent())
        if (T* found = t->gameObject()->template GetComponent<T>()) return found;
    return nullptr;
}

} // namespace engine
