// A navigation agent as a stand-in without a mesh: every frame while enabled it moves its object
// straight toward its destination at its speed and stops at its stopping distance.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Vector3.h"

namespace engine {

class NavMeshAgent final : public Component {
public:
    float speed = 3.5f;        // units per second
    float acceleration = 8.0f; // kept; the stand-in moves at its speed at once
    float stoppingDistance = 0.0f;
    // A stopped agent keeps its destination and does not move.
    bool isStopped = false;

    // False, with nothing changed, for a destination that is not finite.
    bool SetDestination(Vector3 target);
    [[nodiscard]] Vector3 destination() const noexcept { return m_destination; }
    [[nodiscard]] bool hasPath() const noexcept { return m_hasPath; }
    // The distance left to the destination; 0 without one.
    [[nodiscard]] float remainingDistance() const noexcept;
    // The last frame's movement per second; zero while it stands.
    [[nodiscard]] Vector3 velocity() const noexcept { return m_velocity; }
    // Forgets the destination.
    void ResetPath() noexcept;

    // Every frame while enabled, by the scaled frame time.
    void Update() override;
    void OnDisable() override { m_velocity = Vector3::zero(); }

private:
    Vector3 m_destination;
    Vector3 m_velocity;
    bool m_hasPath = false;
};

} // namespace engine
