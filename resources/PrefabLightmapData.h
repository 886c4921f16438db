// Baked lightmaps kept on a template object: the lightmap textures and each renderer's
// placement in them, re-applied when an instance is shown in a scene not baked with it.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/LightmapSettings.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Renderer.h"
#include "platform/engine/Vector4.h"

#include <string>
#include <vector>

namespace rpg {

struct RendererInfo {
    engine::Ref<engine::Renderer> renderer;
    int lightmapIndex = -1;
    engine::Vector4 lightmapOffsetScale{1.0f, 1.0f, 0.0f, 0.0f};
    int realtimeLightmapIndex = -1;
    engine::Vector4 realtimeLightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    std::string shaderName;
    std::string shaderPath; // a path of the resident shader bundle; empty keeps the material's shader
};

class PrefabLightmapData : public engine::Component {
public:
    std::vector<RendererInfo> m_RendererInfo;
    std::vector<engine::Ref<engine::Texture2D>> lightmapColor;
    std::vector<engine::Ref<engine::Texture2D>> lightmapDir;
    std::vector<engine::LightmapData> lightmapDataList;
    engine::LightmapsMode lightmapsMode = engine::LightmapsMode::NonDirectional;

    // Replaces the engine's lightmaps with this object's textures, then LoadLightmap.
    void SetUpLightmap();
    // Puts every recorded renderer back in its lightmap place, with its recorded shader.
    void LoadLightmap();
    // Authoring: records the engine's current lightmaps and the lightmapped mesh renderers.
    void SaveLightmap() { SaveLightmapData(); }
    void SaveLightmapData();
};

} // namespace rpg
