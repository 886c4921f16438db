/*
 * Holds a renderer's material slots as weak handles and works out its world-space box. Reading
 * materials() or material() swaps shared materials in the slots for copies recorded in m_owned,
 * after which sharedMaterials() returns those copies too. OnDestroy destroys the recorded copies
 * and leaves the shared ones alone.
 */
#include "platform/engine/Renderer.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"

#include <algorithm>

namespace engine {

Bounds Renderer::bounds() const noexcept {
    const Transform* t = transform();
    if (t == nullptr) return localBounds;
    const Vector3 mn = localBounds.min();
    const Vector3 mx = localBounds.max();
    // Starts as a point at corner 0 (all minima), so the loop covers corners 1 to 7; corner 5,
    // binary 101, takes max x, min y and max z.
    Bounds world(t->TransformPoint(mn), Vector3::zero());
    for (int corner = 1; corner < 8; ++corner) {
        const Vector3 p((corner & 1) != 0 ? mx.x : mn.x, (corner & 2) != 0 ? mx.y : mn.y,
                        (corner & 4) != 0 ? mx.z : mn.z);
        world.Encapsulate(t->TransformPoint(p));
    }
    return world;
}

std::vector<Material*> Renderer::sharedMaterials() const {
    std::vector<Material*> out;
    out.reserve(m_materials.size());
    for (const auto& m : m_materials) out.push_back(m.get());
    return out;
}

void Renderer::set_sharedMaterials(const std::vector<Material*>& value) {
    m_materials.assign(value.begin(), value.end());
}

Material* Renderer::sharedMaterial() const {
    return m_materials.empty() ? nullptr : m_materials.front().get();
}

void Renderer::set_sharedMaterial(Material* value) {
    if (m_materials.empty())
        m_materials.emplace_back(value);
    else
        m_materials.front() = value;
}

std::vector<Material*> Renderer::materials() {
    for (auto& slot : m_materials) {
        Material* shared = slot.get();
        // Null slots and copies already made are skipped, so calling again copies nothing; one
        // material in two slots gets two copies.
        if (shared == nullptr || std::find(m_owned.begin(), m_owned.end(), shared) != m_owned.end()) continue;
        Material* copy = Material::Create(*shared);
        m_owned.emplace_back(copy);
        slot = copy;
    }
    return sharedMaterials();
}

Material* Renderer::material() {
    if (m_materials.empty()) return nullptr;
    return materials().front();
}

void Renderer::OnDestroy() {
    for (auto& owned : m_owned) Object::Destroy(owned.get());
    m_owned.clear();
}

void Renderer::VisitReferences(const std::function<void(Object*)>& visit) const {
    for (const auto& material : m_materials) visit(material.get());
}

} // namespace engine
