/*
 * Stores component types in one process-wide table and finds them by name or by C++ type. Add
 * creates or replaces entries, while Find and Names first make sure the engine's own types are
 * registered. One vector owns the entries and two maps point into them, so the three have to
 * change together.
 */
#include "platform/engine/ComponentRegistry.h"

#include "platform/engine/Log.h"

#include <map>

namespace engine {
namespace {

// Each entry is allocated separately, so its address survives growth of the vector. Replaced
// entries stay in types, which keeps pointers to them valid until Clear. The transparent
// comparator lets byName be searched with a string_view.
struct Registry {
    std::vector<std::unique_ptr<ComponentType>> types;
    std::map<std::string, ComponentType*, std::less<>> byName;
    std::map<std::type_index, ComponentType*> byType;
    bool builtins = false;
};

Registry& Types() {
    static Registry registry;
    return registry;
}

// The engine's own component types register on first lookup.
void EnsureBuiltins() {
    Registry& registry = Types();
    if (registry.builtins) return;
    // Set before registering, so a lookup made during registration returns at once instead of
    // recursing.
    registry.builtins = true;
    internal::RegisterEngineComponents();
}

} // namespace

std::string_view PropertyKindName(PropertyKind kind) noexcept {
    switch (kind) {
    case PropertyKind::Int: return "int";
    case PropertyKind::Float: return "float";
    case PropertyKind::Bool: return "bool";
    case PropertyKind::String: return "string";
    case PropertyKind::Vector2: return "Vector2";
    case PropertyKind::Vector3: return "Vector3";
    case PropertyKind::Vector4: return "Vector4";
    case PropertyKind::Color: return "Color";
    case PropertyKind::List: return "list";
    case PropertyKind::Object: return "object";
    }
    return "unknown";
}

// The pointer refers into the properties vector, so adding properties may invalidate it.
const PropertyInfo* ComponentType::FindProperty(std::string_view propertyName) const {
    for (const PropertyInfo& property : properties)
        if (property.name == propertyName) return &property;
    return nullptr;
}

ComponentType& ComponentRegistry::Add(std::string name, const std::type_info& type, std::function<Component*()> create,
                                      std::function<bool(const Component&)> isInstance) {
    Registry& registry = Types();
    // Registering the same type under the same name returns the existing entry with its
    // properties, so further declarations amend it.
    if (auto it = registry.byType.find(type); it != registry.byType.end() && it->second->name == name)
        return *it->second;
    if (auto it = registry.byName.find(name); it != registry.byName.end()) {
        Debug::LogWarning("Component type '" + name + "' registered again; the later registration wins");
        // Without this the replaced type would still be found by its C++ type.
        registry.byType.erase(it->second->type);
    }
    auto entry = std::make_unique<ComponentType>(
        ComponentType{std::move(name), std::type_index(type), std::move(create), std::move(isInstance), {}});
    ComponentType* raw = entry.get();
    registry.types.push_back(std::move(entry));
    // Uses the entry's own name because the parameter has been moved from.
    registry.byName[raw->name] = raw;
    // A type registered under a second name is found by type as the newer entry, while both names
    // keep working.
    registry.byType.insert_or_assign(raw->type, raw);
    return *raw;
}

const ComponentType* ComponentRegistry::Find(std::string_view name) {
    EnsureBuiltins();
    const Registry& registry = Types();
    auto it = registry.byName.find(name);
    return it != registry.byName.end() ? it->second : nullptr;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) {
    EnsureBuiltins();
    const Registry& registry = Types();
    auto it = registry.byType.find(std::type_index(type));
    return it != registry.byType.end() ? it->second : nullptr;
}

// The map's order makes the names sorted.
std::vector<std::string> ComponentRegistry::Names() {
    EnsureBuiltins();
    std::vector<std::string> names;
    for (const auto& [name, type] : Types().byName) names.push_back(name);
    return names;
}

// Invalidates every ComponentType pointer handed out before. Resetting the flag lets the next
// lookup register the engine's types again; other types must be registered anew by their owners.
void ComponentRegistry::Clear() {
    Registry& registry = Types();
    registry.byName.clear();
    registry.byType.clear();
    registry.types.clear();
    registry.builtins = false;
}

} // namespace engine
