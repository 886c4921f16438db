/*
 * Carries its own object from one transform to another at a constant speed. OnEnable places and
 * turns it, then Update recomputes the goal each frame, so a moving target is followed.
 */
#include "fighter/MoveFromToWithTransform.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "platform/engine/Time.h"

#include <cmath>

namespace rpg {

void MoveFromToWithTransform::OnEnable() {
    engine::Transform* self = transform();
    if (self == nullptr) return;
    // The offset is in the local space of the start, and later of the goal. Without a start the
    // object sets off from where it is.
    if (const engine::Transform* start = from.get()) self->set_position(start->TransformPoint(offset));
    if (lookAt) {
        if (const engine::Transform* goal = to.get()) self->LookAt(goal);
    }
}

void MoveFromToWithTransform::Update() {
    const engine::Transform* goalTrans = to.get();
    engine::Transform* self = transform();
    if (goalTrans == nullptr || self == nullptr) return;
    const engine::Vector3 goal = goalTrans->TransformPoint(offset);
    // MoveTowards does not overshoot, so the arrival test below can be met at high speeds too.
    const engine::Vector3 position =
        engine::Vector3::MoveTowards(self->position(), goal, speed * engine::Time::deltaTime());
    self->set_position(position);
    if (autoDestroy && std::fabs(position.x - goal.x) <= 0.01f && std::fabs(position.y - goal.y) <= 0.01f &&
        std::fabs(position.z - goal.z) <= 0.01f) {
        engine::Object::Destroy(gameObject());
        return;
    }
    if (lookAt) self->LookAt(goalTrans);
}

} // namespace rpg
