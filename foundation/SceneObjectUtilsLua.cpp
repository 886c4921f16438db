// SceneObjectUtils as Lua sees it: every operation but the generic component lookups, which
// take a type name here instead.
//
//     SceneObjectUtils.SetSafeActive(go, false)
//     local path = SceneObjectUtils.GetParentPath(tr, root.transform)
#include "foundation/LuaRegistrations.h"
#include "foundation/SceneObjectUtils.h"
#include "platform/lua/Class.h"

#include <string>
#include <vector>

namespace rpg {

// Binds the static helpers to Lua under one class name. Helpers with a single signature are passed
// by address. Overloaded ones are wrapped in lambdas, because the bare name would not say which
// overload is meant; the lambda's parameter types settle it. Lambdas with text parameters take
// std::string, which owns the characters for the whole call while the helper looks at them through
// a string_view.
void RegisterSceneObjectUtilsLua(luabind::State& state) {
    using engine::GameObject;
    using engine::Transform;
    using S = SceneObjectUtils;
    // SetSafeActive, SetLayer, SetParentNormalize and ResetTransform are registered several times
    // under one name, once per set of parameter types. Destroy is bound once, through the
    // engine::Object overload, which covers game objects and components alike. A new C++ overload
    // stays unknown to scripts until it gets its own entry here.
    luabind::Class<S>(state, "SceneObjectUtils")
        .Static("Root", &S::Root)
        .Static("SetSafeActive", [](GameObject* obj, bool v) { S::SetSafeActive(obj, v); })
        .Static("SetSafeActive", [](Transform* t, bool v) { S::SetSafeActive(t, v); })
        .Static("SetVisible", &S::SetVisible)
        .Static("IsVisible", &S::IsVisible)
        .Static("SetSafeEnable", &S::SetSafeEnable)
        .Static("Destroy", [](engine::Object* obj) { S::Destroy(obj); })
        .Static("DestroyImmediate", &S::DestroyImmediate)
        .Static("DestroyComponent", [](GameObject* go, const std::string& name) { S::DestroyComponent(go, name); })
        .Static("getGameObject", [](Transform* tr, const std::string& name) { return S::getGameObject(tr, name); })
        .Static("RemoveAllChild", &S::RemoveAllChild)
        .Static("GetOrAddComponent",
                [](GameObject* go, const std::string& type) { return S::GetOrAddComponent(go, type); })
        .Static("SetLayer", [](GameObject* go, const std::string& layerName) { S::SetLayer(go, layerName); })
        .Static("SetLayer", [](Transform* tr, int mask) { S::SetLayer(tr, mask); })
        .Static("GetMaterial", &S::GetMaterial)
        .Static("SetMaterialBlack", &S::SetMaterialBlack)
        .Static("SetMaterialGray", &S::SetMaterialGray)
        .Static("SetAlpha", &S::SetAlpha)
        .Static("PauseEffectParticle", &S::PauseEffectParticle)
        .Static("ResumeEffectParticle", &S::ResumeEffectParticle)
        .Static("SetUnscalTimePartical", &S::SetUnscalTimePartical)
        .Static("GetParentPath", &S::GetParentPath)
        .Static("GetParentPathEX",
                [](Transform* tr, std::vector<std::string> path, Transform* root) {
                    // path is the lambda's own copy, so the appended names reach the script only
                    // through the return value. Given a list holding "a" and Icon under Panel
                    // under root, the result is "a", "Icon", "Panel".
                    S::GetParentPathEX(tr, path, root);
                    // Returned by name so that the vector is moved out; returning the helper's
                    // reference would copy it.
                    return path;
                })
        .Static("SetParentNormalize", [](Transform* tr, Transform* parent) { S::SetParentNormalize(tr, parent); })
        .Static("SetParentNormalize", [](GameObject* go, GameObject* parent) { S::SetParentNormalize(go, parent); })
        .Static("SetParentNormalize", [](GameObject* go, Transform* parent) { S::SetParentNormalize(go, parent); })
        .Static("ResetTransform", [](Transform* tr) { S::ResetTransform(tr); })
        .Static("ResetTransform", [](GameObject* go) { S::ResetTransform(go); })
        .Static("RecurisiveFindTransformChild",
                [](Transform* t, const std::string& name) { return S::RecurisiveFindTransformChild(t, name); })
        .Static("DisplayMobileKeyboard", &S::DisplayMobileKeyboard)
        .Static("CheckBoundIsInCamera",
                [](const engine::Bounds& bound, const engine::Camera* camera) {
                    return S::CheckBoundIsInCamera(bound, camera);
                })
        .Static("Instantiate", &S::Instantiate);
}

} // namespace rpg
