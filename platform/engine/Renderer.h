// Renderers: components that would draw their object with materials. Nothing is drawn; the
// materials are kept for the code that changes them.
#pragma once

#include "platform/engine/AssetRecords.h"
#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"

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

    void OnDestroy() override;

private:
    std::vector<Ref<Material>> m_materials;
    std::vector<Ref<Material>> m_owned; // copies made by materials()/material()
};

class MeshRenderer final : public Renderer {};
class SkinnedMeshRenderer final : public Renderer {};

} // namespace engine
