/*
 * One static state, created on first use, holds the lightmap list and mode; set_lightmaps replaces
 * the list whole and Reset restores both defaults, so a reference from lightmaps() shows later
 * changes and references to its elements must not be kept.
 */
#include "platform/engine/LightmapSettings.h"

#include <utility>

namespace engine {
namespace {

struct LightmapState {
    std::vector<LightmapData> lightmaps;
    LightmapsMode mode = LightmapsMode::NonDirectional;
};

LightmapState& State() {
    static LightmapState state;
    return state;
}

} // namespace

const std::vector<LightmapData>& LightmapSettings::lightmaps() noexcept {
    return State().lightmaps;
}
void LightmapSettings::set_lightmaps(std::vector<LightmapData> value) {
    State().lightmaps = std::move(value);
}
LightmapsMode LightmapSettings::lightmapsMode() noexcept {
    return State().mode;
}
void LightmapSettings::set_lightmapsMode(LightmapsMode value) noexcept {
    State().mode = value;
}
void LightmapSettings::Reset() {
    State() = LightmapState{};
}

} // namespace engine
