// The engine's classes as the system's Lua surface passes them, registered here once and before
// every other registration: objects, game objects, components, transforms, cameras, renderers,
// materials and the other assets, input fields, and the values Vector2, Vector3, Color and
// Bounds. Only what the system's own operations take and give.
//
//     local go = GameObject.Find("UIRoot")
//     local cam = go.transform:Find("Camera").gameObject
//     SceneObjectUtils.CheckBoundIsInCamera(Bounds.New(Vector3.New(0, 0, 10), Vector3.New(1, 1, 1)), cam)
#include "app/LuaBindings.h"
#include "platform/engine/Asset.h"
#include "platform/engine/AssetRecords.h"
#include "platform/engine/Bounds.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Color.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputField.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector2.h"
#include "platform/engine/Vector3.h"
#include "platform/lua/Class.h"

#include <string>

namespace rpg {

// A base class is registered before the classes that name it in Base: Object before Component,
// Component before Renderer, Renderer before MeshRenderer. The value types come first because
// later members take and return them, as Bounds does with Vector3. Keep this order when adding a
// class.
void RegisterEngineLua(luabind::State& state) {
    using namespace engine;
    // No constructor without arguments is bound, so a script gives both numbers.
    luabind::Class<Vector2>(state, "Vector2")
        .Constructor<float, float>()
        .Field("x", &Vector2::x)
        .Field("y", &Vector2::y);
    // For a transform's position, changing x on a vector already fetched does not call
    // set_position. Change the vector, then assign it whole to the transform.
    luabind::Class<Vector3>(state, "Vector3")
        .Constructor<float, float, float>()
        .Field("x", &Vector3::x)
        .Field("y", &Vector3::y)
        .Field("z", &Vector3::z);
    // The colours are values; Lua gets a copy and writes a whole colour back.
    luabind::Class<Color>(state, "Color")
        .Constructor<float, float, float, float>()
        .Field("r", &Color::r)
        .Field("g", &Color::g)
        .Field("b", &Color::b)
        .Field("a", &Color::a);
    // Bound as getter and setter pairs rather than fields, so a write from Lua goes through the
    // class's own setters.
    luabind::Class<Bounds>(state, "Bounds")
        .Constructor<Vector3, Vector3>()
        .Property("center", &Bounds::center, &Bounds::set_center)
        .Property("extents", &Bounds::extents, &Bounds::set_extents)
        .Property("size", &Bounds::size, &Bounds::set_size);

    // The lambda fixes the type the binding converts from Lua as std::string; the other lambdas
    // with text arguments below do the same. Equality is declared here and on none of the classes
    // below, so comparing their handles rests on this registration.
    luabind::Class<Object>(state, "Object")
        .Property("name", &Object::name, [](Object& o, const std::string& v) { o.set_name(v); })
        .Method("GetInstanceID", &Object::GetInstanceID)
        .Equality();
    // Lua has no template arguments, so GetComponent and AddComponent take the component's type by
    // its name. The two active flags have no setter; a script changes them through SetActive.
    // GameObject derives from Object and not from Component, so it has no enabled property.
    luabind::Class<GameObject>(state, "GameObject")
        .Base<Object>()
        .Static("Create", [](const std::string& name) { return GameObject::Create(name); })
        .Static("Find", [](const std::string& name) { return GameObject::Find(name); })
        .Property("transform", &GameObject::transform)
        .Property("activeSelf", &GameObject::activeSelf)
        .Property("activeInHierarchy", &GameObject::activeInHierarchy)
        .Method("SetActive", &GameObject::SetActive)
        .Property("layer", &GameObject::layer, &GameObject::set_layer)
        .Property("tag", &GameObject::tag, [](GameObject& g, const std::string& v) { g.set_tag(v); })
        .Method("GetComponent",
                [](const GameObject& g, const std::string& typeName) { return g.GetComponent(typeName); })
        .Method("AddComponent", [](GameObject& g, const std::string& typeName) { return g.AddComponent(typeName); });
    // A script cannot move a component to another object, since gameObject and transform have no
    // setters. The enabled switch belongs to the one component, while SetActive works on the whole
    // game object.
    luabind::Class<Component>(state, "Component")
        .Base<Object>()
        .Property("gameObject", &Component::gameObject)
        .Property("transform", &Component::transform)
        .Property("enabled", &Component::enabled, &Component::set_enabled);
    // Find here takes a path and starts from this transform, whereas the static GameObject.Find
    // takes a name and no starting point. A new parent goes through set_parent. Scale is offered
    // in its local form alone.
    luabind::Class<Transform>(state, "Transform")
        .Base<Component>()
        .Property("parent", &Transform::parent, [](Transform& t, Transform* p) { t.set_parent(p); })
        .Property("childCount", &Transform::childCount)
        .Method("GetChild", &Transform::GetChild)
        .Method("Find", [](const Transform& t, const std::string& path) { return t.Find(path); })
        .Property("position", &Transform::position, &Transform::set_position)
        .Property("localPosition", &Transform::localPosition, &Transform::set_localPosition)
        .Property("localScale", &Transform::localScale, &Transform::set_localScale);
    // Scripts read Camera.main without a call. The lambda asks the engine at each read, so the
    // answer is not fixed to the camera that existed at registration.
    luabind::Class<Camera>(state, "Camera")
        .Base<Component>()
        .StaticProperty("main", [] { return Camera::main(); })
        .Field("fieldOfView", &Camera::fieldOfView)
        .Field("orthographic", &Camera::orthographic)
        .Method("WorldToScreenPoint", &Camera::WorldToScreenPoint)
        .Method("ScreenToWorldPoint", &Camera::ScreenToWorldPoint);
    // Assets, as the resource cache hands them to Lua: held by handle, compared (a destroyed
    // one equals nil) and passed back.
    luabind::Class<Asset>(state, "Asset").Base<Object>();
    // The text has a getter and no setter, so scripts can read the asset's content but not replace
    // it.
    luabind::Class<TextAsset>(state, "TextAsset").Base<Asset>().Property("text", &TextAsset::text);
    // This class and the next three add no members of their own. Registering them gives their
    // handles a Lua type, with the name and instance id that come from Object.
    luabind::Class<Sprite>(state, "Sprite").Base<Asset>();
    luabind::Class<Texture2D>(state, "Texture2D").Base<Asset>();
    luabind::Class<Shader>(state, "Shader").Base<Asset>();
    luabind::Class<RuntimeAnimatorController>(state, "RuntimeAnimatorController").Base<Asset>();
    // Shader properties are addressed by name, and float values are the one kind bound here;
    // colours and textures of a material are out of reach for scripts. HasProperty lets a script
    // ask before it reads or writes a value.
    luabind::Class<Material>(state, "Material")
        .Base<Asset>()
        .Field("shaderName", &Material::shaderName)
        .Method("HasProperty", [](const Material& m, const std::string& p) { return m.HasProperty(p); })
        .Method("GetFloat", [](const Material& m, const std::string& p) { return m.GetFloat(p); })
        .Method("SetFloat", [](Material& m, const std::string& p, float v) { m.SetFloat(p, v); });
    // The two materials are separate accessor pairs, not two names for one: the property a script
    // assigns decides which engine setter runs.
    luabind::Class<Renderer>(state, "Renderer")
        .Base<Component>()
        .Property("sharedMaterial", &Renderer::sharedMaterial, &Renderer::set_sharedMaterial)
        .Property("material", &Renderer::material, &Renderer::set_material);
    // Both mesh renderers take their material properties from Renderer and add nothing, so a
    // member bound there reaches these two as well.
    luabind::Class<MeshRenderer>(state, "MeshRenderer").Base<Renderer>();
    luabind::Class<SkinnedMeshRenderer>(state, "SkinnedMeshRenderer").Base<Renderer>();
    // Playback can be watched but not controlled from Lua, as both states lack a setter and no
    // play or pause method is bound. The base is Component, so the material properties of Renderer
    // are not available on it.
    luabind::Class<ParticleSystem>(state, "ParticleSystem")
        .Base<Component>()
        .Property("isPlaying", &ParticleSystem::isPlaying)
        .Property("isPaused", &ParticleSystem::isPaused);
    // A script's write to text or keyboardType goes straight into the member, with no setter in
    // between; isFocused can only be read.
    luabind::Class<InputField>(state, "InputField")
        .Base<Component>()
        .Field("text", &InputField::text)
        .Field("keyboardType", &InputField::keyboardType)
        .Property("isFocused", &InputField::isFocused);
}

} // namespace rpg
