// A game object: a named node of a scene with a transform and components.
#pragma once

#include "platform/engine/Object.h"

#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace engine {

class Component;
class Scene;
class Transform;

namespace internal {
struct GameObjectKey {
    explicit GameObjectKey() = default;
};
} // namespace internal

class GameObject final : public Object {
public:
    // Created in the active scene, active, on layer 0 and tagged "Untagged".
    static GameObject* Create(std::string name = "GameObject");

    GameObject(internal::GameObjectKey, std::string name);
    ~GameObject() override;

    [[nodiscard]] Transform* transform() const noexcept { return m_transform; }
    [[nodiscard]] GameObject* gameObject() noexcept { return this; }

    [[nodiscard]] bool activeSelf() const noexcept { return m_activeSelf; }
    [[nodiscard]] bool activeInHierarchy() const noexcept { return m_activeInHierarchy; }
    void SetActive(bool value);

    [[nodiscard]] int layer() const noexcept { return m_layer; }
    void set_layer(int value) noexcept { m_layer = value; }
    [[nodiscard]] const std::string& tag() const noexcept { return m_tag; }
    void set_tag(std::string value) { m_tag = std::move(value); }
    [[nodiscard]] bool CompareTag(std::string_view tag) const noexcept { return m_tag == tag; }

    [[nodiscard]] Scene scene() const;
    // Template objects loaded from prefab files: they get no callbacks and belong to no scene.
    [[nodiscard]] bool isPrefabAsset() const noexcept { return m_prefabAsset; }
    [[nodiscard]] bool survivesSceneLoads() const;

    // Adding runs Awake, then OnEnable when the object is active. Returns null when the object
    // is being destroyed or the component destroyed itself while waking.
    template <class T> T* AddComponent();
    // By registered type name; null (logged) for an unknown name.
    Component* AddComponent(std::string_view typeName);

    template <class T> [[nodiscard]] T* GetComponent() const;
    [[nodiscard]] Component* GetComponent(std::string_view typeName) const;
    template <class T> [[nodiscard]] std::vector<T*> GetComponents() const;
    template <class T> [[nodiscard]] T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T> [[nodiscard]] std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T> [[nodiscard]] T* GetComponentInParent() const;
    // Every component, the transform first.
    [[nodiscard]] std::span<Component* const> components() const noexcept { return m_components; }

    // The first active object of that name in the loaded scenes; a name with "/" is a path
    // from a root object.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

protected:
    void DestroyNow() override;

private:
    friend class Component;
    friend class Transform;
    friend struct GameObjectAccess;

    Component* AttachComponent(Component* component, bool wake);
    void CollectSubtree(std::vector<GameObject*>& out, bool includeInactive) const;
    void RefreshHierarchyActivity();
    void SetSceneRecursive(int sceneHandle);
    bool CanAddComponents() const;

    Transform* m_transform = nullptr;
    std::vector<Component*> m_components;
    std::string m_tag = "Untagged";
    int m_layer = 0;
    int m_scene = 0;
    bool m_activeSelf = true;
    bool m_activeInHierarchy = true;
    bool m_prefabAsset = false;
};

} // namespace engine

#include "platform/engine/Component.h"

namespace engine {

template <class T> T* GameObject::AddComponent() {
    static_assert(std::is_base_of_v<Component, T>, "AddComponent needs a component type");
    static_assert(!std::is_same_v<T, Transform>, "every game object already has its transform");
    if (!CanAddComponents()) return nullptr;
    return static_cast<T*>(AttachComponent(internal::CreateObject<T>(), true));
}

template <class T> T* GameObject::GetComponent() const {
    for (Component* c : m_components)
        if (!c->IsBeingDestroyed())
            if (T* found = dynamic_cast<T*>(c)) return found;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponents() const {
    std::vector<T*> out;
    for (Component* c : m_components)
        if (!c->IsBeingDestroyed())
            if (T* found = dynamic_cast<T*>(c)) out.push_back(found);
    return out;
}

template <class T> T* GameObject::GetComponentInChildren(bool includeInactive) const {
    std::vector<GameObject*> nodes;
    CollectSubtree(nodes, includeInactive);
    for (GameObject* node : nodes)
        if (T* found = node->GetComponent<T>()) return found;
    return nullptr;
}

template <class T> std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<GameObject*> nodes;
    CollectSubtree(nodes, includeInactive);
    std::vector<T*> out;
    for (GameObject* node : nodes)
        for (T* found : node->GetComponents<T>()) out.push_back(found);
    return out;
}

} // namespace engine

// Transform.h defines GetComponentInParent, which needs the complete Transform.
#include "platform/engine/Transform.h"
