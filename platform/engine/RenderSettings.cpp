/*
 * Keeps the skybox material in a function-local weak handle, so it reads as null once that
 * material is destroyed.
 */
#include "platform/engine/RenderSettings.h"

namespace engine {

namespace {

Ref<Material>& Skybox() noexcept {
    static Ref<Material> skybox;
    return skybox;
}

} // namespace

Material* RenderSettings::skybox() noexcept {
    return Skybox().get();
}

void RenderSettings::set_skybox(Material* value) noexcept {
    Skybox() = value;
}

void RenderSettings::Reset() noexcept {
    Skybox().reset();
}

} // namespace engine
