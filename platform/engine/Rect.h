// Axis-aligned 2D rectangle of the engine: position (x, y) of its minimum corner and size.
#pragma once

#include "platform/engine/Mathf.h"
#include "platform/engine/Vector2.h"

namespace engine {

struct Rect {
    float x = 0.0f;
    float y = 0.0f;
    float width = 0.0f;
    float height = 0.0f;

    constexpr Rect() noexcept = default;
    constexpr Rect(float x_, float y_, float width_, float height_) noexcept
        : x(x_), y(y_), width(width_), height(height_) {}
    constexpr Rect(Vector2 position, Vector2 size) noexcept
        : x(position.x), y(position.y), width(size.x), height(size.y) {}

    [[nodiscard]] static constexpr Rect zero() noexcept { return {}; }
    [[nodiscard]] static constexpr Rect MinMaxRect(float xmin, float ymin, float xmax, float ymax) noexcept {
        return {xmin, ymin, xmax - xmin, ymax - ymin};
    }

    [[nodiscard]] constexpr Vector2 position() const noexcept { return {x, y}; }
    void set_position(Vector2 v) noexcept {
        x = v.x;
        y = v.y;
    }
    [[nodiscard]] constexpr Vector2 size() const noexcept { return {width, height}; }
    void set_size(Vector2 v) noexcept {
        width = v.x;
        height = v.y;
    }
    [[nodiscard]] constexpr Vector2 center() const noexcept { return {x + width / 2.0f, y + height / 2.0f}; }
    void set_center(Vector2 c) noexcept {
        x = c.x - width / 2.0f;
        y = c.y - height / 2.0f;
    }
    [[nodiscard]] constexpr Vector2 min() const noexcept { return {xMin(), yMin()}; }
    [[nodiscard]] constexpr Vector2 max() const noexcept { return {xMax(), yMax()}; }

    // A negative width or height puts the minimum on the other side.
    [[nodiscard]] constexpr float xMin() const noexcept { return Mathf::Min(x, x + width); }
    [[nodiscard]] constexpr float yMin() const noexcept { return Mathf::Min(y, y + height); }
    [[nodiscard]] constexpr float xMax() const noexcept { return Mathf::Max(x, x + width); }
    [[nodiscard]] constexpr float yMax() const noexcept { return Mathf::Max(y, y + height); }
    // Moving one edge keeps the opposite edge in place.
    void set_xMin(float v) noexcept {
        const float old = xMax();
        x = v;
        width = old - x;
    }
    void set_yMin(float v) noexcept {
        const float old = yMax();
        y = v;
        height = old - y;
    }
    void set_xMax(float v) noexcept { width = v - x; }
    void set_yMax(float v) noexcept { height = v - y; }

    // Minimum edges inside, maximum edges outside.
    [[nodiscard]] constexpr bool Contains(Vector2 p) const noexcept {
        return p.x >= xMin() && p.x < xMax() && p.y >= yMin() && p.y < yMax();
    }
    // Open overlap: rectangles that only touch do not overlap.
    [[nodiscard]] constexpr bool Overlaps(const Rect& o) const noexcept {
        return o.xMax() > xMin() && o.xMin() < xMax() && o.yMax() > yMin() && o.yMin() < yMax();
    }

    friend constexpr bool operator==(const Rect& a, const Rect& b) noexcept = default;
};

} // namespace engine
