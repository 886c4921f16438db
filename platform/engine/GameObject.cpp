/*
 * Creates game objects, attaches and wakes their components, passes activity changes down the
 * tree, searches loaded scenes and destroys whole trees. An object starts with its transform as a
 * scene root, or as a prefab template outside any scene. Components are woken on attaching, or
 * later by WakeTree when a tree is built first. Callbacks may destroy or move objects, so loops
 * that run them work on copied lists of Refs and test each one before use.
 */
#include "platform/engine/GameObject.h"

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/Log.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Scene.h"
#include "platform/engine/SceneManager.h"
#include "platform/engine/Transform.h"

namespace engine {

using internal::Guarded;

namespace {

// Callbacks may add or remove components, which would invalidate iteration over the live vector. A
// Ref tests false once its component is gone, where a raw pointer would dangle.
std::vector<Ref<Component>> SnapshotComponents(const std::vector<Component*>& components) {
    std::vector<Ref<Component>> out;
    out.reserve(components.size());
    for (Component* c : components) out.emplace_back(c);
    return out;
}

} // namespace

GameObject::GameObject(internal::GameObjectKey, std::string name) : Object(std::move(name)) {}
GameObject::~GameObject() = default;

GameObject* GameObject::Create(std::string name) {
    return GameObjectAccess::CreateIn(std::move(name), internal::ActiveSceneHandle(), false);
}

GameObject* GameObjectAccess::CreateIn(std::string name, int sceneHandle, bool prefabAsset) {
    auto* go = internal::CreateObject<GameObject>(internal::GameObjectKey{}, std::move(name));
    auto* transform = internal::CreateObject<Transform>();
    transform->m_gameObject = go;
    go->m_transform = transform;
    // Added directly and first, which keeps the transform at the front of the list; it does not
    // pass through AttachComponent.
    go->m_components.push_back(transform);
    go->m_prefabAsset = prefabAsset;
    if (prefabAsset) {
        // A template is never active in the hierarchy, whatever its own flag says, and its scene
        // handle stays 0.
        go->m_activeInHierarchy = false;
    } else {
        go->m_scene = sceneHandle;
        internal::AddSceneRoot(sceneHandle, go);
    }
    return go;
}

void GameObjectAccess::MoveToScene(GameObject* root, int sceneHandle) {
    // Only a root can be moved, since a child belongs to the scene of its parent; a call for a
    // child does nothing.
    if (root->m_scene == sceneHandle || root->transform()->parent() != nullptr) return;
    // The old handle is needed here, so this comes before SetSceneRecursive overwrites it.
    internal::RemoveSceneRoot(root->m_scene, root);
    root->SetSceneRecursive(sceneHandle);
    internal::AddSceneRoot(sceneHandle, root);
}

// For trees still being built: the component is attached, but its Awake waits for WakeTree.
Component* GameObjectAccess::AttachUnawoken(GameObject* object, Component* component) {
    return object->AttachComponent(component, false);
}

// Changes the flags of this one object without callbacks and without touching its children, which
// may be stale until WakeTree goes over them.
void GameObjectAccess::SetActiveSelfQuietly(GameObject* object, bool active) {
    object->m_activeSelf = active;
    if (!object->m_prefabAsset) {
        const Transform* parent = object->transform()->parent();
        object->m_activeInHierarchy = active && (parent == nullptr || parent->gameObject()->m_activeInHierarchy);
    }
}

int GameObjectAccess::SceneHandleOf(const GameObject* object) {
    return object->m_scene;
}

void GameObjectAccess::WakeTree(GameObject* root) {
    internal::BusyScope busy;
    std::vector<GameObject*> nodes;
    // Parents come before their children, so each parent's hierarchy flag is already right when a
    // child's is worked out from it. Inactive nodes are included because their flags need settling
    // too.
    root->CollectSubtree(nodes, true);
    std::vector<Ref<GameObject>> refs(nodes.begin(), nodes.end());
    for (auto& node : refs) {
        if (!node) continue;
        // Active flags were set quietly while building; make them consistent first.
        SetActiveSelfQuietly(node.get(), node->m_activeSelf);
        for (auto& c : SnapshotComponents(node->m_components)) {
            if (!c) continue;
            c->RunAwake();
            // Awake may have destroyed the component, so the Ref is tested again.
            if (c) c->RefreshActivity();
        }
    }
}

bool GameObject::CanAddComponents() const {
    if (!IsBeingDestroyed()) return true;
    Debug::LogError("Cannot add a component to '" + name() + "' while it is being destroyed");
    return false;
}

// Links the component, registers it for dispatch if it takes callbacks, then wakes it if asked.
// Components of templates are linked only. The result is null when the component destroyed itself
// while waking.
Component* GameObject::AttachComponent(Component* component, bool wake) {
    component->m_gameObject = this;
    m_components.push_back(component);
    if (m_prefabAsset) return component;
    if (component->m_takesCallbacks) internal::RegisterForDispatch(component);
    if (!wake) return component;
    internal::BusyScope busy;
    Ref<Component> ref(component);
    component->RunAwake();
    if (ref) component->RefreshActivity();
    return ref.get();
}

Component* GameObject::AddComponent(std::string_view typeName) {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (type == nullptr) {
        Debug::LogError("AddComponent: unknown component type '" + std::string(typeName) + "'");
        return nullptr;
    }
    // Checked before create, so that no component is made that would have no object to belong to.
    if (!CanAddComponents()) return nullptr;
    return AttachComponent(type->create(), true);
}

Component* GameObject::GetComponent(std::string_view typeName) const {
    const ComponentType* type = ComponentRegistry::Find(typeName);
    if (type == nullptr) return nullptr;
    // Returns the first match in the order of attaching and passes over components already being
    // destroyed. An unknown type name gives null, with no message from here.
    for (Component* c : m_components)
        if (!c->IsBeingDestroyed() && type->isInstance(*c)) return c;
    return nullptr;
}

Scene GameObject::scene() const {
    return Scene(m_scene);
}

bool GameObject::survivesSceneLoads() const {
    // Handle 0 means no scene, as on templates, and must not count as a match.
    return m_scene != 0 && m_scene == internal::DontDestroyOnLoadSceneHandle();
}

void GameObject::SetActive(bool value) {
    if (m_activeSelf == value || IsBeingDestroyed()) return;
    m_activeSelf = value;
    // A template only records the flag; it has no hierarchy activity to refresh.
    if (m_prefabAsset) return;
    internal::BusyScope busy;
    RefreshHierarchyActivity();
}

// Works out the effective state from the object's own flag and its parent's state, tells the
// components, then goes down to the children. A child with its own flag on still becomes inactive
// when its parent does.
void GameObject::RefreshHierarchyActivity() {
    const Transform* parent = m_transform->parent();
    const bool parentActive = parent == nullptr || parent->gameObject()->m_activeInHierarchy;
    const bool want = m_activeSelf && parentActive && !m_prefabAsset && !IsBeingDestroyed();
    // With no change here the children cannot be affected either, so the walk stops.
    if (want == m_activeInHierarchy) return;
    // Set before the callbacks, so code they run sees the new state.
    m_activeInHierarchy = want;
    Ref<GameObject> self(this);
    for (auto& c : SnapshotComponents(m_components)) {
        if (!c) continue;
        // Routines are stopped only on deactivation, before the component learns of it.
        if (!want) internal::StopRoutinesOf(c.get());
        c->RefreshActivity();
    }
    // A component callback may have destroyed this object, so its members must not be touched
    // before this test.
    if (!self) return;
    std::vector<Ref<GameObject>> children;
    for (Transform* child : m_transform->m_children) children.emplace_back(child->gameObject());
    // Children that a callback destroyed or moved to another parent are left out.
    for (auto& child : children)
        if (child && child->m_transform->parent() == m_transform) child->RefreshHierarchyActivity();
}

void GameObject::SetSceneRecursive(int sceneHandle) {
    m_scene = sceneHandle;
    for (Transform* child : m_transform->m_children) child->gameObject()->SetSceneRecursive(sceneHandle);
}

void GameObject::CollectSubtree(std::vector<GameObject*>& out, bool includeInactive) const {
    // An inactive node ends the walk for its whole subtree, as nothing below it can be active.
    // Templates are exempt, because their hierarchy flag is always false and they would otherwise
    // yield nothing.
    if (!includeInactive && !m_activeInHierarchy && !m_prefabAsset) return;
    out.push_back(const_cast<GameObject*>(this));
    for (Transform* child : m_transform->m_children) child->gameObject()->CollectSubtree(out, includeInactive);
}

void GameObject::DestroyNow() {
    // The whole tree is marked first, so callbacks cannot re-enter its destruction, re-parent
    // into it or add to it. Subtrees already being destroyed by an outer call are left to it.
    std::vector<GameObject*> nodes;
    std::vector<GameObject*> stack{this};
    while (!stack.empty()) {
        GameObject* node = stack.back();
        stack.pop_back();
        // The exception for this object lets destruction go on even if it was marked before the
        // call.
        if (node != this && node->IsBeingDestroyed()) continue;
        node->MarkDestroying();
        nodes.push_back(node);
        const auto& children = node->m_transform->m_children;
        // Pushed in reverse, so the first child is popped first: children A and B are listed as A,
        // A's subtree, then B.
        for (auto it = children.rbegin(); it != children.rend(); ++it) stack.push_back((*it)->gameObject());
    }

    for (GameObject* node : nodes) {
        for (auto& c : SnapshotComponents(node->m_components)) {
            if (!c || c->IsBeingDestroyed() || !c->m_enableState) continue;
            // Cleared before the callback, so a nested call cannot run OnDisable a second time.
            c->m_enableState = false;
            c->m_dispatch = false;
            Guarded(*c, "OnDisable", [&] { c->OnDisable(); });
        }
        node->m_activeInHierarchy = false;
    }
    // A separate pass: every OnDisable in the tree comes before the first OnDestroy, so OnDestroy
    // meets no sibling or child still enabled. Components that never woke get no OnDestroy.
    for (GameObject* node : nodes) {
        for (auto& c : SnapshotComponents(node->m_components)) {
            if (!c || c->IsBeingDestroyed() || !c->m_awoken) continue;
            c->m_awoken = false;
            Guarded(*c, "OnDestroy", [&] { c->OnDestroy(); });
        }
    }

    // Only the top object is unlinked, from its parent or from the scene's roots; the nodes below
    // it are released along with it.
    if (Transform* parent = m_transform->m_parent) {
        auto& siblings = parent->m_children;
        std::erase(siblings, m_transform);
        m_transform->m_parent = nullptr;
    } else if (!m_prefabAsset) {
        internal::RemoveSceneRoot(m_scene, this);
    }
    for (GameObject* node : nodes) {
        for (Component* c : node->m_components) {
            if (c->HandleIndex() == 0) continue; // destroyed on its own during a callback
            // Routines and dispatch entries refer to the component, so they are dropped before it
            // is released. The object follows its components, because its list is still being
            // read.
            internal::StopRoutinesOf(c);
            internal::UnregisterFromDispatch(c);
            c->Release();
        }
        node->Release();
    }
}

GameObject* GameObject::Find(std::string_view name) {
    if (name.empty()) return nullptr;
    const bool isPath = name.find('/') != std::string_view::npos;
    std::string_view path = name;
    // "/A/B/C" gives the root "A" and the rest "B/C". The leading slash matters: "/A" matches only
    // a root, while plain "A" matches at any depth.
    if (isPath && path.front() == '/') path.remove_prefix(1);
    const std::string_view rootName = isPath ? path.substr(0, path.find('/')) : path;
    const std::string_view rest =
        isPath && path.find('/') != std::string_view::npos ? path.substr(path.find('/') + 1) : std::string_view{};
    for (const Scene& scene : SceneManager::GetLoadedScenes(true)) {
        for (GameObject* root : scene.GetRootGameObjects()) {
            if (isPath) {
                if (root->name() != rootName || !root->activeInHierarchy()) continue;
                if (rest.empty()) return root;
                // If the path is not found below this root, or ends at an inactive object, the
                // search goes on with the next root of that name.
                if (Transform* found = root->transform()->Find(rest))
                    if (found->gameObject()->activeInHierarchy()) return found->gameObject();
                continue;
            }
            std::vector<GameObject*> nodes;
            // Lists active objects only, parents before children, so a whole branch is searched
            // before the next sibling.
            root->CollectSubtree(nodes, false);
            for (GameObject* node : nodes)
                if (node->name() == name) return node;
        }
    }
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (const Scene& scene : SceneManager::GetLoadedScenes(true))
        for (GameObject* root : scene.GetRootGameObjects()) {
            std::vector<GameObject*> nodes;
            // The same walk as in Find, so the first match follows scene, root and then depth
            // order.
            root->CollectSubtree(nodes, false);
            for (GameObject* node : nodes)
                if (node->CompareTag(tag)) return node;
        }
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    // Matches are collected in that same order; with none the vector is empty.
    std::vector<GameObject*> out;
    for (const Scene& scene : SceneManager::GetLoadedScenes(true))
        for (GameObject* root : scene.GetRootGameObjects()) {
            std::vector<GameObject*> nodes;
            root->CollectSubtree(nodes, false);
            for (GameObject* node : nodes)
                if (node->CompareTag(tag)) out.push_back(node);
        }
    return out;
}

} // namespace engine
