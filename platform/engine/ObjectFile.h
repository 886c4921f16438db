// The JSON object form shared by scene and prefab files: read, check and build.
//
//   scene file:  { "objects": [ <object>, ... ] }
//   prefab file: <object>
//   <object>:    { "name": "Door", "active": true, "layer": 0 or "UI", "tag": "Untagged",
//                  "transform": { "position": [x, y, z], "rotation": [x, y, z] (Euler degrees)
//                                 or [x, y, z, w], "scale": [x, y, z] },
//                  "components": [ { "type": "Spinner", "enabled": true,
//                                    "properties": { "speed": 1.5 } } ],
//                  "children": [ <object>, ... ] }
//
// Property values follow the declared kind: numbers, booleans, texts, arrays of 2, 3 or 4
// numbers for vectors, 3 or 4 for colours; object properties take {"ref": "Root/Child"}
// for an object of the same file by its path from the file's top objects, {"child":
// "Child/Grandchild"} for one by its path below the object that carries the component (both
// optionally with "component": "Type"), {"asset": "<path>"} for an asset, or null. Lists are arrays: of plain values, or of objects whose keys are the
// record's fields (a field left out keeps its default).
//
// A file is checked whole before anything is built: a malformed file builds nothing and the
// error names the file and the place in it. An unknown component type is only logged: the
// object is built without it.
#pragma once

#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace engine {
class GameObject;
}

namespace engine::internal {

struct PropertyDesc {
    const PropertyInfo* property = nullptr;
    PropertyValue value;        // ready unless one of the two below is set
    int refObject = -1;         // index of an object of the file
    std::string refPath;        // the path it was given by, while reading
    bool refBelowOwner = false; // refPath starts below the component's object, not at the top
    std::string refComponent;   // with refObject: a component type on it
    std::string assetPath;      // an asset
    std::string place;          // where in the file, for messages
    // A list's elements, one desc per record field; a field without a property was left out.
    std::vector<std::vector<PropertyDesc>> items;
};

struct ComponentDesc {
    const ComponentType* type = nullptr;
    bool enabled = true;
    std::vector<PropertyDesc> properties;
};

struct ObjectDesc {
    int index = 0; // pre-order position in the file
    std::string name = "GameObject";
    bool active = true;
    int layer = 0;
    std::string tag = "Untagged";
    Vector3 position = Vector3::zero();
    Quaternion rotation = Quaternion::identity();
    Vector3 scale = Vector3::one();
    std::vector<ComponentDesc> components;
    std::vector<ObjectDesc> children;
};

// On failure, *error is "<label>: <place>: <what>".
std::optional<std::vector<ObjectDesc>> ParseSceneText(std::string_view text, const std::string& label,
                                                      std::string* error);
std::optional<ObjectDesc> ParsePrefabText(std::string_view text, const std::string& label, std::string* error);

// Builds the trees in the scene (or as prefab assets, without callbacks), sets the
// properties, resolves references and, unless prefab assets, wakes every component.
std::vector<GameObject*> BuildObjects(const std::vector<ObjectDesc>& roots, int sceneHandle, bool prefabAsset,
                                      const std::string& label);

// The target itself when it fits the property's type; a game object stands for its first
// fitting component; null when nothing fits.
Object* FitObjectToProperty(const PropertyInfo& property, Object* target);

} // namespace engine::internal
