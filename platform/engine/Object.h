// Base of everything the engine owns: game objects, components, assets and bundles.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

namespace engine {

class Object;
class Transform;
struct Quaternion;
struct Vector3;
template <class T> class Ref;

namespace internal {
// Hands a freshly made object to the engine, which owns it from then on.
Object* AdoptObject(std::unique_ptr<Object> object);

template <class T, class... Args> T* CreateObject(Args&&... args) {
    static_assert(std::is_base_of_v<Object, T>, "engine objects derive from engine::Object");
    return static_cast<T*>(AdoptObject(std::make_unique<T>(std::forward<Args>(args)...)));
}

Object* InstantiateObject(Object* original, Transform* parent, bool worldSpace, const Vector3* position,
                          const Quaternion* rotation);
} // namespace internal

// The engine owns every Object; code keeps Ref<T> across frames, never raw pointers.
class Object {
public:
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;
    virtual ~Object();

    [[nodiscard]] int GetInstanceID() const noexcept { return m_instanceId; }
    [[nodiscard]] virtual const std::string& name() const { return m_name; }
    virtual void set_name(std::string value) { m_name = std::move(value); }

    // True from the moment destruction has begun (callbacks running) until the memory goes.
    [[nodiscard]] bool IsBeingDestroyed() const noexcept { return m_destroying; }

    // Deferred: the object lives until the end of the frame in which `delay` seconds of
    // scaled time have passed.
    static void Destroy(Object* object, float delay = 0.0f);
    static void DestroyImmediate(Object* object);
    // Marks the root of the object's hierarchy to survive single-mode scene loads.
    static void DontDestroyOnLoad(Object* object);

    template <class T> static void Destroy(const Ref<T>& object, float delay = 0.0f) { Destroy(object.get(), delay); }
    template <class T> static void DestroyImmediate(const Ref<T>& object) { DestroyImmediate(object.get()); }

    // Copies a game object's tree (or a component's whole object, returning the copy of the
    // component) with its components and their registered properties. References to objects
    // inside the tree point into the copy. The root's name gets "(Clone)"; the copy is woken.
    // Without a parent the copy takes the original's world pose; with one, the original's
    // local pose relative to the new parent, or its world pose when instantiateInWorldSpace.
    template <class T> static T* Instantiate(T* original) {
        return Cast<T>(internal::InstantiateObject(original, nullptr, false, nullptr, nullptr));
    }
    template <class T> static T* Instantiate(T* original, Transform* parent, bool instantiateInWorldSpace = false) {
        return Cast<T>(internal::InstantiateObject(original, parent, instantiateInWorldSpace, nullptr, nullptr));
    }
    // At a world position and rotation.
    template <class T>
    static T* Instantiate(T* original, const Vector3& position, const Quaternion& rotation,
                          Transform* parent = nullptr) {
        return Cast<T>(internal::InstantiateObject(original, parent, true, &position, &rotation));
    }

    // Index of this object's handle slot; 0 once its handle has been invalidated.
    [[nodiscard]] std::uint32_t HandleIndex() const noexcept { return m_handleIndex; }

    // The objects this one keeps in use beyond its registered properties (a renderer's
    // materials, a material's shader); Resources::UnloadUnusedAssets follows them.
    virtual void VisitReferences(const std::function<void(Object*)>& visit) const { (void)visit; }

protected:
    Object();
    explicit Object(std::string name);

    template <class T> static T* Cast(Object* object) {
        if constexpr (std::is_same_v<T, Object>)
            return object;
        else
            return dynamic_cast<T*>(object);
    }

    // Runs the destroy callbacks and unlinks the object; the engine frees it later.
    virtual void DestroyNow();
    void MarkDestroying() noexcept { m_destroying = true; }
    // Marks this object as destroyed for handles; memory is freed at the next safe point.
    void Release();

private:
    friend Object* internal::AdoptObject(std::unique_ptr<Object> object);
    friend class Component;
    friend class GameObject;

    std::string m_name;
    int m_instanceId = 0;
    std::uint32_t m_handleIndex = 0;
    bool m_destroying = false;
};

} // namespace engine
