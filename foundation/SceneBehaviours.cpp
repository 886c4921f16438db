/*
 * Hooks scene objects into the engine's Awake, Start, Update and LateUpdate calls. Run is the one
 * that carries state between frames: a key press stores a direction and its key, the release of
 * that key clears the direction, and each Update moves the object by whatever direction is held.
 */
#include "foundation/SceneBehaviours.h"

#include "foundation/SceneObjectUtils.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Mathf.h"
#include "platform/engine/Quaternion.h"
#include "platform/engine/Time.h"

#include <array>

namespace rpg {

void AutoDestory::Start() {
    // The engine's delayed destroy, not a routine: routines stop while the object is inactive.
    engine::Object::Destroy(gameObject(), lifeTime);
}

void AutoDestory::DestorySelf() {
    SceneObjectUtils::Destroy(gameObject());
}

void DontDestory::Awake() {
    engine::Object::DontDestroyOnLoad(gameObject());
}

void SyncCameraPos::LateUpdate() {
    // With no live target the object stays at its last position.
    if (const engine::Transform* target = actorTrans.get()) {
        transform()->set_position(target->position() + offsetPos);
    }
}

void Run::Start() {
    animtor = gameObject()->GetComponent<engine::Animator>();
}

void Run::Update() {
    struct Walk {
        engine::KeyCode key;
        engine::Vector3 dir;
        float radians;
    };
    static constexpr std::array<Walk, 4> kWalks{{
        {engine::KeyCode::W, {0.0f, 0.0f, 1.0f}, 0.0f},
        {engine::KeyCode::S, {0.0f, 0.0f, -1.0f}, engine::Mathf::PI},
        {engine::KeyCode::A, {-1.0f, 0.0f, 0.0f}, engine::Mathf::PI * 1.5f},
        {engine::KeyCode::D, {1.0f, 0.0f, 0.0f}, engine::Mathf::PI * 0.5f},
    }};

    intervalTime -= engine::Time::deltaTime();
    // The first key pressed this frame wins, in table order: W and D together walk forward.
    for (const Walk& walk : kWalks) {
        if (!engine::Input::GetKeyDown(walk.key)) {
            continue;
        }
        curKeyCode = walk.key;
        moveDir = walk.dir;
        transform()->set_localRotation(
            engine::Quaternion::AngleAxis(walk.radians * engine::Mathf::Rad2Deg, engine::Vector3::up()));
        if (engine::Animator* animator = animtor.get()) {
            animator->Play("f_run_1");
        }
        break;
    }
    // Just the key pressed last can stop the walk. Holding W and then pressing D turns right;
    // letting go of W changes nothing, while letting go of D goes idle even with W still down.
    if (engine::Input::GetKeyUp(curKeyCode)) {
        if (engine::Animator* animator = animtor.get()) {
            animator->Play("f_idle");
        }
        moveDir = engine::Vector3::zero();
    }
    transform()->set_localPosition(transform()->localPosition() + moveDir * moveSpeed);
}

} // namespace rpg
