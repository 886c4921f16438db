// Runtime shaders and materials, and the values of material properties.
#include "platform/engine/AssetRecords.h"

#include "platform/engine/EngineInternal.h"

#include <algorithm>
#include <vector>

namespace engine {
namespace {

// The map's find has to accept a string_view; the result is a copy, so callers hold no reference
// into the map.
template <class Map, class V> V ValueOr(const Map& map, std::string_view key, V fallback) {
    const auto it = map.find(key);
    return it != map.end() ? it->second : fallback;
}

} // namespace

Shader* Shader::Find(std::string_view shaderName) {
    struct Search {
        std::string_view name;
        Shader* found = nullptr;
    } search{shaderName};
    // The callback is a plain function pointer and cannot capture, so name and result travel
    // through the context pointer. Each search walks all live objects, not just shaders.
    internal::ForEachLiveObject(
        [](Object* object, void* context) {
            auto* s = static_cast<Search*>(context);
            auto* shader = dynamic_cast<Shader*>(object);
            if (shader == nullptr || shader->IsBeingDestroyed() || shader->shaderName != s->name) return;
            // Among shaders sharing a name the lowest instance ID wins, whatever slot it sits in:
            // IDs 7 and 4 give 4.
            if (s->found == nullptr || shader->GetInstanceID() < s->found->GetInstanceID()) s->found = shader;
        },
        &search);
    return search.found;
}

Shader* Shader::Create(std::string shaderName, std::vector<std::string> properties) {
    auto* shader =
        internal::CreateObject<Shader>(internal::AssetKey{}, kKind, shaderName, std::string(), std::string());
    // The name was passed above as an lvalue, so it is still intact to be moved here.
    shader->shaderName = std::move(shaderName);
    shader->properties = std::move(properties);
    return shader;
}

bool Shader::HasProperty(std::string_view property) const {
    return std::find(properties.begin(), properties.end(), property) != properties.end();
}

Material* Material::Create(Shader* shader) {
    auto* material =
        internal::CreateObject<Material>(internal::AssetKey{}, kKind, std::string(), std::string(), std::string());
    material->set_shader(shader);
    return material;
}

Material* Material::Create(const Material& source) {
    auto* material =
        internal::CreateObject<Material>(internal::AssetKey{}, kKind, source.name(), source.assetPath(), source.data());
    // Name and handle are copied separately, bypassing set_shader, so a source that knows its
    // shader only by name passes that on.
    material->shaderName = source.shaderName;
    material->m_shader = source.m_shader;
    material->m_floats = source.m_floats;
    material->m_colors = source.m_colors;
    material->m_vectors = source.m_vectors;
    return material;
}

Shader* Material::shader() const {
    // The direct handle wins; without it the name is searched again on each call, since nothing is
    // cached.
    if (Shader* given = m_shader.get()) return given;
    return shaderName.empty() ? nullptr : Shader::Find(shaderName);
}

void Material::VisitReferences(const std::function<void(Object*)>& visit) const {
    visit(m_shader.get());
}

void Material::set_shader(Shader* value) {
    // Null does not clear anything: the material keeps the shader it had.
    if (value == nullptr) return;
    m_shader = value;
    // Keeping the name lets shader() find a shader of the same name once the handle gives null.
    shaderName = value->shaderName;
}

bool Material::HasProperty(std::string_view property) const {
    // A value set on the material counts even if the shader does not declare the property, and it
    // spares the shader lookup.
    if (m_floats.contains(property) || m_colors.contains(property) || m_vectors.contains(property)) return true;
    const Shader* s = shader();
    return s != nullptr && s->HasProperty(property);
}

void Material::SetFloat(std::string_view property, float value) {
    // Floats, colors and vectors live in separate maps, so one name can hold a value of each kind.
    m_floats.insert_or_assign(std::string(property), value);
}
float Material::GetFloat(std::string_view property) const {
    return ValueOr(m_floats, property, 0.0f);
}
void Material::SetColor(std::string_view property, Color value) {
    m_colors.insert_or_assign(std::string(property), value);
}
Color Material::GetColor(std::string_view property) const {
    return ValueOr(m_colors, property, Color::clear());
}
void Material::SetVector(std::string_view property, Vector4 value) {
    m_vectors.insert_or_assign(std::string(property), value);
}
Vector4 Material::GetVector(std::string_view property) const {
    return ValueOr(m_vectors, property, Vector4());
}

} // namespace engine
