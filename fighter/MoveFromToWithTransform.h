// Flies its own object from one transform toward another at a fixed speed per rendered frame
// (effects that travel from their owner to their target), optionally facing the target and
// removing itself on arrival.
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace rpg {

class MoveFromToWithTransform : public engine::Component {
public:
    engine::Ref<engine::Transform> from;
    engine::Ref<engine::Transform> to;
    float speed = 4.0f;
    bool lookAt = false;
    // In the local space of from (where it starts) and of to (where it goes).
    engine::Vector3 offset;
    bool autoDestroy = true;

    void OnEnable() override;
    void Update() override;
};

} // namespace rpg
