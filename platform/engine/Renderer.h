// Renderers: components that would draw their object with materials. Nothing is drawn; the
// materials are kept for the code that changes them.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Bounds.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Vector4.h"

#include <vector>

namespace engine {

class Renderer : public Component {
public:
    // The materials as given, shared with every other renderer that uses them.
    [[nodiscard]] std::vector<Material*> sharedMaterials() const;
    void set_sharedMaterials(const std::vector<Material*>& value);
    // The first shared material, or null.
    [[nodiscard]] Material* sharedMaterial() const;
    void set_sharedMaterial(Material* value);

    // This renderer's own copies: the first read copies each shared material once and puts the
    // copy in its place, so later changes touch this renderer only.
    [[nodiscard]] std::vector<Material*> materials();
    [[nodiscard]] Material* material();
    void set_material(Material* value) { set_sharedMaterial(value); }

    // The mesh's box in the object's own space (scene files set "boundsCenter" and
    // "boundsSize"); bounds() is that box carried into world space and made axis-aligned.
    Bounds localBounds{Vector3::zero(), Vector3::one()};
    [[nodiscard]] Bounds bounds() const noexcept;

    // Baked lightmap placement: the entry of LightmapSettings::lightmaps (-1 for none) and the
    // scale (x, y) and offset (z, w) of the renderer's lightmap coordinates.
    int lightmapIndex = -1;
    Vector4 lightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};
    int realtimeLightmapIndex = -1;
    Vector4 realtimeLightmapScaleOffset{1.0f, 1.0f, 0.0f, 0.0f};

    void OnDestroy() override;
    void VisitReferences(const std::function<void(Object*)>& visit) const override;

private:
    std::vector<Ref<Material>> m_materials;
    std::vector<Ref<Material>> m_owned; // copies made by materials()/material()
};

class MeshRenderer final : public Renderer {};
class SkinnedMeshRenderer final : public Renderer {};

} // namespace engine
