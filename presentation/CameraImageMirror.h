// A camera component that draws its camera's image mirrored into the shared post-effect
// texture; code switches it through its enabled flag.
#pragma once

#include "foundation/ComponentBase.h"
#include "platform/engine/Camera.h"
#include "platform/engine/Ref.h"

namespace rpg {

class PostEffectHelper {
public:
    // Upper limit of the shared texture's width in pixels.
    static inline int renderTextureWidth = 640;
    // Puts the width back to its start-up value.
    static void ResetStatics();
};

class CameraImageMirror : public ComponentBase {
public:
    // Its camera, taken when it is enabled; null on an object without one.
    [[nodiscard]] engine::Camera* c() const noexcept { return m_camera.get(); }

    void OnEnable() override;

private:
    engine::Ref<engine::Camera> m_camera;
};

} // namespace rpg
