// The lightmaps of the loaded scenes: one list of baked colour and direction textures, which
// renderers index by their lightmapIndex, and how the direction textures are used.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Ref.h"

#include <vector>

namespace engine {

enum class LightmapsMode { NonDirectional = 0, CombinedDirectional = 1 };

struct LightmapData {
    Ref<Texture2D> lightmapColor;
    Ref<Texture2D> lightmapDir;
};

class LightmapSettings {
public:
    [[nodiscard]] static const std::vector<LightmapData>& lightmaps() noexcept;
    static void set_lightmaps(std::vector<LightmapData> value);
    [[nodiscard]] static LightmapsMode lightmapsMode() noexcept;
    static void set_lightmapsMode(LightmapsMode value) noexcept;

    static void Reset();
};

} // namespace engine
