// Component types by name, with the properties scene and prefab files may set.
//
//     engine::ComponentRegistry::Register<Spinner>("Spinner")
//         .Field("speed", &Spinner::speed)
//         .Field("target", &Spinner::target);   // Ref<Transform>: {"ref": "Root/Child"}
//
// Lists of values or of records (value types with fields of their own) are properties too:
//
//     engine::RecordType<Waypoint> waypoint;
//     waypoint.Field("point", &Waypoint::point).Field("wait", &Waypoint::wait);
//     engine::ComponentRegistry::Register<Patrol>("Patrol")
//         .List("waypoints", &Patrol::waypoints, waypoint)  // [{"point": {"ref": "A"}, "wait": 1}]
//         .List("speeds", &Patrol::speeds);                  // [1.5, 2]
//
// Instantiate copies a component through the same table.
#pragma once

#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/Object.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/engine/Vector4.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <variant>
#include <vector>

namespace engine {

enum class PropertyKind { Int, Float, Bool, String, Vector2, Vector3, Vector4, Color, Object, List };

struct PropertyRecord;
// The value of a list property: one record per element, one value per field of the list's
// record type (a list of plain values has one unnamed field).
struct PropertyList {
    std::vector<PropertyRecord> records;
};

// Object values are engine objects: a game object or component of the same file, or an asset.
using PropertyValue =
    std::variant<int, float, bool, std::string, Vector2, Vector3, Vector4, Color, Ref<Object>, PropertyList>;

struct PropertyRecord {
    std::vector<PropertyValue> fields;
};

[[nodiscard]] std::string_view PropertyKindName(PropertyKind kind) noexcept;

struct PropertyInfo {
    std::string name;
    PropertyKind kind;
    // For object properties: whether a target fits the field's type.
    std::function<bool(const Object&)> accepts;
    std::function<PropertyValue(const Component&)> get;
    std::function<void(Component&, const PropertyValue&)> set;
    // For list properties: the record's fields (name, kind, accepts; get and set unused) and
    // the value each field has when an element leaves it out. A list of plain values has one
    // field with an empty name.
    std::vector<PropertyInfo> fields;
    std::vector<PropertyValue> fieldDefaults;
};

struct ComponentType {
    std::string name;
    std::type_index type;
    // Makes an unattached component owned by the engine.
    std::function<Component*()> create;
    std::function<bool(const Component&)> isInstance;
    std::vector<PropertyInfo> properties;

    [[nodiscard]] const PropertyInfo* FindProperty(std::string_view propertyName) const;
};

namespace internal {

template <class V> struct PropertyTraits { static constexpr bool supported = false; };
template <PropertyKind K> struct KindTag {
    static constexpr bool supported = true;
    static constexpr PropertyKind kind = K;
};
template <> struct PropertyTraits<int> : KindTag<PropertyKind::Int> {};
template <> struct PropertyTraits<float> : KindTag<PropertyKind::Float> {};
template <> struct PropertyTraits<bool> : KindTag<PropertyKind::Bool> {};
template <> struct PropertyTraits<std::string> : KindTag<PropertyKind::String> {};
template <> struct PropertyTraits<Vector2> : KindTag<PropertyKind::Vector2> {};
template <> struct PropertyTraits<Vector3> : KindTag<PropertyKind::Vector3> {};
template <> struct PropertyTraits<Vector4> : KindTag<PropertyKind::Vector4> {};
template <> struct PropertyTraits<Color> : KindTag<PropertyKind::Color> {};
template <class U> struct PropertyTraits<Ref<U>> : KindTag<PropertyKind::Object> {};

template <class V> constexpr bool kIsEnumProperty = std::is_enum_v<V>;

// Enumerations travel as ints.
template <class V> PropertyValue ToValue(const V& value) {
    if constexpr (kIsEnumProperty<V>)
        return PropertyValue(static_cast<int>(value));
    else if constexpr (PropertyTraits<V>::kind == PropertyKind::Object)
        return PropertyValue(Ref<Object>(value.get()));
    else
        return PropertyValue(value);
}

template <class V> void FromValue(const PropertyValue& value, V& out) {
    if constexpr (kIsEnumProperty<V>) {
        if (const int* v = std::get_if<int>(&value)) out = static_cast<V>(*v);
    } else if constexpr (PropertyTraits<V>::kind == PropertyKind::Object) {
        using Target = std::remove_pointer_t<decltype(std::declval<V>().get())>;
        if (const Ref<Object>* v = std::get_if<Ref<Object>>(&value)) out = V(dynamic_cast<Target*>(v->get()));
    } else {
        if (const V* v = std::get_if<V>(&value)) out = *v;
    }
}

template <class V> constexpr PropertyKind KindOf() {
    if constexpr (kIsEnumProperty<V>) {
        return PropertyKind::Int;
    } else {
        static_assert(PropertyTraits<V>::supported,
                      "a property is an int, float, bool, std::string, Vector2/3/4, Color, enum or Ref<T>");
        return PropertyTraits<V>::kind;
    }
}

template <class V> std::function<bool(const Object&)> AcceptsOf() {
    if constexpr (KindOf<V>() == PropertyKind::Object) {
        using Target = std::remove_pointer_t<decltype(std::declval<V>().get())>;
        if constexpr (std::is_same_v<Target, Object>)
            return [](const Object&) { return true; };
        else
            return [](const Object& object) { return dynamic_cast<const Target*>(&object) != nullptr; };
    } else {
        return nullptr;
    }
}

template <class V> constexpr bool kIsPlainProperty = kIsEnumProperty<V> || PropertyTraits<V>::supported;

} // namespace internal

// The fields of a record type R that list properties hold.
template <class R> class RecordType {
public:
    template <class V> RecordType& Field(std::string name, V R::*member) {
        infos.push_back(PropertyInfo{std::move(name), internal::KindOf<V>(), internal::AcceptsOf<V>(), {}, {}, {}, {}});
        gets.push_back([member](const R& r) { return internal::ToValue(r.*member); });
        sets.push_back([member](R& r, const PropertyValue& v) { internal::FromValue(v, r.*member); });
        return *this;
    }

    std::vector<PropertyInfo> infos;
    std::vector<std::function<PropertyValue(const R&)>> gets;
    std::vector<std::function<void(R&, const PropertyValue&)>> sets;
};

// Declares the properties of one registered type.
template <class T> class ComponentTypeBuilder {
public:
    explicit ComponentTypeBuilder(ComponentType& type) noexcept : m_type(&type) {}

    template <class V> ComponentTypeBuilder& Field(std::string name, V T::*member) {
        Add(
            std::move(name), internal::KindOf<V>(), internal::AcceptsOf<V>(),
            [member](const Component& c) { return internal::ToValue(static_cast<const T&>(c).*member); },
            [member](Component& c, const PropertyValue& v) { internal::FromValue(v, static_cast<T&>(c).*member); });
        return *this;
    }

    // A list of plain values (numbers, texts, vectors, colours, enums, Ref<U>).
    template <class V> ComponentTypeBuilder& List(std::string name, std::vector<V> T::*member) {
        static_assert(internal::kIsPlainProperty<V>, "a list holds plain values; give a RecordType for records");
        using Get = std::function<PropertyValue(const V&)>;
        using Set = std::function<void(V&, const PropertyValue&)>;
        return AddList<V>(std::move(name), member,
                          {PropertyInfo{{}, internal::KindOf<V>(), internal::AcceptsOf<V>(), {}, {}, {}, {}}},
                          {Get([](const V& v) { return internal::ToValue(v); })},
                          {Set([](V& out, const PropertyValue& v) { internal::FromValue(v, out); })});
    }

    // A list of records whose fields the record type declares.
    template <class R>
    ComponentTypeBuilder& List(std::string name, std::vector<R> T::*member, const RecordType<R>& record) {
        return AddList<R>(std::move(name), member, record.infos, record.gets, record.sets);
    }

    // A property read and written through member functions.
    template <class V, class G, class S> ComponentTypeBuilder& Property(std::string name, G getter, S setter) {
        Add(
            std::move(name), internal::KindOf<V>(), internal::AcceptsOf<V>(),
            [getter](const Component& c) {
                return internal::ToValue<V>(std::invoke(getter, static_cast<const T&>(c)));
            },
            [setter](Component& c, const PropertyValue& v) {
                V value{};
                internal::FromValue(v, value);
                std::invoke(setter, static_cast<T&>(c), value);
            });
        return *this;
    }

    [[nodiscard]] ComponentType& type() const noexcept { return *m_type; }

private:
    template <class R>
    ComponentTypeBuilder& AddList(std::string name, std::vector<R> T::*member, std::vector<PropertyInfo> fields,
                                  std::vector<std::function<PropertyValue(const R&)>> gets,
                                  std::vector<std::function<void(R&, const PropertyValue&)>> sets) {
        static_assert(std::is_default_constructible_v<R>, "a listed record type is default-constructible");
        std::vector<PropertyValue> defaults;
        const R blank{};
        for (const auto& g : gets) defaults.push_back(g(blank));
        auto get = [member, gets](const Component& c) {
            PropertyList list;
            for (const R& r : static_cast<const T&>(c).*member) {
                PropertyRecord out;
                for (const auto& g : gets) out.fields.push_back(g(r));
                list.records.push_back(std::move(out));
            }
            return PropertyValue(std::move(list));
        };
        auto set = [member, sets](Component& c, const PropertyValue& v) {
            const PropertyList* list = std::get_if<PropertyList>(&v);
            if (list == nullptr) return;
            std::vector<R> out;
            for (const PropertyRecord& in : list->records) {
                R r{};
                for (std::size_t f = 0; f < sets.size() && f < in.fields.size(); ++f) sets[f](r, in.fields[f]);
                out.push_back(std::move(r));
            }
            static_cast<T&>(c).*member = std::move(out);
        };
        Add(std::move(name), PropertyKind::List, nullptr, std::move(get), std::move(set));
        m_last->fields = std::move(fields);
        m_last->fieldDefaults = std::move(defaults);
        return *this;
    }

    void Add(std::string name, PropertyKind kind, std::function<bool(const Object&)> accepts,
             std::function<PropertyValue(const Component&)> get,
             std::function<void(Component&, const PropertyValue&)> set) {
        for (auto& existing : m_type->properties)
            if (existing.name == name) {
                existing =
                    PropertyInfo{std::move(name), kind, std::move(accepts), std::move(get), std::move(set), {}, {}};
                m_last = &existing;
                return;
            }
        m_type->properties.push_back(
            PropertyInfo{std::move(name), kind, std::move(accepts), std::move(get), std::move(set), {}, {}});
        m_last = &m_type->properties.back();
    }
    ComponentType* m_type;
    PropertyInfo* m_last = nullptr; // the property Add stored last
};

namespace internal {
// Registers the engine's own component types (cameras, renderers, audio, particles, ...).
void RegisterEngineComponents();
} // namespace internal

// Registrations describe code, not state: the engine reset keeps them. The engine's own types
// are there from the first lookup on.
class ComponentRegistry {
public:
    template <class T> static ComponentTypeBuilder<T> Register(std::string name) {
        static_assert(std::is_base_of_v<Component, T> && std::is_default_constructible_v<T>,
                      "a registered component type is a default-constructible component");
        return ComponentTypeBuilder<T>(Add(
            std::move(name), typeid(T), [] { return static_cast<Component*>(internal::CreateObject<T>()); },
            [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; }));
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
