/*
 * Packs game ids into integers, changes layers and shaders over object trees, attaches objects,
 * plays one-shot sounds and maps world positions to the UI camera. Most public tree functions
 * check for null and hand over to a recursive helper in the unnamed namespace. State outlives a
 * call in three places: the shader set filled on first use, the listener kept by PlaySound and the
 * preload lists. ResetStatics drops all three, after which shaders and listener are found again on
 * demand.
 */
#include "foundation/CommonUtil.h"

#include "foundation/CameraMgr.h"
#include "foundation/DebugHelper.h"
#include "foundation/PocHelper.h"
#include "platform/engine/Camera.h"
#include "platform/engine/FindObjects.h"
#include "platform/engine/Layers.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Time.h"

#include <array>
#include <optional>

namespace rpg {
namespace {

// LookedUpShaders fills this by position, so the order of the fields must match the order of its
// Find calls.
struct Shaders {
    engine::Ref<engine::Shader> texture;
    engine::Ref<engine::Shader> projector;
    engine::Ref<engine::Shader> doubleRim;
    engine::Ref<engine::Shader> doubleRimRed;
    engine::Ref<engine::Shader> doubleRimRedEx;
    engine::Ref<engine::Shader> customFog;
};

std::optional<Shaders>& ShaderSlots() {
    static std::optional<Shaders> shaders;
    return shaders;
}

const Shaders& LookedUpShaders() {
    auto& slots = ShaderSlots();
    // The test is on the whole set, not on single shaders: one that was not found stays null and
    // is not searched for again until ResetStatics empties the slot.
    if (!slots) {
        slots = Shaders{engine::Shader::Find("Mobile/Unlit (Supports Lightmap)"),
                        engine::Shader::Find("Projector/Multiply"),
                        engine::Shader::Find("ZUV/DoubleRim"),
                        engine::Shader::Find("ZUV/DoubleRimRed"),
                        engine::Shader::Find("ZUV/DoubleRimRedEx"),
                        engine::Shader::Find("ZUV/CustomFog")};
    }
    return *slots;
}

// Wrapping signed 32-bit arithmetic, computed unsigned.
constexpr std::uint32_t U(int v) noexcept {
    // Unsigned overflow wraps modulo 2^32, whereas signed overflow would be undefined behaviour;
    // -1 becomes 4294967295.
    return static_cast<std::uint32_t>(v);
}
constexpr std::int64_t Widen(std::uint32_t v) noexcept {
    // Going through int32 first restores the sign, so 4294967295 widens to -1 rather than to a
    // large positive id.
    return static_cast<std::int32_t>(v);
}

// A node on another layer is left as it is, but its children are still visited, unlike in
// SetGameObjectLayerExcept.
void SetLayerFromTree(engine::Transform* t, int fromLayer, int toLayer) {
    if (t->gameObject()->layer() == fromLayer) {
        t->gameObject()->set_layer(toLayer);
    }
    for (int i = 0; i < t->childCount(); ++i) {
        SetLayerFromTree(t->GetChild(i), fromLayer, toLayer);
    }
}

void RefreshTree(engine::Transform* t, bool useSpecShader) {
    for (int i = 0; i < t->childCount(); ++i) {
        RefreshTree(t->GetChild(i), useSpecShader);
    }
    engine::Renderer* renderer = t->gameObject()->GetComponent<engine::Renderer>();
    if (renderer == nullptr) {
        return;
    }
    // These are shared materials, so a new shader shows on every renderer using the same material,
    // even outside this tree.
    for (engine::Material* material : renderer->sharedMaterials()) {
        if (material == nullptr) {
            continue;
        }
        if (useSpecShader) {
            engine::Shader* texture = CommonUtil::shaderTexture();
            // Logged before the change, while the material still reports its old shader; a missing
            // replacement is logged with an empty name.
            DebugHelper::LogWarning("[ refreshModel ]r:{0}, m:{1}, old shader:{2}, shader:{3}.", renderer->name(),
                                    material->name(), material->shaderName,
                                    texture != nullptr ? texture->shaderName : std::string());
            if (texture != nullptr) {
                material->set_shader(texture);
            }
        } else if (engine::Shader* found = engine::Shader::Find(material->shaderName)) {
            material->set_shader(found);
        }
    }
}

} // namespace

engine::Shader* CommonUtil::shaderTexture() {
    return LookedUpShaders().texture.get();
}
engine::Shader* CommonUtil::shaderProjector() {
    return LookedUpShaders().projector.get();
}
engine::Shader* CommonUtil::shaderDoubleRim() {
    return LookedUpShaders().doubleRim.get();
}
engine::Shader* CommonUtil::shaderDoubleRimRed() {
    return LookedUpShaders().doubleRimRed.get();
}
engine::Shader* CommonUtil::shaderDoubleRimRedEx() {
    return LookedUpShaders().doubleRimRedEx.get();
}
engine::Shader* CommonUtil::shagerCustomFog() {
    return LookedUpShaders().customFog.get();
}

void CommonUtil::ResetStatics() {
    ShaderSlots().reset();
    mListener.reset();
    CleanPreloadContain();
}

std::int64_t CommonUtil::CalcNpcUniqueId(int mapId, int levelId, int pos, int baseId) noexcept {
    // Map 12, level 3, pos 4, base 5 give 120000000 + 300000 + 4 + 50 = 120300054. The parts stay
    // apart while pos is 0 to 9, baseId below 10000 and levelId below 100. From map 215 on, the
    // sum passes 2147483647 and the id can turn negative.
    return Widen(U(mapId) * 10000000u + U(levelId) * 100000u + U(pos) + U(baseId) * 10u);
}

std::int64_t CommonUtil::CalcPointUniqueId(int mapId, int pointCnt, int pos) noexcept {
    // Map 12, count 3, pos 4 give 12030004; the parts stay apart while pos is below 10000 and
    // pointCnt below 100.
    return Widen(U(mapId) * 1000000u + U(pointCnt) * 10000u + U(pos));
}

std::int64_t CommonUtil::CalcSummonNpcUniqueId(int mapId, int num) noexcept {
    // Map 12 and num 34 give 1200034; num has room up to 99999 before it runs into the map part.
    return Widen(U(mapId) * 100000u + U(num));
}

void CommonUtil::SetGameObjectLayer(engine::GameObject* go, std::string_view layerName) {
    if (go != nullptr) {
        PocHelper::SetLayer(go->transform(), engine::LayerMask::NameToLayer(layerName));
    }
}

// Despite its name, mask is passed on just as the layer index is in the GameObject overload, and
// trans goes to PocHelper unchecked.
void CommonUtil::SetGameObjectLayer(engine::Transform* trans, int mask) {
    PocHelper::SetLayer(trans, mask);
}

void CommonUtil::SetGameObjectLayer(engine::GameObject* go, int layer) {
    if (go != nullptr) {
        PocHelper::SetLayer(go->transform(), layer);
    }
}

void CommonUtil::SetGameObjectLayerFrom(engine::GameObject* go, std::string_view fromLayer, std::string_view toLayer) {
    if (go != nullptr) {
        SetLayerFromTree(go->transform(), engine::LayerMask::NameToLayer(fromLayer),
                         engine::LayerMask::NameToLayer(toLayer));
    }
}

void CommonUtil::SetGameObjectLayerFrom(engine::GameObject* go, int fromLayer, int toLayer) {
    if (go != nullptr) {
        SetLayerFromTree(go->transform(), fromLayer, toLayer);
    }
}

void CommonUtil::SetGameObjectLayerFrom(engine::Transform* trans, int fromLayer, int toLayer) {
    if (trans != nullptr) {
        SetLayerFromTree(trans, fromLayer, toLayer);
    }
}

void CommonUtil::SetGameObjectLayerExcept(engine::Transform* t, int layer, int exceptLayerMask) {
    if (t == nullptr) {
        return;
    }
    // exceptLayerMask holds one bit per layer, while layer is an index: 256 spares nodes on layer
    // 8. The node's layer has to be tested before it is overwritten below.
    if (exceptLayerMask != 0 && engine::LayerMask(exceptLayerMask).Contains(t->gameObject()->layer())) {
        return;
    }
    t->gameObject()->set_layer(layer);
    for (int i = 0; i < t->childCount(); ++i) {
        SetGameObjectLayerExcept(t->GetChild(i), layer, exceptLayerMask);
    }
}

engine::GameObject* CommonUtil::AddChild(engine::GameObject* parent, engine::GameObject* child, bool resetPosition,
                                         bool instantiate) {
    engine::GameObject* go = child;
    if (instantiate && go != nullptr) {
        go = engine::Object::Instantiate(go);
    }
    // With a null parent, a copy made above is still returned, unattached, and is the caller's to
    // deal with.
    if (go == nullptr || parent == nullptr) {
        return go;
    }
    engine::Transform* t = go->transform();
    // Passing true keeps the world placement, which is what remains when resetPosition is false;
    // scale is set to one either way.
    t->SetParent(parent->transform(), true);
    if (resetPosition) {
        t->set_localPosition(engine::Vector3::zero());
        t->set_localRotation(engine::Quaternion::identity());
    }
    t->set_localScale(engine::Vector3::one());
    // Only the attached object takes the parent's layer; its own children keep theirs.
    go->set_layer(parent->layer());
    return go;
}

engine::Routine CommonUtil::WaitForUnscaleTime(float time) {
    float passed = 0.0f;
    while (passed < time) {
        co_yield nullptr;
        // Added after resuming, so the frame in which the wait began is not counted. For 0.05 with
        // frames of 0.02 the sum runs 0.02, 0.04, 0.06 and ends after three yields; a time of zero
        // or less ends without yielding.
        passed += engine::Time::unscaledDeltaTime();
    }
}

engine::Vector3 CommonUtil::ConvertPosToUIPos(engine::Vector3 worldPos) {
    const engine::Camera* main = engine::Camera::main();
    if (main == nullptr) {
        return worldPos;
    }
    const engine::Camera* ui = CameraMgr::HasInstance() ? CameraMgr::Instance()->UICamera() : nullptr;
    if (ui == nullptr) {
        return worldPos;
    }
    // The fallbacks above return worldPos itself, so a caller cannot tell from the result whether
    // a conversion took place.
    return ui->ScreenToWorldPoint(main->WorldToScreenPoint(worldPos));
}

bool CommonUtil::GetActive(const engine::Component* mb) noexcept {
    return mb != nullptr && mb->enabled() && mb->gameObject() != nullptr && mb->gameObject()->activeInHierarchy();
}

engine::AudioSource* CommonUtil::PlaySound(engine::AudioClip* clip, float volume, float pitch) {
    if (clip == nullptr || volume <= 0.01f) {
        return nullptr;
    }
    // The kept listener is reused while active. Otherwise it is cleared before the search, so that
    // null after the loop means no active listener was found and one is added to a camera.
    if (!GetActive(mListener.get())) {
        mListener.reset();
        for (engine::AudioListener* listener : engine::FindObjectsOfType<engine::AudioListener>()) {
            if (GetActive(listener)) {
                mListener = listener;
                break;
            }
        }
        if (mListener == nullptr) {
            engine::Camera* camera = engine::Camera::main();
            if (camera == nullptr) {
                camera = engine::FindObjectOfType<engine::Camera>();
            }
            if (camera != nullptr) {
                mListener = camera->gameObject()->AddComponent<engine::AudioListener>();
            }
        }
    }
    engine::AudioListener* listener = mListener.get();
    // Checked again because a listener just added may sit on an inactive camera object.
    if (!GetActive(listener)) {
        return nullptr;
    }
    engine::GameObject* go = listener->gameObject();
    engine::AudioSource* source = go->GetComponent<engine::AudioSource>();
    if (source == nullptr) {
        source = go->AddComponent<engine::AudioSource>();
    }
    // The source is shared by all sounds played on this listener's object, and the pitch stays set
    // on it until the next call.
    source->set_pitch(pitch);
    source->PlayOneShot(clip, volume);
    return source;
}

std::string CommonUtil::GetProfessionName(int type) {
    static const std::array<std::string, 6> kNames{"初心者", "剑士", "盗贼", "猎人", "法师", "手持"};
    // The range is checked before the cast, so -1 and 6 both give the empty text; 0 to 5 pick a
    // name.
    return type >= 0 && type < static_cast<int>(kNames.size()) ? kNames[static_cast<std::size_t>(type)] : std::string();
}

void CommonUtil::RefreshModel(engine::Transform* trans, bool useSpecShader) {
    if (trans != nullptr) {
        RefreshTree(trans, useSpecShader);
    }
}

// Empties the lists only; the shaders and the listener stay, which ResetStatics clears as well.
void CommonUtil::CleanPreloadContain() {
    s_Effects.clear();
    s_Secondactors.clear();
    s_Buffs.clear();
    s_Sounds.clear();
    s_Prefabs.clear();
    s_FbxAnims.clear();
}

} // namespace rpg
