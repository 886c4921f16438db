#include "platform/engine/Transform.h"

#include "platform/engine/EngineInternal.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"
#include "platform/engine/Scene.h"

#include <algorithm>

namespace engine {

Transform* Transform::root() const noexcept {
    const Transform* t = this;
    while (t->m_parent != nullptr) t = t->m_parent;
    return const_cast<Transform*>(t);
}

bool Transform::IsChildOf(const Transform* ancestor) const noexcept {
    if (ancestor == nullptr) return false;
    for (const Transform* t = this; t != nullptr; t = t->m_parent)
        if (t == ancestor) return true;
    return false;
}

Transform* Transform::GetChild(int index) const noexcept {
    if (index < 0 || index >= childCount()) return nullptr;
    return m_children[static_cast<std::size_t>(index)];
}

Transform* Transform::Find(std::string_view path) const {
    if (path.empty()) return nullptr;
    const Transform* current = this;
    while (!path.empty()) {
        const std::size_t slash = path.find('/');
        const std::string_view part = path.substr(0, slash);
        path = slash == std::string_view::npos ? std::string_view{} : path.substr(slash + 1);
        if (part.empty()) continue;
        const Transform* next = nullptr;
        for (const Transform* child : current->m_children)
            if (child->gameObject()->name() == part) {
                next = child;
                break;
            }
        if (next == nullptr) return nullptr;
        current = next;
    }
    return current == this ? nullptr : const_cast<Transform*>(current);
}

int Transform::GetSiblingIndex() const noexcept {
    if (m_parent != nullptr) {
        const auto& list = m_parent->m_children;
        return static_cast<int>(std::find(list.begin(), list.end(), this) - list.begin());
    }
    const auto roots = gameObject()->scene().GetRootGameObjects();
    const auto it = std::find(roots.begin(), roots.end(), gameObject());
    return it != roots.end() ? static_cast<int>(it - roots.begin()) : 0;
}

void Transform::SetSiblingIndex(int index) {
    if (m_parent == nullptr) return; // root order follows creation
    auto& list = m_parent->m_children;
    auto it = std::find(list.begin(), list.end(), this);
    if (it == list.end()) return;
    list.erase(it);
    const auto clamped = std::clamp<std::ptrdiff_t>(index, 0, static_cast<std::ptrdiff_t>(list.size()));
    list.insert(list.begin() + clamped, this);
}

void Transform::MarkWorldDirty() noexcept {
    if (m_worldDirty) return;
    m_worldDirty = true;
    for (Transform* child : m_children) child->MarkWorldDirty();
}

void Transform::UpdateWorld() const noexcept {
    if (!m_worldDirty) return;
    const Matrix4x4 local = Matrix4x4::TRS(m_localPosition, m_localRotation, m_localScale);
    if (m_parent != nullptr) {
        m_parent->UpdateWorld();
        m_localToWorld = m_parent->m_localToWorld * local;
        m_worldRotation = m_parent->m_worldRotation * m_localRotation;
    } else {
        m_localToWorld = local;
        m_worldRotation = m_localRotation;
    }
    m_worldDirty = false;
}

void Transform::set_localPosition(Vector3 value) noexcept {
    m_localPosition = value;
    MarkWorldDirty();
}

void Transform::set_localRotation(Quaternion value) noexcept {
    m_localRotation = Quaternion::Normalize(value);
    MarkWorldDirty();
}

void Transform::set_localScale(Vector3 value) noexcept {
    m_localScale = value;
    MarkWorldDirty();
}

const Matrix4x4& Transform::localToWorldMatrix() const noexcept {
    UpdateWorld();
    return m_localToWorld;
}

Vector3 Transform::position() const noexcept {
    return localToWorldMatrix().GetPosition();
}

void Transform::set_position(Vector3 value) noexcept {
    set_localPosition(m_parent != nullptr ? m_parent->InverseTransformPoint(value) : value);
}

Quaternion Transform::rotation() const noexcept {
    UpdateWorld();
    return m_worldRotation;
}

void Transform::set_rotation(Quaternion value) noexcept {
    set_localRotation(m_parent != nullptr ? Quaternion::Inverse(m_parent->rotation()) * value : value);
}

Vector3 Transform::lossyScale() const noexcept {
    // Undo the world rotation; what is left of the matrix is the scale (and any skew).
    const Matrix4x4 unrotated = Matrix4x4::Rotate(Quaternion::Inverse(rotation())) * localToWorldMatrix();
    return {unrotated.m00, unrotated.m11, unrotated.m22};
}

void Transform::SetPositionAndRotation(Vector3 position, Quaternion rotation) noexcept {
    set_rotation(rotation);
    set_position(position);
}

void Transform::SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) noexcept {
    m_localPosition = position;
    m_localRotation = Quaternion::Normalize(rotation);
    MarkWorldDirty();
}

Vector3 Transform::TransformPoint(Vector3 point) const noexcept {
    return localToWorldMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::InverseTransformPoint(Vector3 point) const noexcept {
    return worldToLocalMatrix().MultiplyPoint3x4(point);
}

Vector3 Transform::TransformDirection(Vector3 direction) const noexcept {
    return rotation() * direction;
}

Vector3 Transform::InverseTransformDirection(Vector3 direction) const noexcept {
    return Quaternion::Inverse(rotation()) * direction;
}

Vector3 Transform::TransformVector(Vector3 vector) const noexcept {
    return localToWorldMatrix().MultiplyVector(vector);
}

Vector3 Transform::InverseTransformVector(Vector3 vector) const noexcept {
    return worldToLocalMatrix().MultiplyVector(vector);
}

void Transform::Translate(Vector3 translation, Space relativeTo) noexcept {
    set_position(position() + (relativeTo == Space::Self ? TransformDirection(translation) : translation));
}

void Transform::Rotate(Vector3 eulerDegrees, Space relativeTo) noexcept {
    const Quaternion turn = Quaternion::Euler(eulerDegrees);
    if (relativeTo == Space::Self)
        set_localRotation(m_localRotation * turn);
    else
        set_rotation(turn * rotation());
}

void Transform::Rotate(Vector3 axis, float angleDegrees, Space relativeTo) noexcept {
    const Quaternion turn = Quaternion::AngleAxis(angleDegrees, axis);
    if (relativeTo == Space::Self)
        set_localRotation(m_localRotation * turn);
    else
        set_rotation(turn * rotation());
}

void Transform::RotateAround(Vector3 point, Vector3 axis, float angleDegrees) noexcept {
    const Quaternion turn = Quaternion::AngleAxis(angleDegrees, axis);
    set_position(point + turn * (position() - point));
    set_rotation(turn * rotation());
}

void Transform::LookAt(Vector3 worldPosition, Vector3 worldUp) noexcept {
    const Vector3 direction = worldPosition - position();
    if (direction.sqrMagnitude() == 0.0f) return;
    set_rotation(Quaternion::LookRotation(direction, worldUp));
}

void Transform::LookAt(const Transform* target, Vector3 worldUp) noexcept {
    if (target != nullptr) LookAt(target->position(), worldUp);
}

void Transform::SetParent(Transform* parent, bool worldPositionStays) {
    if (parent == m_parent) return;
    GameObject* go = gameObject();
    if (go->IsBeingDestroyed() || (parent != nullptr && parent->gameObject()->IsBeingDestroyed())) {
        Debug::LogError("Cannot change the parent of '" + go->name() + "' while either side is being destroyed");
        return;
    }
    if (parent != nullptr && parent->IsChildOf(this)) {
        Debug::LogError("Cannot make '" + parent->gameObject()->name() + "' the parent of its ancestor '" + go->name() +
                        "'");
        return;
    }
    if (parent != nullptr && parent->gameObject()->isPrefabAsset() != go->isPrefabAsset()) {
        Debug::LogError("Cannot parent '" + go->name() + "' across a prefab asset and a scene");
        return;
    }
    internal::BusyScope busy;
    const Vector3 worldPosition = position();
    const Quaternion worldRotation = rotation();
    const Vector3 worldScale = lossyScale();
    if (m_parent != nullptr)
        std::erase(m_parent->m_children, this);
    else if (!go->isPrefabAsset())
        internal::RemoveSceneRoot(go->m_scene, go);
    m_parent = parent;
    if (parent != nullptr) {
        parent->m_children.push_back(this);
        go->SetSceneRecursive(parent->gameObject()->m_scene);
    } else if (!go->isPrefabAsset()) {
        internal::AddSceneRoot(go->m_scene, go);
    }
    m_worldDirty = false; // force the walk: children may be clean under the old parent
    MarkWorldDirty();
    if (worldPositionStays) {
        const Vector3 parentScale = parent != nullptr ? parent->lossyScale() : Vector3::one();
        const auto divide = [](float world, float parentAxis) {
            return parentAxis != 0.0f ? world / parentAxis : world;
        };
        m_localScale = {divide(worldScale.x, parentScale.x), divide(worldScale.y, parentScale.y),
                        divide(worldScale.z, parentScale.z)};
        set_rotation(worldRotation);
        set_position(worldPosition);
    }
    go->RefreshHierarchyActivity();
}

void Transform::DetachChildren() {
    const std::vector<Transform*> children = m_children;
    for (Transform* child : children) child->SetParent(nullptr, true);
}

void Transform::DestroyNow() {
    Debug::LogError("Cannot destroy the Transform of '" + gameObject()->name() + "'; destroy the game object instead");
}

} // namespace engine
