/*
 * Moves an object in a straight line toward a stored point, one step per frame. Arriving does not
 * clear the path, so an agent pushed away walks back until ResetPath is called.
 */
#include "platform/engine/NavMeshAgent.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

bool NavMeshAgent::SetDestination(Vector3 target) {
    if (!std::isfinite(target.x) || !std::isfinite(target.y) || !std::isfinite(target.z)) {
        return false;
    }
    m_destination = target;
    m_hasPath = true;
    return true;
}

float NavMeshAgent::remainingDistance() const noexcept {
    return m_hasPath ? Vector3::Distance(transform()->position(), m_destination) : 0.0f;
}

void NavMeshAgent::ResetPath() noexcept {
    m_hasPath = false;
    m_velocity = Vector3::zero();
}

void NavMeshAgent::Update() {
    // Cleared first, so each early return below reports a standing agent.
    m_velocity = Vector3::zero();
    const float deltaTime = Time::deltaTime();
    if (!m_hasPath || isStopped || !(deltaTime > 0.0f)) {
        return;
    }
    Transform* own = transform();
    const Vector3 offset = m_destination - own->position();
    const float distance = offset.magnitude();
    const float left = distance - stoppingDistance;
    if (!(left > 0.0f) || !(distance > 0.0f)) {
        return;
    }
    // Capped so a long frame cannot overshoot: speed 3.5 over 0.1 s gives 0.35, but only 0.2 if
    // that is left. Negative speed counts as 0.
    const float step = std::min(std::max(speed, 0.0f) * deltaTime, left);
    own->set_position(own->position() + offset * (step / distance));
    m_velocity = offset * (step / distance / deltaTime);
}

} // namespace engine
