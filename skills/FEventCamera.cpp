/*
 * Previews a camera shake through a Shake component on the sequence's camera. OnTrigger configures
 * and restarts the component and remembers the camera's local pose, OnUpdateEvent advances it with
 * the timeline, and both end callbacks go through RestoreCamera.
 */
#include "skills/FEventCamera.h"

#include "presentation/Shake.h"

#include "platform/engine/Object.h"

#include <cmath>
#include <limits>

namespace rpg {

FCameraShakeEvent::FCameraShakeEvent() : FEvent(SkillActionFrameEventType::FE_ShakeCamera) {}

std::string FCameraShakeEvent::Text() const {
    return "震屏";
}

pugi::xml_node FCameraShakeEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = FEvent::SaveToXml(parent);
    WriteInt100(node, "leftright", m_leftRightValue);
    WriteInt100(node, "updown", m_upDownValue);
    WriteInt100(node, "forwardbackward", m_forwardbackward);
    WriteInt100(node, "time", m_shakeTime);
    WriteInt(node, "cycle", m_cycle);
    return node;
}

void FCameraShakeEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    FEvent::LoadFromXml(eventNode);
    m_leftRightValue = GetN100Param("leftright");
    m_upDownValue = GetN100Param("updown");
    m_forwardbackward = GetN100Param("forwardbackward");
    m_shakeTime = GetN100Param("time");
    // A missing cycle count means one cycle, while a stored 0 is kept as 0.
    m_cycle = HasParam("cycle") ? GetNParam("cycle") : 1;
}
void FCameraShakeEvent::OnTrigger(float /*timeSinceTrigger*/) {
    engine::Transform* camera = CameraTrans();
    if (camera == nullptr) return;
    // Reuses a Shake already on the camera, so two of them do not move it at once.
    Shake* shake = camera->GetComponent<Shake>();
    if (shake == nullptr) shake = camera->gameObject()->AddComponent<Shake>();
    if (shake == nullptr) return;
    m_shake = shake;
    shake->positionShake = engine::Vector3(m_leftRightValue, m_upDownValue, m_forwardbackward);
    shake->angleShake = engine::Vector3::zero();
    shake->unscaleTime = false;
    shake->bothDir = true;
    shake->cycleCount = m_cycle;
    // The limit is the smallest positive float, so only a time of exactly 0 is replaced: 0 becomes
    // 0.1, while 0.05 stays.
    shake->cycleTime = std::fabs(m_shakeTime) < std::numeric_limits<float>::denorm_min() ? 0.1f : m_shakeTime;
    shake->autoDisable = true;
    shake->Restart();
    m_cameraPosition = camera->localPosition();
    m_cameraAngles = camera->localEulerAngles();
    m_remembered = true;
    m_lastTime = 0.0f;
}

void FCameraShakeEvent::OnUpdateEvent(float timeSinceTrigger) {
    const float dt = timeSinceTrigger - m_lastTime;
    m_lastTime = timeSinceTrigger;
    // Driven by timeline time, so dt is negative when the preview runs backwards.
    if (Shake* shake = m_shake.get()) shake->UpdateFrame(dt);
}

void FCameraShakeEvent::RestoreCamera() {
    // The component goes first, so it can no longer move the camera once the pose is written back.
    if (Shake* shake = m_shake.get()) engine::Object::DestroyImmediate(shake);
    m_shake.reset();
    // Nothing is restored without a completed trigger, or a second time after one.
    if (!m_remembered) return;
    m_remembered = false;
    if (engine::Transform* camera = CameraTrans()) {
        camera->set_localPosition(m_cameraPosition);
        camera->set_localEulerAngles(m_cameraAngles);
    }
}

void FCameraShakeEvent::OnFinish() {
    RestoreCamera();
}

void FCameraShakeEvent::OnStop() {
    RestoreCamera();
}

} // namespace rpg
