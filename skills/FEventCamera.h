// The skill editor's camera shake event: previews the shake on the sequence's camera object.
#pragma once

#include "skills/FEvent.h"

namespace rpg {

class Shake;

class FCameraShakeEvent : public FEvent {
public:
    static constexpr std::string_view kClassName = "FCameraShakeEvent";

    FCameraShakeEvent();
    [[nodiscard]] std::string Text() const override;
    pugi::xml_node SaveToXml(pugi::xml_node parent) const override;
    void LoadFromXml(const pugi::xml_node& eventNode) override;

    [[nodiscard]] float LeftRightValue() const noexcept { return m_leftRightValue; }
    void SetLeftRightValue(float value) { m_leftRightValue = value; }
    [[nodiscard]] float UpDownValue() const noexcept { return m_upDownValue; }
    void SetUpDownValue(float value) { m_upDownValue = value; }
    [[nodiscard]] float Forwardbackward() const noexcept { return m_forwardbackward; }
    void SetForwardbackward(float value) { m_forwardbackward = value; }
    [[nodiscard]] float ShakeTime() const noexcept { return m_shakeTime; }
    void SetShakeTime(float value) { m_shakeTime = value; }
    [[nodiscard]] std::int32_t Cycle() const noexcept { return m_cycle; }
    void SetCycle(std::int32_t value) { m_cycle = value; }

    void OnTrigger(float timeSinceTrigger) override;
    void OnUpdateEvent(float timeSinceTrigger) override;
    // Both put the camera back at its pose at the trigger and take the shake off it.
    void OnFinish() override;
    void OnStop() override;

private:
    float m_leftRightValue = 0.0f;  // "leftright"
    float m_upDownValue = 0.0f;     // "updown"
    float m_forwardbackward = 0.0f; // "forwardbackward"
    float m_shakeTime = 0.0f;       // "time"
    std::int32_t m_cycle = 1;       // "cycle"

    void RestoreCamera();

    engine::Ref<Shake> m_shake;
    engine::Vector3 m_cameraPosition = engine::Vector3::zero();
    engine::Vector3 m_cameraAngles = engine::Vector3::zero();
    bool m_remembered = false;
    float m_lastTime = 0.0f;
};

} // namespace rpg
