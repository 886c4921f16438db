// Asset kinds that are small records: each is stored in a bundle as a JSON object, written by
// the content packer from a source file of that kind, and keeps its JSON text as data().
//
//   audio clip  {"length": 2.5, "frequency": 44100, "channels": 2}
//   texture     {"width": 64, "height": 64}
//   sprite      {"width": 64, "height": 64, "pivot": [0.5, 0.5]}
//   material    {"shader": "Unlit/Texture", "floats": {"_Strength": 1}, "colors": {"_Color": [1, 1, 1, 1]}}
//   shader      {"name": "Unlit/Texture", "properties": ["_Color", "_MainTex"]}
//   animator controller {"parameters": ["speed"]}, animation clip {"length": 1, "frameRate": 30}
//   timeline    {"duration": 3}, video clip {"length": 10, "width": 640, "height": 360}
//   data object any JSON object
// Missing fields keep their defaults.
#pragma once

#include "platform/engine/Asset.h"
#include "platform/engine/Color.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector4.h"

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

enum class AudioDataLoadState { Unloaded = 0, Loading = 1, Loaded = 2, Failed = 3 };

class AudioClip final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::AudioClip;
    using Asset::Asset;
    float length = 0.0f;
    int frequency = 44100;
    int channels = 2;

    // A clip made at run time (no asset path), length in seconds.
    static AudioClip* Create(std::string name, float length, int channels = 2, int frequency = 44100);

    // The sample data comes with the clip; unloading frees it until the clip is loaded again
    // (playing it does that). Both return true.
    [[nodiscard]] AudioDataLoadState loadState() const noexcept { return m_loadState; }
    bool LoadAudioData() noexcept;
    bool UnloadAudioData() noexcept;

private:
    AudioDataLoadState m_loadState = AudioDataLoadState::Loaded;
};

class Texture2D final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Texture;
    using Asset::Asset;
    int width = 0;
    int height = 0;
};

class Sprite final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Sprite;
    using Asset::Asset;
    int width = 0;
    int height = 0;
    float pivotX = 0.5f;
    float pivotY = 0.5f;
};

// A shader, known by its name. Find sees every shader loaded from content and every one the
// host or a test made with Create.
class Shader final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Shader;
    using Asset::Asset;
    std::string shaderName;
    // The material properties it declares ("_Color", "_MainTex", ...).
    std::vector<std::string> properties;
    bool isSupported = true;

    // The first live shader of that name, by creation; null when none.
    [[nodiscard]] static Shader* Find(std::string_view shaderName);
    static Shader* Create(std::string shaderName, std::vector<std::string> properties = {});
    [[nodiscard]] bool HasProperty(std::string_view property) const;
};

// A material: a shader and the values of its properties. Renderers share materials, or own a
// copy of their own (Renderer::material).
class Material final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Material;
    using Asset::Asset;
    // The name of the shader it was given; kept when that shader is not (or no longer) loaded.
    std::string shaderName;

    static Material* Create(Shader* shader);
    // A copy with the same shader and values, named after the source.
    static Material* Create(const Material& source);

    // The shader it was given, else the loaded shader of shaderName; null when there is none.
    [[nodiscard]] Shader* shader() const;
    // Null is ignored, as the engine does not draw without a shader.
    void set_shader(Shader* value);

    // A value set on this material, or a property its shader declares.
    [[nodiscard]] bool HasProperty(std::string_view property) const;
    void SetFloat(std::string_view property, float value);
    [[nodiscard]] float GetFloat(std::string_view property) const; // 0 when not set
    void SetColor(std::string_view property, Color value);
    [[nodiscard]] Color GetColor(std::string_view property) const; // clear when not set
    void SetVector(std::string_view property, Vector4 value);
    [[nodiscard]] Vector4 GetVector(std::string_view property) const;
    [[nodiscard]] Color color() const { return GetColor("_Color"); }
    void set_color(Color value) { SetColor("_Color", value); }

    [[nodiscard]] const std::map<std::string, float, std::less<>>& floats() const noexcept { return m_floats; }
    [[nodiscard]] const std::map<std::string, Color, std::less<>>& colors() const noexcept { return m_colors; }

    void VisitReferences(const std::function<void(Object*)>& visit) const override;

private:
    Ref<Shader> m_shader;
    std::map<std::string, float, std::less<>> m_floats;
    std::map<std::string, Color, std::less<>> m_colors;
    std::map<std::string, Vector4, std::less<>> m_vectors;
};

// One state of a controller: {"name": "f_idle", "length": 1.0, "loop": true}.
struct AnimatorControllerState {
    std::string name;
    float length = 0.0f; // seconds of one cycle
    bool loop = false;
};

class RuntimeAnimatorController final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::AnimatorController;
    using Asset::Asset;
    std::vector<std::string> parameters;
    std::vector<AnimatorControllerState> states;

    // Null when the controller has no state of that name.
    [[nodiscard]] const AnimatorControllerState* FindState(std::string_view stateName) const;
};

class AnimationClip final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::AnimationClip;
    using Asset::Asset;
    float length = 0.0f;
    float frameRate = 30.0f;
};

// A timeline.
class PlayableAsset final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Timeline;
    using Asset::Asset;
    double duration = 0.0;
};

class VideoClip final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::VideoClip;
    using Asset::Asset;
    double length = 0.0;
    int width = 0;
    int height = 0;
};

// A data object: its JSON text is its data().
class ScriptableObject final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::DataObject;
    using Asset::Asset;
};

namespace internal {
// The record of a kind listed above, read from its JSON text; null, logged, when the text is
// not a JSON object. Other kinds give null without a message.
Object* MakeAssetRecord(AssetKind kind, const std::string& path, std::string data);
} // namespace internal

} // namespace engine
