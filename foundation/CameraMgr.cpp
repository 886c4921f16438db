/*
 * Finds the UI camera by its object's name and stores it for later readers. Nothing is stored
 * until both object and camera are found, so a failed attempt leaves the state as it was.
 */
#include "foundation/CameraMgr.h"

#include "foundation/DebugHelper.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"

namespace rpg {

void CameraMgr::InitMgr() {
    SingletonComponent<CameraMgr>::InitMgr();
    if (bInited) {
        return;
    }
    engine::GameObject* go = engine::GameObject::Find("UICamera");
    if (go == nullptr) {
        DebugHelper::LogError("CameraMgr.InitMgr: there is no active engine object named \"UICamera\"");
        return;
    }
    engine::Camera* camera = go->GetComponent<engine::Camera>();
    if (camera == nullptr) {
        DebugHelper::LogError("CameraMgr.InitMgr: \"UICamera\" has no camera");
        return;
    }
    engine::Object::DontDestroyOnLoad(go);
    UICameraGo = go;
    mUICamera = camera;
    // Set before the dispatch, so a handler that calls InitMgr again returns early.
    bInited = true;
    EventMgr::DispatchEvent(CoreEvent<int>(ECoreEventType::EID_CameraMgrInited, 1));
}

void CameraMgr::Dispose() {
    SingletonComponent<CameraMgr>::Dispose();
}

} // namespace rpg
