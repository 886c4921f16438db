// The scene-wide render settings that game code changes: the skybox material.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Ref.h"

namespace engine {

class RenderSettings {
public:
    // None: no skybox is drawn.
    [[nodiscard]] static Material* skybox() noexcept;
    static void set_skybox(Material* value) noexcept;

    static void Reset() noexcept;
};

} // namespace engine
