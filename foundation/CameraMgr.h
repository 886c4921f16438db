// Finds the UI camera during start-up, keeps it for the whole run and announces it (event 17).
#pragma once

#include "foundation/SingletonComponent.h"
#include "platform/engine/Camera.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

namespace rpg {

class CameraMgr : public SingletonComponent<CameraMgr> {
public:
    engine::Ref<engine::GameObject> UICameraGo;
    engine::Ref<engine::Camera> mUICamera;
    // A slot only Lua reads and writes.
    engine::Ref<engine::Camera> mainCamera;
    bool bInited = false;

    // Once: takes the active object "UICamera" and its camera, keeps it across scene loads and
    // dispatches event 17 with 1. Without such an object (or camera) it logs an error, stays
    // uninitialised and sends nothing; a later call tries again.
    void InitMgr() override;
    [[nodiscard]] engine::Camera* UICamera() const noexcept { return mUICamera.get(); }
    void Dispose() override;
};

} // namespace rpg
