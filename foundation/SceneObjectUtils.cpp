/*
 * Wraps single operations on the engine's object tree so that callers can pass pointers that may
 * be null. Nothing is stored between calls. Overloads for game objects unwrap to the transform and
 * share one body, reparenting ends in ResetTransform, and GetParentPath turns round the list that
 * GetParentPathEX collects. Layer changes and the search by name are handed to PocHelper.
 */
#include "foundation/SceneObjectUtils.h"

#include "foundation/DebugHelper.h"
#include "foundation/PocHelper.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Layers.h"
#include "platform/engine/ParticleSystem.h"
#include "presentation/UnscaleTimePartical.h"

#include <algorithm>
#include <array>

namespace rpg {

engine::GameObject* SceneObjectUtils::Root(engine::GameObject* obj) {
    return obj != nullptr ? obj->transform()->root()->gameObject() : nullptr;
}

void SceneObjectUtils::SetSafeActive(engine::GameObject* obj, bool bValue) {
    if (obj != nullptr) {
        obj->SetActive(bValue);
    }
}

void SceneObjectUtils::SetSafeActive(engine::Transform* transform, bool bValue) {
    if (transform != nullptr) {
        transform->gameObject()->SetActive(bValue);
    }
}

void SceneObjectUtils::SetVisible(engine::Component* component, bool bValue) {
    if (component != nullptr && component->gameObject() != nullptr) {
        component->gameObject()->SetActive(bValue);
    }
}

// Reads the object's own active flag, so an object switched on under an inactive parent still
// answers true.
bool SceneObjectUtils::IsVisible(engine::Component* component) {
    return component != nullptr && component->gameObject() != nullptr && component->gameObject()->activeSelf();
}

void SceneObjectUtils::SetSafeEnable(engine::Component* component, bool bValue) {
    if (component != nullptr) {
        component->set_enabled(bValue);
    }
}

void SceneObjectUtils::Destroy(engine::GameObject* go) {
    if (go != nullptr) {
        engine::Object::Destroy(go);
    }
}

void SceneObjectUtils::Destroy(engine::Object* obj) {
    engine::Object::Destroy(obj);
}

void SceneObjectUtils::DestroyImmediate(engine::Object* obj) {
    engine::Object::DestroyImmediate(obj);
}

void SceneObjectUtils::DestroyComponent(engine::GameObject* go, std::string_view comName) {
    if (go == nullptr) {
        return;
    }
    engine::Component* component = go->GetComponent(comName);
    // Every object keeps its transform.
    if (component != nullptr && component != go->transform()) {
        engine::Object::DestroyImmediate(component);
    }
}

engine::GameObject* SceneObjectUtils::getGameObject(engine::Transform* tr, std::string_view name) {
    if (tr == nullptr) {
        DebugHelper::LogError("No such Transform ");
        return nullptr;
    }
    engine::Transform* found = tr->Find(name);
    if (found == nullptr) {
        DebugHelper::LogError("No such item  {0}", std::string(name));
        return nullptr;
    }
    return found->gameObject();
}

void SceneObjectUtils::RemoveAllChild(engine::Transform* transform) {
    if (transform == nullptr) {
        return;
    }
    // The children are gathered before the first one is touched, so the index walk cannot be upset
    // by changes to the child list. They are held as Ref because deactivating one child can run
    // code that destroys a later one; get() then gives null and that child is skipped.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (int i = 0; i < transform->childCount(); ++i) {
        children.emplace_back(transform->GetChild(i)->gameObject());
    }
    for (const auto& child : children) {
        if (engine::GameObject* go = child.get()) {
            go->SetActive(false);
            engine::Object::Destroy(go);
        }
    }
}

engine::Component* SceneObjectUtils::GetOrAddComponent(engine::GameObject* go, std::string_view type) {
    if (go == nullptr || type.empty()) {
        return nullptr;
    }
    if (engine::Component* found = go->GetComponent(type)) {
        return found;
    }
    // The registry is asked first, so a name it does not know ends in null here and never reaches
    // AddComponent.
    return engine::ComponentRegistry::Find(type) != nullptr ? go->AddComponent(type) : nullptr;
}

void SceneObjectUtils::SetLayer(engine::GameObject* go, std::string_view layerName) {
    if (go != nullptr) {
        PocHelper::SetLayer(go->transform(), engine::LayerMask::NameToLayer(layerName));
    }
}

void SceneObjectUtils::SetLayer(engine::Transform* tr, int mask) {
    PocHelper::SetLayer(tr, mask);
}

engine::Material* SceneObjectUtils::GetMaterial(engine::Renderer* render) {
    return render != nullptr ? render->sharedMaterial() : nullptr;
}

void SceneObjectUtils::SetMaterialBlack(engine::GameObject* go, bool black) {
    if (go == nullptr) {
        return;
    }
    for (engine::Renderer* renderer : go->GetComponentsInChildren<engine::Renderer>()) {
        // This is the shared material, so the change shows on each renderer that uses it, also
        // outside go.
        engine::Material* material = renderer->sharedMaterial();
        if (material == nullptr) {
            continue;
        }
        const std::string& shaderName = material->shaderName;
        if (black) {
            // Shader names steer both directions. Going black skips names containing "Particles"
            // and moves the others to "Diffuse"; going back picks out exactly the names containing
            // "Diffuse", so a particle material is left alone both times.
            if (shaderName.find("Particles") == std::string::npos) {
                material->set_shader(engine::Shader::Find("Diffuse"));
                material->SetColor("_Color", engine::Color(0.0f, 0.0f, 0.0f, 1.0f));
            }
        } else if (shaderName.find("Diffuse") != std::string::npos) {
            material->set_shader(engine::Shader::Find("Za_VA/HeroShow_RimTail"));
        }
    }
}

void SceneObjectUtils::SetMaterialGray(engine::GameObject* go, bool gray) {
    if (go == nullptr) {
        return;
    }
    for (engine::Renderer* renderer : go->GetComponentsInChildren<engine::Renderer>()) {
        engine::Material* material = renderer->material();
        // Materials whose shader has no _Strength property are passed over, so a mixed hierarchy
        // can be given whole.
        if (material != nullptr && material->HasProperty("_Strength")) {
            material->SetFloat("_Strength", gray ? 0.314f : 1.0f);
        }
    }
}

engine::Color SceneObjectUtils::SetAlpha(engine::Color clr, float alpha) noexcept {
    clr.a = alpha;
    return clr;
}

void SceneObjectUtils::PauseEffectParticle(engine::GameObject* effect) {
    if (effect == nullptr) {
        return;
    }
    // The list already holds the systems of the whole subtree, inactive ones included, so each is
    // paused without its children; passing true would pause nested systems repeatedly.
    for (engine::ParticleSystem* system : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        system->Pause(false);
    }
}

void SceneObjectUtils::ResumeEffectParticle(engine::GameObject* effect) {
    if (effect == nullptr) {
        return;
    }
    for (engine::ParticleSystem* system : effect->GetComponentsInChildren<engine::ParticleSystem>(true)) {
        system->Play(false);
    }
}

void SceneObjectUtils::SetUnscalTimePartical(engine::GameObject* effect) {
    // The check keeps repeated calls from stacking a second component on the same effect.
    if (effect != nullptr && effect->GetComponent<UnscaleTimePartical>() == nullptr) {
        effect->AddComponent<UnscaleTimePartical>();
    }
}

// Without a root, or with tr as the root, the answer is just tr's own name. Otherwise the names
// come nearest first and are joined backwards: for Icon under Panel under root, the list is Icon,
// Panel and the path "Panel/Icon". If root is not an ancestor of tr, the path starts at the
// topmost object.
std::string SceneObjectUtils::GetParentPath(engine::Transform* tr, engine::Transform* root) {
    if (tr == nullptr) {
        return {};
    }
    if (root == nullptr || root == tr) {
        return tr->name();
    }
    std::vector<std::string> names;
    GetParentPathEX(tr, names, root);
    std::string path;
    for (auto it = names.rbegin(); it != names.rend(); ++it) {
        if (!path.empty()) {
            path += '/';
        }
        path += *it;
    }
    return path;
}

std::vector<std::string>& SceneObjectUtils::GetParentPathEX(engine::Transform* tr, std::vector<std::string>& path,
                                                            engine::Transform* root) {
    // The null test ends the climb at the top of the hierarchy when root is never met.
    for (engine::Transform* t = tr; t != nullptr && t != root; t = t->parent()) {
        path.push_back(t->name());
    }
    return path;
}

void SceneObjectUtils::SetParentNormalize(engine::Transform* tr, engine::Transform* parent) {
    if (tr == nullptr) {
        return;
    }
    tr->set_parent(parent);
    // The reset writes local values, so it has to follow the parent change: position and rotation
    // zero and scale one then mean the new parent's own frame.
    ResetTransform(tr);
}

void SceneObjectUtils::SetParentNormalize(engine::GameObject* go, engine::GameObject* parent) {
    // A null parent makes this overload do nothing, whereas the two taking a Transform parent pass
    // it on to set_parent.
    if (go != nullptr && parent != nullptr) {
        SetParentNormalize(go->transform(), parent->transform());
    }
}

void SceneObjectUtils::SetParentNormalize(engine::GameObject* go, engine::Transform* parent) {
    if (go != nullptr) {
        SetParentNormalize(go->transform(), parent);
    }
}

void SceneObjectUtils::ResetTransform(engine::Transform* tr) {
    if (tr == nullptr) {
        return;
    }
    tr->set_localPosition(engine::Vector3::zero());
    tr->set_localEulerAngles(engine::Vector3::zero());
    tr->set_localScale(engine::Vector3::one());
}

void SceneObjectUtils::ResetTransform(engine::GameObject* go) {
    if (go != nullptr) {
        ResetTransform(go->transform());
    }
}

engine::Transform* SceneObjectUtils::RecurisiveFindTransformChild(engine::Transform* t, std::string_view name) {
    if (t == nullptr) {
        return nullptr;
    }
    if (name.empty()) {
        return t;
    }
    return PocHelper::SearchFirstInChildrenByName(t, name);
}

void SceneObjectUtils::DisplayMobileKeyboard(engine::InputField* input, bool display) {
    if (input == nullptr) {
        return;
    }
    // The type is set before the field is activated, and activation happens for both values of
    // display.
    input->keyboardType = display ? 0 : -1;
    input->ActivateInputField();
}

bool SceneObjectUtils::CheckBoundIsInCamera(const engine::Bounds& bound, const engine::Camera* camera) {
    if (camera == nullptr) {
        return false;
    }
    // Applied right to left: world to camera space, then to clip space.
    const engine::Matrix4x4 m = camera->projectionMatrix() * camera->worldToCameraMatrix();
    const engine::Vector3 c = bound.center();
    const engine::Vector3 e = bound.extents();
    // One bit for each of the six clip planes, all set at first (63 is 111111 in binary). A bit
    // survives the loop only if every corner lies beyond that plane.
    int code = 63;
    for (int i = 0; i < 8; ++i) {
        // The low three bits of i choose the signs, which covers all eight corners: i = 5 is 101
        // in binary and gives +x, -y, +z.
        const engine::Vector3 corner(c.x + ((i & 1) != 0 ? e.x : -e.x), c.y + ((i & 2) != 0 ? e.y : -e.y),
                                     c.z + ((i & 4) != 0 ? e.z : -e.z));
        const engine::Vector4 p = m * engine::Vector4(corner.x, corner.y, corner.z, 1.0f);
        // Compared against w without dividing by it, so a corner with w zero or negative needs no
        // special case.
        int out = 0;
        out |= p.x < -p.w ? 1 : 0;
        out |= p.x > p.w ? 2 : 0;
        out |= p.y < -p.w ? 4 : 0;
        out |= p.y > p.w ? 8 : 0;
        out |= p.z < -p.w ? 16 : 0;
        out |= p.z > p.w ? 32 : 0;
        code &= out;
    }
    // A box wholly to the right has bit 2 in every corner, so code ends as 2 and the answer is
    // false. A box wider than the view has corners with 1 and others with 2, which clear each
    // other to 0, so it counts as seen. The test errs towards true: a box outside the view near an
    // edge, with its corners split between two planes, passes as well.
    return code == 0;
}

engine::GameObject* SceneObjectUtils::Instantiate(engine::GameObject* obj) {
    return obj != nullptr ? engine::Object::Instantiate(obj) : nullptr;
}

} // namespace rpg
