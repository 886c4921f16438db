// Asset kinds that are small records: each is stored in a bundle as a JSON object, written by
// the content packer from a source file of that kind, and keeps its JSON text as data().
//
//   audio clip  {"length": 2.5, "frequency": 44100, "channels": 2}
//   texture     {"width": 64, "height": 64}
//   sprite      {"width": 64, "height": 64, "pivot": [0.5, 0.5]}
//   material    {"shader": "Unlit/Texture"}
//   shader      {"name": "Unlit/Texture"}
//   animator controller {"parameters": ["speed"]}, animation clip {"length": 1, "frameRate": 30}
//   timeline    {"duration": 3}, video clip {"length": 10, "width": 640, "height": 360}
//   data object any JSON object
// Missing fields keep their defaults.
#pragma once

#include "platform/engine/Asset.h"

#include <string>
#include <vector>

namespace engine {

class AudioClip final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::AudioClip;
    using Asset::Asset;
    float length = 0.0f;
    int frequency = 44100;
    int channels = 2;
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

class Material final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Material;
    using Asset::Asset;
    std::string shaderName;
};

class Shader final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::Shader;
    using Asset::Asset;
    std::string shaderName;
};

class RuntimeAnimatorController final : public Asset {
public:
    static constexpr AssetKind kKind = AssetKind::AnimatorController;
    using Asset::Asset;
    std::vector<std::string> parameters;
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
