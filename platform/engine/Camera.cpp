/*
 * Tracks the enabled cameras and converts points between world, viewport and screen space.
 * OnEnable and OnDisable maintain one shared list, which allCameras filters and main searches.
 * World points pass through the view and projection matrices to the viewport, then through
 * pixelRect to the screen; the opposite direction inverts the same matrices. Matrices and
 * rectangles are computed on each call, so a changed field or screen size counts from the next
 * conversion on.
 */
#include "platform/engine/Camera.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Screen.h"
#include "platform/engine/Transform.h"

#include <algorithm>

namespace engine {
namespace {

// Handles, so an engine reset (no callbacks) leaves nothing dangling.
std::vector<Ref<Camera>>& Enabled() {
    static std::vector<Ref<Camera>> cameras;
    return cameras;
}

// Drops the handles that compare equal to null. allCameras dereferences each remaining entry
// unchecked, so it has to prune before it walks the list.
void Prune() {
    auto& list = Enabled();
    list.erase(std::remove_if(list.begin(), list.end(), [](const Ref<Camera>& c) { return c == nullptr; }), list.end());
}

} // namespace

Camera* Camera::main() {
    for (Camera* camera : allCameras())
        if (camera->gameObject()->CompareTag("MainCamera")) return camera;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    Prune();
    std::vector<Camera*> out;
    for (const auto& ref : Enabled())
        if (Camera* camera = ref.get(); camera->isActiveAndEnabled()) out.push_back(camera);
    return out;
}

void Camera::OnEnable() {
    Prune();
    auto& list = Enabled();
    // The search prevents a second entry for the same camera. Appending keeps the list in enabling
    // order, so a camera that is disabled and enabled again moves to the end.
    if (std::find(list.begin(), list.end(), this) == list.end()) list.emplace_back(this);
}

void Camera::OnDisable() {
    auto& list = Enabled();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
    Prune();
}

Rect Camera::pixelRect() const noexcept {
    const float w = static_cast<float>(Screen::width());
    const float h = static_cast<float>(Screen::height());
    return {m_rect.x * w, m_rect.y * h, m_rect.width * w, m_rect.height * h};
}

int Camera::pixelWidth() const noexcept {
    // The cast drops the fraction: half of a 1281-pixel-wide screen is 640.5 and yields 640.
    return static_cast<int>(pixelRect().width);
}
int Camera::pixelHeight() const noexcept {
    return static_cast<int>(pixelRect().height);
}

float Camera::aspect() const noexcept {
    // Zero or a negative value means no override. A full viewport on a 1920x1080 screen then gives
    // about 1.78, and one without height gives 1 rather than a division by zero.
    if (m_aspect > 0.0f) return m_aspect;
    const Rect r = pixelRect();
    return r.height > 0.0f ? r.width / r.height : 1.0f;
}

Matrix4x4 Camera::worldToCameraMatrix() const noexcept {
    const Transform* t = transform();
    // Unit scale replaces the transform's own, so scaling the object does not stretch the view.
    const Matrix4x4 world = Matrix4x4::TRS(t->position(), t->rotation(), Vector3::one());
    // The flip comes after the inverse: a point 5 units ahead on the camera's local +z axis ends
    // at z = -5.
    return Matrix4x4::Scale({1.0f, 1.0f, -1.0f}) * world.inverse();
}

Matrix4x4 Camera::projectionMatrix() const noexcept {
    if (m_customProjection) return m_projection;
    const float a = aspect();
    // With orthographicSize 5 and aspect 2 the view spans -10 to 10 across and -5 to 5 upwards.
    if (orthographic)
        return Matrix4x4::Ortho(-orthographicSize * a, orthographicSize * a, -orthographicSize, orthographicSize,
                                nearClipPlane, farClipPlane);
    return Matrix4x4::Perspective(fieldOfView, a, nearClipPlane, farClipPlane);
}

void Camera::set_projectionMatrix(const Matrix4x4& value) noexcept {
    // Until ResetProjectionMatrix is called, this matrix hides changes to the field of view, clip
    // planes and aspect.
    m_projection = value;
    m_customProjection = true;
}

Vector3 Camera::WorldToViewportPoint(Vector3 position) const noexcept {
    const Matrix4x4 view = worldToCameraMatrix();
    const Vector4 eye = view * Vector4(position.x, position.y, position.z, 1.0f);
    const Vector4 clip = projectionMatrix() * eye;
    const float w = clip.w != 0.0f ? clip.w : 1.0f;
    // Maps -1..1 to 0..1, so a clip position on the axis becomes 0.5. The distance is taken from
    // eye space, before the projection, and is negative behind the camera.
    return {(clip.x / w + 1.0f) * 0.5f, (clip.y / w + 1.0f) * 0.5f, -eye.z};
}

Vector3 Camera::ViewportToWorldPoint(Vector3 position) const noexcept {
    const Matrix4x4 projection = projectionMatrix();
    // The normalised depth of a point at that distance in front of the camera.
    const Vector4 onAxis = projection * Vector4(0.0f, 0.0f, -position.z, 1.0f);
    const float ndcZ = onAxis.w != 0.0f ? onAxis.z / onAxis.w : onAxis.z;
    const Matrix4x4 inverse = (projection * worldToCameraMatrix()).inverse();
    // Undoes the 0..1 mapping (0.75 becomes 0.5). The division by w that follows turns the
    // unprojected result back into a point.
    const Vector4 world = inverse * Vector4(position.x * 2.0f - 1.0f, position.y * 2.0f - 1.0f, ndcZ, 1.0f);
    const float w = world.w != 0.0f ? world.w : 1.0f;
    return {world.x / w, world.y / w, world.z / w};
}

Vector3 Camera::ScreenToViewportPoint(Vector3 position) const noexcept {
    // A viewport without width or height yields 0 on that axis instead of dividing by zero; z
    // passes through unchanged.
    const Rect r = pixelRect();
    return {r.width != 0.0f ? (position.x - r.x) / r.width : 0.0f,
            r.height != 0.0f ? (position.y - r.y) / r.height : 0.0f, position.z};
}

Vector3 Camera::ViewportToScreenPoint(Vector3 position) const noexcept {
    // For a viewport starting at pixel 960 and 960 wide, x = 0.5 lands on 960 + 480 = 1440.
    const Rect r = pixelRect();
    return {r.x + position.x * r.width, r.y + position.y * r.height, position.z};
}

Vector3 Camera::WorldToScreenPoint(Vector3 position) const noexcept {
    return ViewportToScreenPoint(WorldToViewportPoint(position));
}

Vector3 Camera::ScreenToWorldPoint(Vector3 position) const noexcept {
    return ViewportToWorldPoint(ScreenToViewportPoint(position));
}

} // namespace engine
