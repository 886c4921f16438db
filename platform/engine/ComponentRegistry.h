// Component types by name, so scene and prefab files can create them.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <typeinfo>
#include <vector>

namespace engine {

struct ComponentType {
    std::string name;
    std::type_index type;
    // Makes an unattached component owned by the engine.
    std::function<Component*()> create;
    std::function<bool(const Component&)> isInstance;
};

// Registrations describe code, not state: the engine reset keeps them.
class ComponentRegistry {
public:
    template <class T> static ComponentType& Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>,
                      "a registered component type is a default-constructible component");
        return Add(std::move(name), typeid(T), [] { return static_cast<Component*>(internal::CreateObject<T>()); },
                   [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; });
    }

    [[nodiscard]] static const ComponentType* Find(std::string_view name);
    [[nodiscard]] static const ComponentType* Find(const std::type_info& type);
    [[nodiscard]] static std::vector<std::string> Names();
    static void Clear();

private:
    static ComponentType& Add(std::string name, const std::type_info& type, std::function<Component*()> create,
                              std::function<bool(const Component&)> isInstance);
};

} // namespace engine
