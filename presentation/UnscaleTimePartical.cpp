/*
 * Advances a particle system by unscaled frame time on each update.
 */
#include "presentation/UnscaleTimePartical.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

namespace rpg {

void UnscaleTimePartical::Start() {
    m_particle = gameObject()->GetComponent<engine::ParticleSystem>();
}

void UnscaleTimePartical::Update() {
    if (engine::ParticleSystem* particle = m_particle.get()) {
        // The last argument declines a restart, so each step continues the previous one.
        particle->Simulate(engine::Time::unscaledDeltaTime(), true, false);
    }
}

} // namespace rpg
