// A camera: projection, viewport and the conversions between world, viewport and screen points.
// Nothing is drawn; the culling mask and depth are kept for the code that asks.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Matrix4x4.h"
#include "platform/engine/Rect.h"
#include "platform/engine/Vector3.h"

#include <vector>

namespace engine {

class Camera final : public Component {
public:
    // The first enabled camera on an active object tagged "MainCamera", or null.
    [[nodiscard]] static Camera* main();
    // Every enabled camera on an active object, in the order they were enabled.
    [[nodiscard]] static std::vector<Camera*> allCameras();
    [[nodiscard]] static int allCamerasCount() { return static_cast<int>(allCameras().size()); }

    float fieldOfView = 60.0f; // vertical, degrees
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    bool orthographic = false;
    float orthographicSize = 5.0f; // half the view's height in world units
    float depth = 0.0f;
    int cullingMask = -1;

    // The viewport in normalised screen coordinates, origin at the bottom-left corner.
    [[nodiscard]] Rect rect() const noexcept { return m_rect; }
    void set_rect(Rect value) noexcept { m_rect = value; }
    [[nodiscard]] Rect pixelRect() const noexcept;
    [[nodiscard]] int pixelWidth() const noexcept;
    [[nodiscard]] int pixelHeight() const noexcept;

    // Width over height of the viewport unless set.
    [[nodiscard]] float aspect() const noexcept;
    void set_aspect(float value) noexcept { m_aspect = value; }
    void ResetAspect() noexcept { m_aspect = 0.0f; }

    // World to camera space, which looks down its negative z axis.
    [[nodiscard]] Matrix4x4 worldToCameraMatrix() const noexcept;
    [[nodiscard]] Matrix4x4 cameraToWorldMatrix() const noexcept { return worldToCameraMatrix().inverse(); }
    // From the fields unless set.
    [[nodiscard]] Matrix4x4 projectionMatrix() const noexcept;
    void set_projectionMatrix(const Matrix4x4& value) noexcept;
    void ResetProjectionMatrix() noexcept { m_customProjection = false; }

    // z of a viewport or screen point is the distance in front of the camera in world units.
    [[nodiscard]] Vector3 WorldToViewportPoint(Vector3 position) const noexcept;
    [[nodiscard]] Vector3 WorldToScreenPoint(Vector3 position) const noexcept;
    [[nodiscard]] Vector3 ViewportToWorldPoint(Vector3 position) const noexcept;
    [[nodiscard]] Vector3 ScreenToWorldPoint(Vector3 position) const noexcept;
    [[nodiscard]] Vector3 ScreenToViewportPoint(Vector3 position) const noexcept;
    [[nodiscard]] Vector3 ViewportToScreenPoint(Vector3 position) const noexcept;

    void OnEnable() override;
    void OnDisable() override;

private:
    Rect m_rect{0.0f, 0.0f, 1.0f, 1.0f};
    float m_aspect = 0.0f;
    bool m_customProjection = false;
    Matrix4x4 m_projection;
};

} // namespace engine
