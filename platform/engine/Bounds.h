// Axis-aligned 3D box of the engine: centre and half-extents.
#pragma once

#include "platform/engine/Vector3.h"

namespace engine {

// Stores a box as centre and half-size and derives its corners on demand. Changes to a corner go
// through SetMinMax, which recomputes both stored values, while the centre, extents and size
// setters each touch one. Corners are not sorted, so a minimum above the maximum gives negative
// extents and a box that contains no point.
struct Bounds {
    constexpr Bounds() noexcept = default;
    constexpr Bounds(Vector3 center_, Vector3 size_) noexcept : m_Center(center_), m_Extents(size_ * 0.5f) {}

    [[nodiscard]] constexpr Vector3 center() const noexcept { return m_Center; }
    void set_center(Vector3 v) noexcept { m_Center = v; }
    [[nodiscard]] constexpr Vector3 extents() const noexcept { return m_Extents; }
    void set_extents(Vector3 v) noexcept { m_Extents = v; }
    [[nodiscard]] constexpr Vector3 size() const noexcept { return m_Extents * 2.0f; }
    void set_size(Vector3 v) noexcept { m_Extents = v * 0.5f; }
    [[nodiscard]] constexpr Vector3 min() const noexcept { return m_Center - m_Extents; }
    // Moves one corner and holds the opposite one still, so centre and extents both change.
    void set_min(Vector3 v) noexcept { SetMinMax(v, max()); }
    [[nodiscard]] constexpr Vector3 max() const noexcept { return m_Center + m_Extents; }
    void set_max(Vector3 v) noexcept { SetMinMax(min(), v); }

    void SetMinMax(Vector3 mn, Vector3 mx) noexcept {
        // Extents come first because the centre is built from them: corners (0,0,0) and (4,2,2)
        // give extents (2,1,1) and centre (2,1,1).
        m_Extents = (mx - mn) * 0.5f;
        m_Center = mn + m_Extents;
    }
    // Can only grow the box, so begin with one placed at the first point rather than a default
    // box.
    void Encapsulate(Vector3 point) noexcept { SetMinMax(Vector3::Min(min(), point), Vector3::Max(max(), point)); }
    void Encapsulate(const Bounds& b) noexcept {
        SetMinMax(Vector3::Min(min(), b.min()), Vector3::Max(max(), b.max()));
    }
    // Grows the size by amount on every axis.
    void Expand(float amount) noexcept { m_Extents += Vector3(amount, amount, amount) * 0.5f; }
    // Half goes to each side: 2 added to a size of 4 gives extents of 3 and a size of 6.
    void Expand(Vector3 amount) noexcept { m_Extents += amount * 0.5f; }

    // Closed box: points on the faces are inside.
    [[nodiscard]] constexpr bool Contains(Vector3 p) const noexcept {
        const Vector3 mn = min(), mx = max();
        return p.x >= mn.x && p.x <= mx.x && p.y >= mn.y && p.y <= mx.y && p.z >= mn.z && p.z <= mx.z;
    }
    // Closed boxes: touching faces intersect.
    [[nodiscard]] constexpr bool Intersects(const Bounds& o) const noexcept {
        const Vector3 a0 = min(), a1 = max(), b0 = o.min(), b1 = o.max();
        return a0.x <= b1.x && a1.x >= b0.x && a0.y <= b1.y && a1.y >= b0.y && a0.z <= b1.z && a1.z >= b0.z;
    }
    // Clamps each axis to the box, so a point inside comes back unchanged and SqrDistance gives 0
    // for it.
    [[nodiscard]] Vector3 ClosestPoint(Vector3 p) const noexcept { return Vector3::Min(Vector3::Max(p, min()), max()); }
    [[nodiscard]] float SqrDistance(Vector3 p) const noexcept { return (ClosestPoint(p) - p).sqrMagnitude(); }

    friend constexpr bool operator==(const Bounds& a, const Bounds& b) noexcept {
        return a.m_Center == b.m_Center && a.m_Extents == b.m_Extents;
    }

private:
    Vector3 m_Center;
    Vector3 m_Extents;
};

} // namespace engine
