#include "platform/engine/ComponentRegistry.h"

#include "platform/engine/Log.h"

#include <map>

namespace engine {
namespace {

struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::map<std::string, ComponentType*, std::less<>> byName;
    std::map<std::type_index, ComponentType*> byType;
};

Registry& Types() {
    static Registry registry;
    return registry;
}

} // namespace

ComponentType& ComponentRegistry::Add(std::string name, const std::type_info& type,
                                      std::function<Component*()> create,
                                      std::function<bool(const Component&)> isInstance) {
    Registry& registry = Types();
    if (auto it = registry.byType.find(type); it != registry.byType.end() && it->second->name == name)
        return *it->second;
    if (auto it = registry.byName.find(name); it != registry.byName.end()) {
        Debug::LogWarning("Component type '" + name + "' registered again; the later registration wins");
        registry.byType.erase(it->second->type);
    }
    auto entry = std::make_unique<ComponentType>(
        ComponentType{std::move(name), std::type_index(type), std::move(create), std::move(isInstance)});
    ComponentType* raw = entry.get();
    registry.types.push_back(std::move(entry));
    registry.byName[raw->name] = raw;
    registry.byType.insert_or_assign(raw->type, raw);
    return *raw;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    const Registry& registry = Types();
    auto it = registry.byName.find(name);
    return it != registry.byName.end() ? it->second : nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
    const Registry& registry = Types();
    auto it = registry.byType.find(std::type_index(type));
    return it != registry.byType.end() ? it->second : nullptr;
}

std::vector<std::string> ComponentRegistry::Names() {
    std::vector<std::string> names;
    for (const auto& [name, type] : Types().byName) names.push_back(name);
    return names;
}

void ComponentRegistry::Clear() {
    Registry& registry = Types();
    registry.byName.clear();
    registry.byType.clear();
    registry.types.clear();
}

} // namespace engine
