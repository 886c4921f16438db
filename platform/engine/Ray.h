// A half-line: an origin and a direction of unit length (a zero direction stays zero).
#pragma once

#include "platform/engine/Vector3.h"

namespace engine {

struct Ray {
    constexpr Ray() noexcept = default;
    Ray(Vector3 origin, Vector3 direction) noexcept : m_origin(origin), m_direction(direction.normalized()) {}

    [[nodiscard]] constexpr Vector3 origin() const noexcept { return m_origin; }
    void set_origin(Vector3 value) noexcept { m_origin = value; }
    [[nodiscard]] constexpr Vector3 direction() const noexcept { return m_direction; }
    void set_direction(Vector3 value) noexcept { m_direction = value.normalized(); }

    [[nodiscard]] constexpr Vector3 GetPoint(float distance) const noexcept {
        return m_origin + m_direction * distance;
    }

private:
    Vector3 m_origin{};
    Vector3 m_direction{0.0f, 0.0f, 1.0f};
};

} // namespace engine
