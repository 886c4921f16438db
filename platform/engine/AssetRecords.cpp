/*
 * Turns JSON text into asset objects, with the asset kind choosing the class and the fields to
 * read. The text is parsed first and then moved into the new object, whose fields are filled from
 * the parsed tree over their defaults. Numbers out of range and optional parts of the wrong shape
 * are skipped and the record still loads. Text that is not a JSON object, or a string or list
 * field of the wrong type, fails the whole load with a log message and null.
 */
#include "platform/engine/AssetRecords.h"

#include "platform/engine/JsonText.h"
#include "platform/engine/Log.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace engine::internal {
namespace {

// A number that does not fit the field leaves it as it was: converting it would be undefined.
template <class T> void Read(const nlohmann::json& json, const char* key, T& field) {
    const auto it = json.find(key);
    if (it == json.end()) return;
    if constexpr (std::is_arithmetic_v<T>) {
        const std::optional<double> v = JsonNumber(*it);
        if (!v) return;
        // For a 32-bit int the accepted values run from -2147483648 up to, but not including,
        // 2147483648, and fractions are cut off: 44100.9 gives 44100. Testing against max() would
        // not do for 64-bit types, as it rounds up to 2^63 in a double.
        if constexpr (std::is_integral_v<T>) {
            // The range is [min, 2^digits), both exact in a double.
            if (*v >= static_cast<double>(std::numeric_limits<T>::min()) &&
                *v < std::ldexp(1.0, std::numeric_limits<T>::digits))
                field = static_cast<T>(*v);
        } else if (std::fabs(*v) <= static_cast<double>(std::numeric_limits<T>::max())) {
            field = static_cast<T>(*v);
        }
    } else {
        // Null counts as missing. Any other value of the wrong type makes get() throw, which
        // MakeAssetRecord catches, so the whole record is lost and not just this field.
        if (!it->is_null()) field = it->get<T>();
    }
}

// Guards the direct get<float>() calls below: 1e39 is a valid JSON number but beyond a float, so
// it is skipped, not converted.
bool FitsFloat(const nlohmann::json& value) {
    const std::optional<double> v = JsonNumber(value);
    return v && std::fabs(*v) <= static_cast<double>(std::numeric_limits<float>::max());
}

template <class T> T* Make(const std::string& path, std::string data) {
    return CreateObject<T>(AssetKey{}, T::kKind, AssetNameOf(path), path, std::move(data));
}

} // namespace

Object* MakeAssetRecord(AssetKind kind, const std::string& path, std::string data) {
    std::string error;
    std::optional<nlohmann::json> parsed = ParseJsonText(data, path, &error);
    if (!parsed) {
        Debug::LogError("Cannot read the " + std::string(AssetKindName(kind)) + " asset: " + error);
        return nullptr;
    }
    // The tree owns its strings, so it stays valid after the cases below move the text into the
    // asset.
    const nlohmann::json& json = *parsed;
    try {
        // Text such as [1, 2] parses but is stopped here; throwing lets it share the log message
        // of the catch below.
        if (!json.is_object()) throw std::runtime_error("not a JSON object");
        switch (kind) {
        case AssetKind::AudioClip: {
            auto* clip = Make<AudioClip>(path, std::move(data));
            Read(json, "length", clip->length);
            Read(json, "frequency", clip->frequency);
            Read(json, "channels", clip->channels);
            return clip;
        }
        case AssetKind::Texture: {
            auto* texture = Make<Texture2D>(path, std::move(data));
            Read(json, "width", texture->width);
            Read(json, "height", texture->height);
            return texture;
        }
        case AssetKind::Sprite: {
            auto* sprite = Make<Sprite>(path, std::move(data));
            Read(json, "width", sprite->width);
            Read(json, "height", sprite->height);
            // The pivot is taken as a pair or not at all: [0.25] or [0.25, 1e39] leaves both
            // halves at 0.5.
            if (const auto pivot = json.find("pivot"); pivot != json.end() && pivot->is_array() && pivot->size() == 2 &&
                                                       FitsFloat((*pivot)[0]) && FitsFloat((*pivot)[1])) {
                sprite->pivotX = (*pivot)[0].get<float>();
                sprite->pivotY = (*pivot)[1].get<float>();
            }
            return sprite;
        }
        case AssetKind::Material: {
            auto* material = Make<Material>(path, std::move(data));
            // Only the shader's name is stored, and Material::shader() looks it up later, so a
            // material may load before its shader.
            Read(json, "shader", material->shaderName);
            if (const auto floats = json.find("floats"); floats != json.end() && floats->is_object())
                for (const auto& [key, value] : floats->items())
                    if (FitsFloat(value)) material->SetFloat(key, value.get<float>());
            // A color needs exactly four numbers that fit. An entry like [1, 1, 1] is left out,
            // and the others are still set.
            if (const auto colors = json.find("colors"); colors != json.end() && colors->is_object())
                for (const auto& [key, value] : colors->items())
                    if (value.is_array() && value.size() == 4 && std::all_of(value.begin(), value.end(), FitsFloat))
                        material->SetColor(key, Color(value[0].get<float>(), value[1].get<float>(),
                                                      value[2].get<float>(), value[3].get<float>()));
            return material;
        }
        case AssetKind::Shader: {
            auto* shader = Make<Shader>(path, std::move(data));
            Read(json, "name", shader->shaderName);
            Read(json, "properties", shader->properties);
            return shader;
        }
        case AssetKind::AnimatorController: {
            auto* controller = Make<RuntimeAnimatorController>(path, std::move(data));
            Read(json, "parameters", controller->parameters);
            if (const auto states = json.find("states"); states != json.end() && states->is_array())
                for (const auto& entry : *states) {
                    if (!entry.is_object()) continue;
                    // A fresh state for each entry, so a missing field gets its default and not
                    // the previous entry's value. The loop flag is taken only from a JSON true or
                    // false.
                    AnimatorControllerState state;
                    Read(entry, "name", state.name);
                    Read(entry, "length", state.length);
                    if (const auto loop = entry.find("loop"); loop != entry.end() && loop->is_boolean())
                        state.loop = loop->get<bool>();
                    controller->states.push_back(std::move(state));
                }
            return controller;
        }
        case AssetKind::AnimationClip: {
            auto* clip = Make<AnimationClip>(path, std::move(data));
            Read(json, "length", clip->length);
            Read(json, "frameRate", clip->frameRate);
            return clip;
        }
        case AssetKind::Timeline: {
            auto* timeline = Make<PlayableAsset>(path, std::move(data));
            Read(json, "duration", timeline->duration);
            return timeline;
        }
        case AssetKind::VideoClip: {
            auto* clip = Make<VideoClip>(path, std::move(data));
            Read(json, "length", clip->length);
            Read(json, "width", clip->width);
            Read(json, "height", clip->height);
            return clip;
        }
        case AssetKind::DataObject: return Make<ScriptableObject>(path, std::move(data));
        default: return nullptr;
        }
    } catch (const std::exception& e) {
        Debug::LogError("Cannot read the " + std::string(AssetKindName(kind)) + " asset '" + path + "': " + e.what());
        return nullptr;
    }
}

} // namespace engine::internal

namespace engine {

// The match is exact, and the first of several equal names wins. The pointer leads into the states
// vector, so adding states or destroying the controller can leave it dangling.
const AnimatorControllerState* RuntimeAnimatorController::FindState(std::string_view stateName) const {
    for (const AnimatorControllerState& state : states)
        if (state.name == stateName) return &state;
    return nullptr;
}

} // namespace engine
