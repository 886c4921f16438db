/*
 * Captures the engine's lightmap textures and the placement of each lightmapped child mesh
 * renderer, and later puts them back. SaveLightmapData fills the texture lists, the renderer
 * records and the mode. SetUpLightmap rebuilds the engine's list from those textures, installs it
 * with the mode, then has LoadLightmap write the recorded placement and shader to each renderer.
 */
#include "resources/PrefabLightmapData.h"

#include "resources/ResourceMgr.h"

#include "platform/engine/GameObject.h"

#include <algorithm>

namespace rpg {

void PrefabLightmapData::SetUpLightmap() {
    // The two lists may differ in length: three colour textures and one direction texture give
    // three entries, the last two without a direction texture.
    const std::size_t n = std::max(lightmapColor.size(), lightmapDir.size());
    lightmapDataList.assign(n, engine::LightmapData{});
    for (std::size_t i = 0; i < n; ++i) {
        if (i < lightmapColor.size()) {
            lightmapDataList[i].lightmapColor = lightmapColor[i];
        }
        if (i < lightmapDir.size()) {
            lightmapDataList[i].lightmapDir = lightmapDir[i];
        }
    }
    engine::LightmapSettings::set_lightmapsMode(lightmapsMode);
    engine::LightmapSettings::set_lightmaps(lightmapDataList);
    LoadLightmap();
}

void PrefabLightmapData::LoadLightmap() {
    for (const RendererInfo& info : m_RendererInfo) {
        engine::Renderer* renderer = info.renderer.get();
        // A record whose renderer is gone is skipped, so the remaining renderers still get their
        // places.
        if (renderer == nullptr) {
            continue;
        }
        renderer->lightmapIndex = info.lightmapIndex;
        renderer->lightmapScaleOffset = info.lightmapOffsetScale;
        renderer->realtimeLightmapIndex = info.realtimeLightmapIndex;
        renderer->realtimeLightmapScaleOffset = info.realtimeLightmapScaleOffset;
        const engine::Ref<engine::Shader> shader = ResourceMgr::Instance().FindShader(info.shaderName, info.shaderPath);
        // The placement is already written by now, so a record without a resolvable shader keeps
        // the material's current one and loses nothing else.
        if (!shader) {
            continue;
        }
        if (engine::Material* material = renderer->material()) {
            material->set_shader(shader.get());
        }
    }
}

void PrefabLightmapData::SaveLightmapData() {
    lightmapColor.clear();
    lightmapDir.clear();
    for (const engine::LightmapData& data : engine::LightmapSettings::lightmaps()) {
        if (data.lightmapColor) {
            lightmapColor.push_back(data.lightmapColor);
        }
        if (data.lightmapDir) {
            lightmapDir.push_back(data.lightmapDir);
        }
    }
    m_RendererInfo.clear();
    for (engine::MeshRenderer* renderer : gameObject()->GetComponentsInChildren<engine::MeshRenderer>(true)) {
        // An index of -1 means no baked lightmap, so such a renderer is left out even if it has a
        // realtime index.
        if (renderer->lightmapIndex == -1) {
            continue;
        }
        RendererInfo info;
        info.renderer = renderer;
        info.lightmapIndex = renderer->lightmapIndex;
        info.lightmapOffsetScale = renderer->lightmapScaleOffset;
        info.realtimeLightmapIndex = renderer->realtimeLightmapIndex;
        info.realtimeLightmapScaleOffset = renderer->realtimeLightmapScaleOffset;
        const engine::Material* material = renderer->sharedMaterial();
        const engine::Shader* shader = material != nullptr ? material->shader() : nullptr;
        // A renderer without a material or shader is still recorded, with an empty name, so its
        // placement is kept.
        info.shaderName = shader != nullptr ? shader->shaderName : std::string();
        m_RendererInfo.push_back(std::move(info));
    }
    lightmapsMode = engine::LightmapSettings::lightmapsMode();
}

} // namespace rpg
