// Unloading the assets nothing uses any more: a mark from the roots, then a sweep of the assets.
#include "platform/engine/Asset.h"
#include "platform/engine/AssetBundle.h"
#include "platform/engine/AssetDatabase.h"
#include "platform/engine/AssetRecords.h"
#include "platform/engine/AsyncOperation.h"
#include "platform/engine/Component.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <unordered_set>
#include <variant>
#include <vector>

namespace engine {
namespace {

class UsedObjects {
public:
    void Reach(Object* object) {
        if (object == nullptr || object->IsBeingDestroyed() || !m_reached.insert(object).second) return;
        m_pending.push_back(object);
    }

    // Follows everything reached until nothing new turns up.
    void Spread() {
        while (!m_pending.empty()) {
            Object* object = m_pending.back();
            m_pending.pop_back();
            Follow(*object);
        }
    }

    [[nodiscard]] bool Contains(Object* object) const { return m_reached.contains(object); }

private:
    void Follow(const Object& object) {
        object.VisitReferences([this](Object* target) { Reach(target); });
        if (const auto* go = dynamic_cast<const GameObject*>(&object)) {
            for (Component* component : go->components()) Reach(component);
            const Transform* t = go->transform();
            for (int i = 0; i < t->childCount(); ++i) Reach(t->GetChild(i)->gameObject());
        } else if (const auto* component = dynamic_cast<const Component*>(&object)) {
            FollowProperties(*component);
        }
    }

    void FollowProperties(const Component& component) {
        const ComponentType* type = ComponentRegistry::Find(typeid(component));
        if (type == nullptr) return;
        for (const PropertyInfo& property : type->properties)
            if (property.kind == PropertyKind::Object || property.kind == PropertyKind::List)
                ReachValue(property.get(component));
    }

    void ReachValue(const PropertyValue& value) {
        if (const auto* ref = std::get_if<Ref<Object>>(&value)) {
            Reach(ref->get());
        } else if (const auto* list = std::get_if<PropertyList>(&value)) {
            for (const PropertyRecord& record : list->records)
                for (const PropertyValue& field : record.fields) ReachValue(field);
        }
    }

    std::unordered_set<Object*> m_reached;
    std::vector<Object*> m_pending;
};

// A template tree goes with its root; a host-made shader is built-in.
bool IsUnloadable(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object))
        return go->isPrefabAsset() && go->transform()->parent() == nullptr;
    if (auto* shader = dynamic_cast<Shader*>(object)) return !shader->assetPath().empty();
    return dynamic_cast<Asset*>(object) != nullptr;
}

bool IsRoot(Object* object) {
    if (auto* go = dynamic_cast<GameObject*>(object)) return !go->isPrefabAsset();
    return dynamic_cast<AssetBundle*>(object) != nullptr;
}

void UnloadUnused() {
    std::vector<Object*> live;
    internal::ForEachLiveObject(
        [](Object* object, void* out) { static_cast<std::vector<Object*>*>(out)->push_back(object); }, &live);
    UsedObjects used;
    for (Object* object : live)
        if (IsRoot(object)) used.Reach(object);
    used.Spread();

    std::vector<Ref<Object>> unused;
    for (Object* object : live)
        if (!object->IsBeingDestroyed() && IsUnloadable(object) && !used.Contains(object)) unused.emplace_back(object);
    internal::BusyScope busy;
    for (const Ref<Object>& object : unused) Object::DestroyImmediate(object.get());
}

class UnloadUnusedAssetsOperation final : public AsyncOperation {
protected:
    bool Advance() override {
        UnloadUnused();
        return true;
    }
};

} // namespace

std::shared_ptr<AsyncOperation> Resources::UnloadUnusedAssets() {
    auto operation = std::make_shared<UnloadUnusedAssetsOperation>();
    internal::StartAsyncOperation(operation);
    return operation;
}

} // namespace engine
