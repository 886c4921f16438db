// Copies of game object trees, through the component registry's property tables.
#include "platform/engine/Asset.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/ObjectFile.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"

#include <map>
#include <utility>
#include <vector>

namespace engine::internal {
namespace {

// Shared by one whole copy run. The map holds game objects, transforms and components, so any kind
// of reference can be remapped; the component pairs keep creation order for the later property
// pass.
struct Copy {
    std::map<const Object*, Object*> map; // original -> copy
    std::vector<std::pair<const Component*, Component*>> components;
};

// Builds the objects and bare components depth first and fills the map, but copies no component
// properties. Those wait for CopyProperties, because a reference may point at a part of the tree
// that has no copy yet.
GameObject* CopyTree(const GameObject& source, Transform* parent, int sceneHandle, Copy& copy) {
    GameObject* go = GameObjectAccess::CreateIn(source.name(), sceneHandle, false);
    GameObjectAccess::SetActiveSelfQuietly(go, source.activeSelf());
    go->set_layer(source.layer());
    go->set_tag(source.tag());
    const Transform* from = source.transform();
    // Attached with worldPositionStays false, then given the source's local values, so each child
    // keeps its place relative to its parent.
    if (parent != nullptr) go->transform()->SetParent(parent, false);
    go->transform()->SetLocalPositionAndRotation(from->localPosition(), from->localRotation());
    go->transform()->set_localScale(from->localScale());
    copy.map[&source] = go;
    copy.map[from] = go->transform();
    for (const Component* c : source.components()) {
        // The transform is skipped because the new object already has one, mapped above.
        // Components left out here get no map entry, so references to them keep pointing at the
        // original.
        if (c == from || c->IsBeingDestroyed()) continue;
        const ComponentType* type = ComponentRegistry::Find(typeid(*c));
        if (type == nullptr) {
            Debug::LogWarning("Instantiate: " + c->GetTypeName() + " on '" + source.name() +
                              "' is not a registered component type; the copy is made without it");
            continue;
        }
        // Attached without waking, so no component starts before the tree is complete and its
        // properties are set; InstantiateObject wakes everything at the end.
        Component* made = GameObjectAccess::AttachUnawoken(go, type->create());
        ComponentAccess::SetEnabledQuietly(*made, c->enabled());
        copy.map[c] = made;
        copy.components.emplace_back(c, made);
    }
    for (int i = 0; i < from->childCount(); ++i)
        CopyTree(*from->GetChild(i)->gameObject(), go->transform(), sceneHandle, copy);
    return go;
}

// References into the copied tree point at the copies, inside lists too.
void Remap(const Copy& copy, PropertyValue& value) {
    if (auto* ref = std::get_if<Ref<Object>>(&value)) {
        // A target outside the copied tree is not in the map and is left as it is, so the copy
        // shares it with the original.
        if (auto it = copy.map.find(ref->get()); it != copy.map.end()) *ref = Ref<Object>(it->second);
    } else if (auto* list = std::get_if<PropertyList>(&value)) {
        for (PropertyRecord& record : list->records)
            for (PropertyValue& field : record.fields) Remap(copy, field);
    }
}

// Runs after CopyTree has finished, when the map is complete. Each value is read from the source,
// remapped and then set on the copy, so the source is not changed.
void CopyProperties(const Copy& copy) {
    for (const auto& [source, made] : copy.components) {
        const ComponentType* type = ComponentRegistry::Find(typeid(*source));
        for (const PropertyInfo& property : type->properties) {
            PropertyValue value = property.get(*source);
            Remap(copy, value);
            property.set(*made, value);
        }
    }
}

} // namespace

// When position is given, rotation must be given too, since both are dereferenced. A component as
// the original copies its whole game object and returns the matching component of the copy.
Object* InstantiateObject(Object* original, Transform* parent, bool worldSpace, const Vector3* position,
                          const Quaternion* rotation) {
    GameObject* source = dynamic_cast<GameObject*>(original);
    Component* sourceComponent = nullptr;
    if (source == nullptr)
        if ((sourceComponent = dynamic_cast<Component*>(original)) != nullptr) source = sourceComponent->gameObject();
    if (source == nullptr || source->IsBeingDestroyed()) {
        Debug::LogError(original == nullptr || dynamic_cast<Asset*>(original) == nullptr
                            ? "Instantiate: the original is null or destroyed"
                            : "Instantiate: only game objects and components can be copied");
        return nullptr;
    }
    if (parent != nullptr && (parent->gameObject()->isPrefabAsset() || parent->IsBeingDestroyed())) {
        Debug::LogError("Instantiate: the parent must be a live scene object");
        return nullptr;
    }
    BusyScope busy;
    const int scene = parent != nullptr ? GameObjectAccess::SceneHandleOf(parent->gameObject()) : ActiveSceneHandle();
    Copy copy;
    GameObject* root = CopyTree(*source, nullptr, scene, copy);
    root->set_name(source->name() + "(Clone)");
    CopyProperties(copy);

    Transform* t = root->transform();
    const Transform* from = source->transform();
    if (position != nullptr) {
        if (parent != nullptr) t->SetParent(parent, false);
        t->SetPositionAndRotation(*position, *rotation);
    } else if (parent == nullptr || worldSpace) {
        // The root has no parent yet, so its local values are its world values. A source at local
        // x 2 under an unrotated, unscaled parent at x 10 gives a copy at x 12; SetParent with
        // true then keeps that world pose.
        t->SetLocalPositionAndRotation(from->position(), from->rotation());
        if (parent != nullptr) t->SetParent(parent, true);
    } else {
        t->SetParent(parent, false);
    }

    const Ref<GameObject> rootRef(root);
    // Looked up before waking. The lookup yields null for a component that CopyTree skipped.
    const Ref<Object> result(sourceComponent != nullptr ? copy.map[sourceComponent] : root);
    GameObjectAccess::WakeTree(root);
    // The references are tested only after WakeTree, so a copy that was destroyed while waking is
    // returned as null rather than as a dangling pointer.
    return rootRef ? result.get() : nullptr;
}

} // namespace engine::internal
