// The transform of a game object: its place in the hierarchy and its pose.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Vector3.h"

#include <string_view>
#include <vector>

namespace engine {

enum class Space { World, Self };

// Local pose relative to the parent; world values are derived and cached until the local
// pose of the transform or of an ancestor changes.
class Transform final : public Component {
public:
    Transform() noexcept : Component(NoCallbacks{}) {}

    [[nodiscard]] Vector3 localPosition() const noexcept { return m_localPosition; }
    void set_localPosition(Vector3 value) noexcept;
    [[nodiscard]] Quaternion localRotation() const noexcept { return m_localRotation; }
    void set_localRotation(Quaternion value) noexcept;
    [[nodiscard]] Vector3 localEulerAngles() const noexcept { return m_localRotation.eulerAngles(); }
    void set_localEulerAngles(Vector3 degrees) noexcept { set_localRotation(Quaternion::Euler(degrees)); }
    [[nodiscard]] Vector3 localScale() const noexcept { return m_localScale; }
    void set_localScale(Vector3 value) noexcept;

    [[nodiscard]] Vector3 position() const noexcept;
    void set_position(Vector3 value) noexcept;
    [[nodiscard]] Quaternion rotation() const noexcept;
    void set_rotation(Quaternion value) noexcept;
    [[nodiscard]] Vector3 eulerAngles() const noexcept { return rotation().eulerAngles(); }
    void set_eulerAngles(Vector3 degrees) noexcept { set_rotation(Quaternion::Euler(degrees)); }
    // The world scale along the object's own axes; exact unless a skewing parent scale and
    // rotation combine.
    [[nodiscard]] Vector3 lossyScale() const noexcept;
    void SetPositionAndRotation(Vector3 position, Quaternion rotation) noexcept;
    void SetLocalPositionAndRotation(Vector3 position, Quaternion rotation) noexcept;

    [[nodiscard]] Vector3 right() const noexcept { return rotation() * Vector3::right(); }
    [[nodiscard]] Vector3 up() const noexcept { return rotation() * Vector3::up(); }
    [[nodiscard]] Vector3 forward() const noexcept { return rotation() * Vector3::forward(); }
    void set_forward(Vector3 value) noexcept { set_rotation(Quaternion::LookRotation(value)); }

    [[nodiscard]] const Matrix4x4& localToWorldMatrix() const noexcept;
    [[nodiscard]] Matrix4x4 worldToLocalMatrix() const noexcept { return localToWorldMatrix().inverse(); }

    // Points carry position, rotation and scale; directions only rotation; vectors rotation
    // and scale.
    [[nodiscard]] Vector3 TransformPoint(Vector3 point) const noexcept;
    [[nodiscard]] Vector3 InverseTransformPoint(Vector3 point) const noexcept;
    [[nodiscard]] Vector3 TransformDirection(Vector3 direction) const noexcept;
    [[nodiscard]] Vector3 InverseTransformDirection(Vector3 direction) const noexcept;
    [[nodiscard]] Vector3 TransformVector(Vector3 vector) const noexcept;
    [[nodiscard]] Vector3 InverseTransformVector(Vector3 vector) const noexcept;

    void Translate(Vector3 translation, Space relativeTo = Space::Self) noexcept;
    void Rotate(Vector3 eulerDegrees, Space relativeTo = Space::Self) noexcept;
    void Rotate(Vector3 axis, float angleDegrees, Space relativeTo = Space::Self) noexcept;
    void RotateAround(Vector3 point, Vector3 axis, float angleDegrees) noexcept;
    // Turns forward towards the target with up as near worldUp as possible; a target at the
    // object's own position leaves the rotation as it is.
    void LookAt(Vector3 worldPosition, Vector3 worldUp = Vector3::up()) noexcept;
    void LookAt(const Transform* target, Vector3 worldUp = Vector3::up()) noexcept;

    [[nodiscard]] Transform* parent() const noexcept { return m_parent; }
    // Keeps the world pose; the same as SetParent(parent, true).
    void set_parent(Transform* parent) { SetParent(parent, true); }
    // Refused (logged) when it would make a cycle or when either side is being destroyed.
    void SetParent(Transform* parent, bool worldPositionStays);
    [[nodiscard]] Transform* root() const noexcept;
    [[nodiscard]] bool IsChildOf(const Transform* ancestor) const noexcept;

    [[nodiscard]] int childCount() const noexcept { return static_cast<int>(m_children.size()); }
    // Null for an index out of range.
    [[nodiscard]] Transform* GetChild(int index) const noexcept;
    // A direct child by name, or a descendant by a "/"-separated path of names.
    [[nodiscard]] Transform* Find(std::string_view path) const;
    [[nodiscard]] int GetSiblingIndex() const noexcept;
    void SetSiblingIndex(int index);
    void SetAsFirstSibling() { SetSiblingIndex(0); }
    void SetAsLastSibling() { SetSiblingIndex(m_parent != nullptr ? m_parent->childCount() : 0); }
    void DetachChildren();

protected:
    void DestroyNow() override;

private:
    friend class GameObject;
    friend struct TransformAccess;

    void MarkWorldDirty() noexcept;
    void UpdateWorld() const noexcept;

    Transform* m_parent = nullptr;
    std::vector<Transform*> m_children;
    Vector3 m_localPosition = Vector3::zero();
    Quaternion m_localRotation = Quaternion::identity();
    Vector3 m_localScale = Vector3::one();
    mutable Matrix4x4 m_localToWorld = Matrix4x4::identity();
    mutable Quaternion m_worldRotation = Quaternion::identity();
    // When a transform is dirty, all its descendants are too.
    mutable bool m_worldDirty = true;
};

template <class T> T* GameObject::GetComponentInParent() const {
    for (const Transform* t = m_transform; t != nullptr; t = t->parent())
        if (T* found = t->gameObject()->template GetComponent<T>()) return found;
    return nullptr;
}

} // namespace engine
