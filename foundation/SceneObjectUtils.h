// Null-safe helpers for engine objects: activation, destruction, components, child and path
// lookups, layers, material tints, particles and the camera visibility test of a box.
#pragma once

#include "platform/engine/Bounds.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Color.h"
#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/InputField.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Transform.h"

#include <string>
#include <string_view>
#include <vector>

namespace rpg {

// A null object is also one the engine has already destroyed: callers hold engine::Ref.
class SceneObjectUtils {
public:
    [[nodiscard]] static engine::GameObject* Root(engine::GameObject* obj);

    static void SetSafeActive(engine::GameObject* obj, bool bValue);
    static void SetSafeActive(engine::Transform* transform, bool bValue);
    static void SetVisible(engine::Component* component, bool bValue);
    [[nodiscard]] static bool IsVisible(engine::Component* component);
    static void SetSafeEnable(engine::Component* component, bool bValue);

    // Deferred to the end of the frame.
    static void Destroy(engine::GameObject* go);
    static void Destroy(engine::Object* obj);
    static void DestroyImmediate(engine::Object* obj);
    // At once, the component whose registered type has that name.
    static void DestroyComponent(engine::GameObject* go, std::string_view comName);

    // The object at the "/"-separated path below tr; null, logged, when tr is null or nothing is there.
    [[nodiscard]] static engine::GameObject* getGameObject(engine::Transform* tr, std::string_view name);
    // Every child present now is deactivated at once and destroyed at the end of the frame.
    static void RemoveAllChild(engine::Transform* transform);

    // By registered type name; null when the name is empty or unknown.
    static engine::Component* GetOrAddComponent(engine::GameObject* go, std::string_view type);
    template <class T> static T* GetOrAddComponent(engine::Component* child);
    template <class T> [[nodiscard]] static T* GetComponent(engine::GameObject* go, bool create);
    template <class T> [[nodiscard]] static T* GetComponent(engine::Component* component, bool create);

    static void SetLayer(engine::GameObject* go, std::string_view layerName);
    // Each child's subtree before its parent.
    static void SetLayer(engine::Transform* tr, int mask);

    [[nodiscard]] static engine::Material* GetMaterial(engine::Renderer* render);
    static void SetMaterialBlack(engine::GameObject* go, bool black);
    static void SetMaterialGray(engine::GameObject* go, bool gray);
    [[nodiscard]] static engine::Color SetAlpha(engine::Color clr, float alpha) noexcept;

    static void PauseEffectParticle(engine::GameObject* effect);
    static void ResumeEffectParticle(engine::GameObject* effect);
    static void SetUnscalTimePartical(engine::GameObject* effect);

    // The names from below root down to tr, joined by "/"; root's own name is not part of it.
    [[nodiscard]] static std::string GetParentPath(engine::Transform* tr, engine::Transform* root);
    // Appends the names of tr and its ancestors, nearest first, stopping before root.
    static std::vector<std::string>& GetParentPathEX(engine::Transform* tr, std::vector<std::string>& path,
                                                     engine::Transform* root);

    static void SetParentNormalize(engine::Transform* tr, engine::Transform* parent);
    static void SetParentNormalize(engine::GameObject* go, engine::GameObject* parent);
    static void SetParentNormalize(engine::GameObject* go, engine::Transform* parent);
    static void ResetTransform(engine::Transform* tr);
    static void ResetTransform(engine::GameObject* go);

    // t itself when name is empty or t's own; else depth first through the children in order.
    [[nodiscard]] static engine::Transform* RecurisiveFindTransformChild(engine::Transform* t, std::string_view name);

    static void DisplayMobileKeyboard(engine::InputField* input, bool display);

    // False only when all eight corners lie outside one and the same clip plane; false without a camera.
    [[nodiscard]] static bool CheckBoundIsInCamera(const engine::Bounds& bound, const engine::Camera* camera);

    [[nodiscard]] static engine::GameObject* Instantiate(engine::GameObject* obj);
};

template <class T> T* SceneObjectUtils::GetOrAddComponent(engine::Component* child) {
    if (child == nullptr || child->gameObject() == nullptr) {
        return nullptr;
    }
    engine::GameObject* go = child->gameObject();
    T* found = go->GetComponent<T>();
    return found != nullptr ? found : go->AddComponent<T>();
}

template <class T> T* SceneObjectUtils::GetComponent(engine::GameObject* go, bool create) {
    if (go == nullptr) {
        return nullptr;
    }
    T* found = go->GetComponent<T>();
    if (found == nullptr && create) {
        found = go->AddComponent<T>();
    }
    return found;
}

template <class T> T* SceneObjectUtils::GetComponent(engine::Component* component, bool create) {
    return component != nullptr ? GetComponent<T>(component->gameObject(), create) : nullptr;
}

} // namespace rpg
