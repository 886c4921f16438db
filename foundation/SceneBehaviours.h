// Small behaviours placed on objects of scenes and prefabs: timed self-destruction, survival
// across scene loads, following a target, and a keyboard walker for test scenes.
#pragma once

#include "foundation/ComponentBase.h"
#include "platform/engine/Animator.h"
#include "platform/engine/Input.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

namespace rpg {

// Destroys its object lifeTime seconds of game (scaled) time after it starts, whether the
// object is active then or not (a pooled effect recycled early goes all the same).
class AutoDestory : public ComponentBase {
public:
    float lifeTime = 1.5f;

    void Start() override;
    void DestorySelf();
};

// Keeps its object across scene loads.
class DontDestory : public ComponentBase {
public:
    void Awake() override;
};

// Each late frame its world position becomes the target's plus the offset.
class SyncCameraPos : public ComponentBase {
public:
    engine::Ref<engine::Transform> actorTrans;
    engine::Vector3 offsetPos;

    void LateUpdate() override;
};

// W, S, A and D walk the object forward, back, left and right by moveSpeed per frame.
class Run : public ComponentBase {
public:
    float moveSpeed = 0.0f;
    engine::Ref<engine::Animator> animtor;
    engine::Vector3 moveDir;
    engine::KeyCode curKeyCode = engine::KeyCode::W;
    float intervalTime = 0.0f;

    void Start() override;
    void Update() override;
};

} // namespace rpg
