/*
 * Copies the mesh renderer's bounds once on wake; without such a renderer mBounds stays as it was.
 */
#include "resources/SceneObjData.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Renderer.h"

namespace rpg {

void SceneObjData::Awake() {
    if (const auto* renderer = gameObject()->GetComponent<engine::MeshRenderer>()) {
        mBounds = renderer->bounds();
    }
}

} // namespace rpg
