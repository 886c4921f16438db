// Plays the particle system of its object (with its children) on real frame time, so an
// effect runs at normal speed whatever the game's time scale.
#pragma once

#include "foundation/ComponentBase.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Ref.h"

namespace rpg {

class UnscaleTimePartical : public ComponentBase {
public:
    void Start() override;
    void Update() override;

private:
    engine::Ref<engine::ParticleSystem> m_particle;
};

} // namespace rpg
