/*
 * Starts the camera manager and logs the event that reports it ready. Start subscribes before it
 * calls InitMgr, so an event raised during that call is not missed, and OnDestroy unsubscribes if
 * the subscription succeeded.
 */
#include "host/SampleCameraInit.h"

#include "foundation/CameraMgr.h"
#include "foundation/ECoreEventType.h"
#include "foundation/EventMgr.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Log.h"

#include <string>

namespace host {
namespace {

// The camera may be null; the log line then shows an empty name.
void OnCameraMgrInited(const rpg::CoreEvent<int>& e) {
    const engine::Camera* camera = rpg::CameraMgr::Instance()->UICamera();
    engine::Debug::Log("camera manager ready: event " + std::to_string(e.EventType()) + " with " +
                       std::to_string(e.Data()) + ", UI camera '" +
                       (camera != nullptr ? camera->gameObject()->name() : std::string()) + "'");
}

// Both subscribing and unsubscribing take their delegate from here, so they refer to the same
// function.
rpg::EventMgr::CoreEventDelegate<int> Listener() {
    return rpg::EventMgr::CoreEventDelegate<int>::Bind<&OnCameraMgrInited>();
}

} // namespace

void SampleCameraInit::Register() { engine::ComponentRegistry::Register<SampleCameraInit>("SampleCameraInit"); }

void SampleCameraInit::Start() {
    m_listening = rpg::EventMgr::AddEventListener(rpg::ECoreEventType::EID_CameraMgrInited, Listener());
    rpg::CameraMgr::Instance()->InitMgr();
}

void SampleCameraInit::OnDestroy() {
    if (m_listening) rpg::EventMgr::RemoveEventListener(rpg::ECoreEventType::EID_CameraMgrInited, Listener());
}

} // namespace host
