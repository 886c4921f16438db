/*
 * Reads scene and prefab JSON in two halves, with plain ObjectDesc trees between them. The parse
 * functions run a Reader over the document; a bad shape or value throws FileError, which they
 * catch and turn into the caller's error text. References are kept as paths until the whole file
 * is read, then become object indices. BuildObjects takes the finished descs and works in passes:
 * create the objects and components, map index to object, set properties, then wake. The index in
 * each desc ties the two halves together, so it must stay unique and dense within one file.
 */
#include "platform/engine/ObjectFile.h"

#include "platform/engine/AssetDatabase.h"
#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/JsonText.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Log.h"
#include "platform/engine/Transform.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <map>

namespace engine::internal {
namespace {

using Json = nlohmann::json;

// Thrown from any depth of the reading code, so that the readers can return plain values. Both
// parse functions catch it, and it does not leave this file.
struct FileError {
    std::string place;
    std::string what;
};

// Holds what has to run on through one file: the label for warnings and the next free index. Use
// one Reader for all roots of a file, since a second one would start again at 0 and give two
// objects the same index.
class Reader {
public:
    explicit Reader(std::string label) : m_label(std::move(label)) {}

    // Reads one object and, by recursion, everything below it. Keys that are left out keep the
    // defaults of ObjectDesc, so an empty object is valid. An unknown key is a warning, but a
    // known key with a wrong value fails the whole file.
    ObjectDesc ReadObject(const Json& j, const std::string& place) {
        if (!j.is_object()) throw FileError{place, "expected an object"};
        ObjectDesc desc;
        // The index is taken before the children are read, which makes the order pre-order: a root
        // is 0, its first child 1, that child's own child 2, and the root's second child 3.
        // BuildObjects relies on this to size its tables.
        desc.index = m_nextIndex++;
        for (const auto& [key, value] : j.items()) {
            const std::string at = place + "." + key;
            if (key == "name")
                desc.name = Text(value, at);
            else if (key == "active")
                desc.active = Bool(value, at);
            else if (key == "layer")
                desc.layer = Layer(value, at);
            else if (key == "tag")
                desc.tag = Text(value, at);
            else if (key == "transform")
                ReadTransform(value, at, desc);
            else if (key != "components" && key != "children")
                Debug::LogWarning(m_label + ": " + at + ": unknown key, ignored");
        }
        // Components and children wait until the loop is done. The JSON library hands out keys in
        // sorted order, so "components" comes before "name", and ReadComponent needs desc.name for
        // its message.
        if (auto it = j.find("components"); it != j.end()) {
            if (!it->is_array()) throw FileError{place + ".components", "expected an array"};
            for (std::size_t i = 0; i < it->size(); ++i)
                ReadComponent((*it)[i], place + ".components[" + std::to_string(i) + "]", desc);
        }
        if (auto it = j.find("children"); it != j.end()) {
            if (!it->is_array()) throw FileError{place + ".children", "expected an array"};
            for (std::size_t i = 0; i < it->size(); ++i)
                desc.children.push_back(ReadObject((*it)[i], place + ".children[" + std::to_string(i) + "]"));
        }
        return desc;
    }

    // Object references name objects of the whole file, so they are resolved last.
    static void ResolveRefs(std::vector<ObjectDesc>& roots) {
        // The full root list goes along with each tree, because a "ref" in one tree may name an
        // object in another.
        for (ObjectDesc& root : roots) ResolveRefsIn(root, roots);
    }

private:
    static std::string Text(const Json& j, const std::string& place) {
        if (!j.is_string()) throw FileError{place, "expected a text"};
        return j.get<std::string>();
    }
    static bool Bool(const Json& j, const std::string& place) {
        if (!j.is_boolean()) throw FileError{place, "expected true or false"};
        return j.get<bool>();
    }
    static float Number(const Json& j, const std::string& place) {
        if (!j.is_number()) throw FileError{place, "expected a number"};
        // Range is checked on the double, before narrowing: 1e39 is a valid double but does not
        // fit a float, and casting it would be undefined.
        const double v = j.get<double>();
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            throw FileError{place, "number out of range"};
        return static_cast<float>(v);
    }
    static int Integer(const Json& j, const std::string& place) {
        if (!j.is_number()) throw FileError{place, "expected an integer"};
        // Going through double lets 3.0 pass as 3 while 3.5 is refused. Every int is exact in a
        // double, so the comparison with the int limits is exact too, and NaN fails the floor test
        // because it equals nothing.
        const double v = j.get<double>();
        if (v != std::floor(v) || v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
            throw FileError{place, "expected an integer"};
        return static_cast<int>(v);
    }
    // Both bounds are inclusive. With min 3 and max 4, arrays of 3 or 4 pass and the caller looks
    // at size() to tell which it got, so callers may index up to min - 1 without a check.
    static std::vector<float> Numbers(const Json& j, const std::string& place, std::size_t min, std::size_t max) {
        if (!j.is_array() || j.size() < min || j.size() > max)
            throw FileError{place, min == max ? "expected an array of " + std::to_string(min) + " numbers"
                                              : "expected an array of " + std::to_string(min) + " to " +
                                                    std::to_string(max) + " numbers"};
        std::vector<float> out;
        // The element's position goes into the place, so a bad second number is reported as
        // "position[1]" and not just as the array.
        for (std::size_t i = 0; i < j.size(); ++i) out.push_back(Number(j[i], place + "[" + std::to_string(i) + "]"));
        return out;
    }
    // Takes a layer by name or by number. A number gets the same range check whatever its source,
    // so desc.layer is a valid layer index when set_layer receives it.
    static int Layer(const Json& j, const std::string& place) {
        if (j.is_string()) {
            const int layer = LayerMask::NameToLayer(j.get<std::string>());
            if (layer < 0) throw FileError{place, "unknown layer '" + j.get<std::string>() + "'"};
            return layer;
        }
        const int layer = Integer(j, place);
        if (layer < 0 || layer >= LayerMask::kLayerCount) throw FileError{place, "layer out of 0..31"};
        return layer;
    }

    // Fills in only what is given; a missing position, rotation or scale keeps the desc's default.
    // The values are applied as local ones, relative to the parent.
    void ReadTransform(const Json& j, const std::string& place, ObjectDesc& desc) {
        if (!j.is_object()) throw FileError{place, "expected an object"};
        for (const auto& [key, value] : j.items()) {
            const std::string at = place + "." + key;
            if (key == "position") {
                const auto v = Numbers(value, at, 3, 3);
                desc.position = {v[0], v[1], v[2]};
            } else if (key == "scale") {
                const auto v = Numbers(value, at, 3, 3);
                desc.scale = {v[0], v[1], v[2]};
            } else if (key == "rotation") {
                const auto v = Numbers(value, at, 3, 4);
                // The array length picks the form: three numbers are Euler angles, four are
                // quaternion parts. The four are normalized because hand-written values seldom
                // have length 1: [0, 0, 0, 2] becomes [0, 0, 0, 1].
                desc.rotation = v.size() == 3 ? Quaternion::Euler(v[0], v[1], v[2])
                                              : Quaternion::Normalize(Quaternion(v[0], v[1], v[2], v[3]));
            } else {
                Debug::LogWarning(m_label + ": " + at + ": unknown key, ignored");
            }
        }
    }

    // The type is looked up first, as its property table decides how each value is read. Without a
    // type the properties cannot be checked, so they are passed over.
    void ReadComponent(const Json& j, const std::string& place, ObjectDesc& desc) {
        if (!j.is_object()) throw FileError{place, "expected an object"};
        auto typeIt = j.find("type");
        if (typeIt == j.end()) throw FileError{place, "missing \"type\""};
        const std::string typeName = Text(*typeIt, place + ".type");
        ComponentDesc component;
        component.type = ComponentRegistry::Find(typeName);
        // Read before the test for an unknown type, so a malformed "enabled" fails the file even
        // when the component would be dropped.
        if (auto it = j.find("enabled"); it != j.end()) component.enabled = Bool(*it, place + ".enabled");
        if (component.type == nullptr) {
            // Kept as a notice only: the object is built without this component.
            Debug::LogError(m_label + ": " + place + ": unknown component type '" + typeName + "'; '" + desc.name +
                            "' is kept without it");
            // Nothing is pushed for an unknown type. Hence each ComponentDesc in desc.components
            // has a type, and BuildTree may call create() without a null check.
            return;
        }
        if (auto it = j.find("properties"); it != j.end()) {
            if (!it->is_object()) throw FileError{place + ".properties", "expected an object"};
            for (const auto& [key, value] : it->items()) {
                const std::string at = place + ".properties." + key;
                // PropertyDesc keeps this pointer into the registered type, so the type's property
                // table must stay in place for as long as the descs are used.
                const PropertyInfo* property = component.type->FindProperty(key);
                if (property == nullptr) {
                    Debug::LogWarning(m_label + ": " + at + ": " + typeName + " has no such property, ignored");
                    continue;
                }
                PropertyDesc prop;
                prop.property = property;
                prop.place = at;
                ReadValue(value, at, *property, prop);
                component.properties.push_back(std::move(prop));
            }
        }
        desc.components.push_back(std::move(component));
    }

    // Dispatches on the declared kind, not on what the JSON looks like, so a number given for a
    // String property is an error and not converted. The caller has already set out.property and
    // out.place. Lists come back here for each element, which allows lists within lists.
    static void ReadValue(const Json& j, const std::string& place, const PropertyInfo& property, PropertyDesc& out) {
        switch (property.kind) {
        case PropertyKind::Int: out.value = Integer(j, place); return;
        case PropertyKind::Float: out.value = Number(j, place); return;
        case PropertyKind::Bool: out.value = Bool(j, place); return;
        case PropertyKind::String: out.value = Text(j, place); return;
        case PropertyKind::Vector2: {
            const auto v = Numbers(j, place, 2, 2);
            out.value = Vector2(v[0], v[1]);
            return;
        }
        case PropertyKind::Vector3: {
            const auto v = Numbers(j, place, 3, 3);
            out.value = Vector3(v[0], v[1], v[2]);
            return;
        }
        case PropertyKind::Vector4: {
            const auto v = Numbers(j, place, 4, 4);
            out.value = Vector4(v[0], v[1], v[2], v[3]);
            return;
        }
        case PropertyKind::Color: {
            const auto v = Numbers(j, place, 3, 4);
            // Three numbers mean an opaque colour: [1, 0, 0] is read with alpha 1.
            out.value = Color(v[0], v[1], v[2], v.size() == 4 ? v[3] : 1.0f);
            return;
        }
        case PropertyKind::Object: ReadObjectValue(j, place, out); return;
        case PropertyKind::List: ReadList(j, place, property, out); return;
        }
    }

    // Turns each array element into one record in out.items, with one slot per declared field.
    static void ReadList(const Json& j, const std::string& place, const PropertyInfo& property, PropertyDesc& out) {
        if (!j.is_array()) throw FileError{place, "expected an array"};
        // A single field without a name marks a list of plain values. Then [4, 7] gives two
        // records of one slot each, while a record list expects objects such as {"speed": 4}.
        const bool plain = property.fields.size() == 1 && property.fields.front().name.empty();
        for (std::size_t i = 0; i < j.size(); ++i) {
            const std::string at = place + "[" + std::to_string(i) + "]";
            // Slots are matched to fields by position, not by the order of keys in the JSON. A
            // slot whose property stays null was left out of the file, and ValueOf then takes that
            // field's default.
            std::vector<PropertyDesc> record(property.fields.size());
            if (plain) {
                record[0].property = &property.fields[0];
                record[0].place = at;
                ReadValue(j[i], at, property.fields[0], record[0]);
            } else {
                if (!j[i].is_object()) throw FileError{at, "expected an object"};
                for (const auto& [key, value] : j[i].items()) {
                    const std::string fieldAt = at + "." + key;
                    std::size_t f = 0;
                    while (f < property.fields.size() && property.fields[f].name != key) ++f;
                    if (f == property.fields.size()) {
                        Debug::LogWarning(fieldAt + ": the record has no such field, ignored");
                        continue;
                    }
                    record[f].property = &property.fields[f];
                    record[f].place = fieldAt;
                    ReadValue(value, fieldAt, property.fields[f], record[f]);
                }
            }
            out.items.push_back(std::move(record));
        }
        // Just marks the value as a list. The elements stay in out.items, since they may hold
        // references that have no object yet; ValueOf makes the real list.
        out.value = PropertyList{};
    }

    // Records how an object is named without looking it up. Paths wait for ResolveRefs, and assets
    // are loaded when the objects are built.
    static void ReadObjectValue(const Json& j, const std::string& place, PropertyDesc& out) {
        // The empty reference is the result for null, and the starting point for the other forms.
        out.value = Ref<Object>();
        if (j.is_null()) return;
        constexpr const char* kForms = "expected {\"ref\": path}, {\"child\": path}, {\"asset\": path} or null";
        if (!j.is_object()) throw FileError{place, kForms};
        // The order sets the precedence when several keys are present: "ref" wins over "child",
        // and both win over "asset".
        for (const char* key : {"ref", "child"}) {
            auto it = j.find(key);
            if (it == j.end()) continue;
            const std::string at = place + "." + key;
            out.refPath = Text(*it, at);
            // The view makes this a comparison of text; comparing the two char pointers would not
            // be reliable.
            out.refBelowOwner = std::string_view(key) == "child";
            // An empty refPath means "no reference" to ResolveRef, so an empty path has to be
            // refused here or it would quietly turn into null.
            if (out.refPath.empty()) throw FileError{at, "empty path"};
            if (auto c = j.find("component"); c != j.end()) out.refComponent = Text(*c, place + ".component");
            return;
        }
        if (auto it = j.find("asset"); it != j.end()) {
            out.assetPath = Text(*it, place + ".asset");
            std::string why;
            // Checks the form of the path only. Whether the asset exists shows at build time,
            // where a missing one gives a warning and an empty reference.
            if (!AssetDatabase::IsSafeAssetPath(out.assetPath, &why)) throw FileError{place + ".asset", why};
            return;
        }
        throw FileError{place, kForms};
    }

    // The desc that holds the component is passed on as owner, since "child" paths start below it.
    // Only refObject is written during this walk, so the const view of the same tree in roots
    // stays valid.
    static void ResolveRefsIn(ObjectDesc& desc, const std::vector<ObjectDesc>& roots) {
        for (ComponentDesc& component : desc.components)
            for (PropertyDesc& prop : component.properties) ResolveRef(prop, desc, roots);
        for (ObjectDesc& child : desc.children) ResolveRefsIn(child, roots);
    }

    // A "ref" path starts at the file's top objects, a "child" path below the component's owner.
    static void ResolveRef(PropertyDesc& prop, const ObjectDesc& owner, const std::vector<ObjectDesc>& roots) {
        // List elements can hold references of their own, at any depth, and share the owner of the
        // list.
        for (auto& record : prop.items)
            for (PropertyDesc& field : record) ResolveRef(field, owner, roots);
        if (prop.refPath.empty()) return;
        const ObjectDesc* target = FindPath(prop.refBelowOwner ? owner.children : roots, prop.refPath);
        // A dangling path fails the whole file, unlike a missing asset or component, which are
        // only warned about while building.
        if (target == nullptr)
            throw FileError{prop.place, prop.refBelowOwner
                                            ? "no object at path '" + prop.refPath + "' below '" + owner.name + "'"
                                            : "no object at path '" + prop.refPath + "' in this file"};
        // An index is stored and not a pointer, because the descs are moved when they are returned
        // to the caller, and the build finds the game object by the same number.
        prop.refObject = target->index;
    }

    // Walks one name per level: "Root/Child" looks for Root among the given objects, then for
    // Child among Root's children. Among siblings of the same name the first one wins, and there
    // is no going back: if only the second of two "A" objects has a "B", then "A/B" is not found.
    // An empty path gives null.
    static const ObjectDesc* FindPath(const std::vector<ObjectDesc>& roots, std::string_view path) {
        const std::vector<ObjectDesc>* level = &roots;
        const ObjectDesc* found = nullptr;
        while (!path.empty()) {
            const std::size_t slash = path.find('/');
            const std::string_view part = path.substr(0, slash);
            // After the last part the rest becomes empty and ends the loop. "Root/" therefore
            // finds the same object as "Root".
            path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
            found = nullptr;
            for (const ObjectDesc& candidate : *level)
                if (candidate.name == part) {
                    found = &candidate;
                    break;
                }
            if (found == nullptr) return nullptr;
            level = &found->children;
        }
        return found;
    }

    // Only warnings made here carry the label; thrown errors leave it out because SetError puts it
    // in front.
    std::string m_label;
    int m_nextIndex = 0;
};

std::optional<Json> ParseJson(std::string_view text, const std::string& label, std::string* error) {
    return ParseJsonText(text, label, error);
}

// Gives texts such as "<label>: objects[0].layer: layer out of 0..31". An empty place stands for
// the document as a whole, and a null error means the caller does not want the text.
void SetError(std::string* error, const std::string& label, const FileError& e) {
    if (error != nullptr)
        *error = label + ": " + (e.place.empty() ? std::string("top level") : e.place) + ": " + e.what;
}

// Walks the desc and the built tree side by side, taking child i of the one for child i of the
// other. That holds because BuildTree parents the children in desc order, so this must run before
// component code gets a chance to add, remove or reorder children.
void CollectByIndex(const ObjectDesc& desc, GameObject* object, std::vector<GameObject*>& byIndex) {
    if (static_cast<std::size_t>(desc.index) >= byIndex.size())
        byIndex.resize(static_cast<std::size_t>(desc.index) + 1);
    byIndex[static_cast<std::size_t>(desc.index)] = object;
    for (std::size_t i = 0; i < desc.children.size(); ++i)
        CollectByIndex(desc.children[i], object->transform()->GetChild(static_cast<int>(i))->gameObject(), byIndex);
}

// Creates a parent before its children and leaves all components unawoken with no properties set.
// References cannot be filled in yet, since the object they name may not have been made.
GameObject* BuildTree(const ObjectDesc& desc, Transform* parent, int sceneHandle, bool prefabAsset,
                      std::vector<std::vector<Component*>>& components) {
    GameObject* go = GameObjectAccess::CreateIn(desc.name, sceneHandle, prefabAsset);
    GameObjectAccess::SetActiveSelfQuietly(go, desc.active);
    go->set_layer(desc.layer);
    go->set_tag(desc.tag);
    if (parent != nullptr) go->transform()->SetParent(parent, false);
    // Set after SetParent, so that the values are taken relative to the new parent.
    go->transform()->SetLocalPositionAndRotation(desc.position, desc.rotation);
    go->transform()->set_localScale(desc.scale);
    // Filled in the order of desc.components; ApplyProperties pairs the two lists by position. The
    // outer vector must already cover desc.index, as it is not grown here.
    auto& made = components[static_cast<std::size_t>(desc.index)];
    for (const ComponentDesc& c : desc.components) {
        Component* component = GameObjectAccess::AttachUnawoken(go, c.type->create());
        ComponentAccess::SetEnabledQuietly(*component, c.enabled);
        made.push_back(component);
    }
    for (const ObjectDesc& child : desc.children)
        BuildTree(child, go->transform(), sceneHandle, prefabAsset, components);
    return go;
}

int CountObjects(const ObjectDesc& desc) {
    int count = 1;
    for (const ObjectDesc& child : desc.children) count += CountObjects(child);
    return count;
}

// Turns a desc into the value to set. Lists are built record by record, plain values are returned
// as read, and references and assets are looked up now. A lookup that fails gives an empty
// reference and a warning, so one bad link does not stop the build.
PropertyValue ValueOf(const PropertyDesc& prop, const PropertyInfo& property, const std::vector<GameObject*>& byIndex,
                      const std::string& label) {
    if (property.kind == PropertyKind::List) {
        PropertyList list;
        for (const auto& items : prop.items) {
            PropertyRecord record;
            for (std::size_t f = 0; f < property.fields.size(); ++f) {
                // items[f] belongs to fields[f] because ReadList made one slot per field in the
                // same order.
                const PropertyDesc& field = items[f];
                record.fields.push_back(field.property != nullptr ? ValueOf(field, property.fields[f], byIndex, label)
                                                                  : property.fieldDefaults[f]);
            }
            list.records.push_back(std::move(record));
        }
        return list;
    }
    // Covers plain values and an explicit null, whose value is already an empty reference.
    if (prop.refObject < 0 && prop.assetPath.empty()) return prop.value;
    // The field of a plain list has no name, so the message uses the place in the file instead.
    const std::string& name = property.name.empty() ? prop.place : property.name;
    Object* target = nullptr;
    if (prop.refObject >= 0) {
        GameObject* go = byIndex[static_cast<std::size_t>(prop.refObject)];
        target = go;
        if (!prop.refComponent.empty()) {
            target = go->GetComponent(prop.refComponent);
            if (target == nullptr)
                Debug::LogWarning(label + ": '" + go->name() + "' has no " + prop.refComponent + " for " + name +
                                  "; left empty");
        }
    } else {
        target = AssetDatabase::LoadAssetAtPath(prop.assetPath);
        if (target == nullptr)
            Debug::LogWarning(label + ": asset '" + prop.assetPath + "' for " + name + " not found; left empty");
    }
    if (target != nullptr) {
        // May replace the target: a game object given for a component property becomes one of its
        // components here.
        target = FitObjectToProperty(property, target);
        if (target == nullptr) Debug::LogWarning(label + ": the object given for " + name + " is of the wrong type");
    }
    return Ref<Object>(target);
}

// Runs when the trees of all roots exist, so a property may refer to an object that comes later in
// the file.
void ApplyProperties(const ObjectDesc& desc, const std::vector<GameObject*>& byIndex,
                     const std::vector<std::vector<Component*>>& components, const std::string& label) {
    const auto& made = components[static_cast<std::size_t>(desc.index)];
    for (std::size_t ci = 0; ci < desc.components.size(); ++ci) {
        Component* component = made[ci];
        for (const PropertyDesc& prop : desc.components[ci].properties)
            prop.property->set(*component, ValueOf(prop, *prop.property, byIndex, label));
    }
    for (const ObjectDesc& child : desc.children) ApplyProperties(child, byIndex, components, label);
}

} // namespace

// The target is tested first, so a property that accepts game objects gets the game object itself
// and not one of its components. A property without an accepts function takes whatever is given. A
// component that does not fit gives null; its siblings are not searched.
Object* FitObjectToProperty(const PropertyInfo& property, Object* target) {
    if (target == nullptr || !property.accepts || property.accepts(*target)) return target;
    // A game object given for a component field stands for its first fitting component.
    if (auto* go = dynamic_cast<GameObject*>(target))
        for (Component* c : go->components())
            if (property.accepts(*c)) return c;
    return nullptr;
}

std::optional<std::vector<ObjectDesc>> ParseSceneText(std::string_view text, const std::string& label,
                                                      std::string* error) {
    auto json = ParseJson(text, label, error);
    if (!json) return std::nullopt;
    try {
        if (!json->is_object()) throw FileError{"", "expected an object with \"objects\""};
        // Other keys beside "objects" at the top are passed over without a warning, unlike unknown
        // keys inside an object.
        auto it = json->find("objects");
        if (it == json->end()) throw FileError{"", "missing \"objects\""};
        if (!it->is_array()) throw FileError{"objects", "expected an array"};
        // One Reader for all roots, so the indices run on: if the first tree has 3 objects, the
        // second root gets index 3.
        Reader reader(label);
        std::vector<ObjectDesc> roots;
        for (std::size_t i = 0; i < it->size(); ++i)
            roots.push_back(reader.ReadObject((*it)[i], "objects[" + std::to_string(i) + "]"));
        // Must wait until the last root is read, since paths may point forward. From here on the
        // vector is not changed in size.
        reader.ResolveRefs(roots);
        return roots;
    } catch (const FileError& e) {
        SetError(error, label, e);
        return std::nullopt;
    } catch (const Json::exception& e) {
        // Catches what the JSON library itself throws, so that no exception reaches the caller.
        // The place is not known here, so the text says "top level".
        SetError(error, label, FileError{"", JsonExceptionText(e)});
        return std::nullopt;
    }
}

// The document is the root object itself. It is put into a list of one so that paths resolve as in
// a scene: a "ref" path starts with the root's own name.
std::optional<ObjectDesc> ParsePrefabText(std::string_view text, const std::string& label, std::string* error) {
    auto json = ParseJson(text, label, error);
    if (!json) return std::nullopt;
    try {
        Reader reader(label);
        std::vector<ObjectDesc> roots;
        roots.push_back(reader.ReadObject(*json, "root"));
        reader.ResolveRefs(roots);
        return std::move(roots.front());
    } catch (const FileError& e) {
        SetError(error, label, e);
        return std::nullopt;
    } catch (const Json::exception& e) {
        SetError(error, label, FileError{"", JsonExceptionText(e)});
        return std::nullopt;
    }
}

// The passes must keep this order: all objects, then the index table, then properties, then
// waking. Awake code can thus count on references being set, also those into other trees.
std::vector<GameObject*> BuildObjects(const std::vector<ObjectDesc>& roots, int sceneHandle, bool prefabAsset,
                                      const std::string& label) {
    BusyScope busy;
    int total = 0;
    // Finds one past the highest index. With trees of 3 and 2 objects the roots have indices 0 and
    // 3, so the sums are 3 and 5 and the tables get 5 entries.
    for (const ObjectDesc& root : roots) total = std::max(total, root.index + CountObjects(root));
    std::vector<std::vector<Component*>> components(static_cast<std::size_t>(total));
    std::vector<GameObject*> built;
    for (const ObjectDesc& root : roots)
        built.push_back(BuildTree(root, nullptr, sceneHandle, prefabAsset, components));
    std::vector<GameObject*> byIndex(static_cast<std::size_t>(total), nullptr);
    for (std::size_t i = 0; i < roots.size(); ++i) CollectByIndex(roots[i], built[i], byIndex);
    for (const ObjectDesc& root : roots) ApplyProperties(root, byIndex, components, label);
    if (!prefabAsset) {
        // Waking a tree runs component code, which may destroy a root whose turn is still to come.
        // Each root is therefore held by Ref and tested just before it is woken.
        std::vector<Ref<GameObject>> refs(built.begin(), built.end());
        for (auto& root : refs)
            if (root) GameObjectAccess::WakeTree(root.get());
    }
    return built;
}

} // namespace engine::internal
