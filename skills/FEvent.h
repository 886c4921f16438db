// The skill editor's frame events: components on the timeline sequencer's tracks that preview
// a skill action on a caster, a target and a camera object, and save and load themselves as the
// event level of the frame-event XML (the battle reads that XML; no battle code uses these).
//
//     <event startFrame="12" endFrame="20" type="46">
//       <param name="hiteffect" value="3001" valueType="int"/>
//     </event>
#pragma once

#include "skills/SkillActionFrameEvent.h"

#include "platform/engine/Animator.h"
#include "platform/engine/Audio.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/ParticleSystem.h"
#include "platform/engine/Ref.h"
#include "platform/engine/Timeline.h"
#include "platform/engine/Transform.h"
#include "platform/engine/Vector3.h"

#include <pugixml.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace rpg {

// One parameter as read back from the XML.
struct FEventParam {
    std::string name;
    std::string val;
    std::string valType;
};

class FEvent : public engine::TimelineEvent {
public:
    static constexpr std::string_view kClassName = "FEvent";

    FEvent() : FEvent(SkillActionFrameEventType::FE_NONE) {}

    [[nodiscard]] SkillActionFrameEventType EventType() const noexcept { return _eventType; }
    // The last event of its track.
    [[nodiscard]] bool IsLastEvent() const;

    // Appends this event's element to parent: startFrame, endFrame and type, then the class's
    // parameters. Returns the element.
    virtual pugi::xml_node SaveToXml(pugi::xml_node parent) const;
    // An element without children changes nothing; otherwise its children become the
    // parameter list, which the class's values are then read from.
    virtual void LoadFromXml(const pugi::xml_node& eventNode);
    // Appends one parameter; nothing (an empty node) when any of the three texts is empty.
    static pugi::xml_node WriteParamNode(pugi::xml_node eventNode, std::string_view paramName,
                                         std::string_view paramVal, std::string_view paramValueType);

    // The value text of the first parameter of that name.
    [[nodiscard]] std::optional<std::string> GetSParam(std::string_view paramName) const;
    // 0 when absent, empty or not a number.
    [[nodiscard]] std::int32_t GetNParam(std::string_view paramName) const;
    [[nodiscard]] float GetFParam(std::string_view paramName) const;
    // Three numbers joined by ";"; the zero vector otherwise.
    [[nodiscard]] engine::Vector3 GetVParam(std::string_view paramName) const;
    // None until LoadFromXml read an element with children.
    [[nodiscard]] const std::optional<std::vector<FEventParam>>& EventParams() const noexcept { return _eventParams; }

    // A new object named after the event class, with the event on it; null for a type name that
    // is not an event class.
    static FEvent* Create(std::string_view typeName, engine::FrameRange range);
    template <class T> static T* Create(engine::FrameRange range);
    // By start frame, as integers compare.
    [[nodiscard]] static int Compare(const FEvent* e1, const FEvent* e2);
    // The object name an event class gets.
    [[nodiscard]] static std::string FullTypeName(std::string_view className);

    // Takes the sequence's caster, target and camera.
    void OnSetDefaultValues() override;

    [[nodiscard]] engine::Transform* CasterTrans() const { return _casterTrans.get(); }
    [[nodiscard]] engine::Transform* TargetTrans() const { return _targetTrans.get(); }
    [[nodiscard]] engine::Transform* CameraTrans() const { return _cameraTrans.get(); }

protected:
    explicit FEvent(SkillActionFrameEventType type) : _eventType(type) {}

    // Value forms of the parameters.
    static void WriteInt(pugi::xml_node node, std::string_view key, std::int32_t value);
    // Hundredths: the value × 100 truncated toward zero.
    static void WriteInt100(pugi::xml_node node, std::string_view key, float value);
    static void WriteText(pugi::xml_node node, std::string_view key, const std::string& value);
    static void WriteVector(pugi::xml_node node, std::string_view key, engine::Vector3 value);
    static void WriteFloat(pugi::xml_node node, std::string_view key, float value);
    [[nodiscard]] bool HasParam(std::string_view paramName) const { return GetSParam(paramName).has_value(); }
    [[nodiscard]] float GetN100Param(std::string_view paramName) const;
    [[nodiscard]] std::string GetSParamOrEmpty(std::string_view paramName) const;

    // The sequence's state, with safe answers without a sequence.
    [[nodiscard]] bool SequencePlaying() const;
    [[nodiscard]] bool SequenceForward() const;
    [[nodiscard]] bool SequencePlayingForward() const { return SequencePlaying() && SequenceForward(); }
    [[nodiscard]] float SequenceSpeed() const;
    // The neighbours in the track; null at the ends.
    [[nodiscard]] const engine::TimelineEvent* PreviousEvent() const;
    [[nodiscard]] const engine::TimelineEvent* NextEvent() const;
    // Depth first below (and including) root; null without root or when none has the name.
    [[nodiscard]] static engine::Transform* FindLink(engine::Transform* root, const std::string& name);

    SkillActionFrameEventType _eventType;
    std::optional<std::vector<FEventParam>> _eventParams;
    engine::Ref<engine::Transform> _casterTrans;
    engine::Ref<engine::Transform> _targetTrans;
    engine::Ref<engine::Transform> _cameraTrans;
};

// An effect template shown by a preview: the instance, its particle system and its animators,
// following the timeline's time and speed.
class EffectPreview {
public:
    // Instantiates the template under parent (none: at the root) at local position zero,
    // scale one and no rotation. The particle system gets the sequence speed; the animators
    // are collected when there is one (always with collectAnimators).
    bool Spawn(engine::GameObject* tmpl, engine::Transform* parent, float sequenceSpeed, bool collectAnimators);
    // Animators on with layer 0 at full weight, run by animatorSeconds; particles play when
    // the sequence plays forward.
    void Begin(bool playingForward, float animatorSeconds);
    // One step of dt seconds; restart begins a scrubbed simulation anew.
    void Follow(bool playingForward, float sequenceSpeed, float dt, bool restart = false);
    void Pause();
    void Resume(bool playingForward);
    // Particles stop (and clear); animators weigh 0 and turn off when releaseAnimators; the
    // instance is destroyed.
    void Finish(bool clear, bool releaseAnimators = true);

    [[nodiscard]] engine::GameObject* Instance() const { return m_instance.get(); }
    [[nodiscard]] engine::ParticleSystem* Particles() const { return m_particles.get(); }

private:
    engine::Ref<engine::GameObject> m_instance;
    engine::Ref<engine::ParticleSystem> m_particles;
    std::vector<engine::Ref<engine::Animator>> m_animators;
    float m_lastSpeed = 1.0f;
};

// The sound of a preview on the track owner's audio source; sounds play only in play mode.
class SoundPreview {
public:
    // Volume 1, no looping, the clip; plays from fromSeconds when the sequence plays.
    void Play(engine::GameObject* owner, engine::AudioClip* clip, bool sequencePlaying, float fromSeconds = 0.0f);
    // Keeps a playing clip at the timeline's time.
    void Schedule(float seconds);
    void Pause();
    void Resume(bool sequencePlaying);
    // Stops the source and drops the clip when it still plays this clip.
    void Stop();
    [[nodiscard]] engine::AudioSource* Source() const { return m_source.get(); }

private:
    engine::Ref<engine::AudioSource> m_source;
    engine::Ref<engine::AudioClip> m_clip;
};

template <class T> T* FEvent::Create(engine::FrameRange range) {
    static_assert(std::is_base_of_v<FEvent, T>, "Create makes frame events");
    engine::GameObject* go = engine::GameObject::Create(FullTypeName(T::kClassName));
    T* event = go->AddComponent<T>();
    if (event != nullptr) event->set_frameRange(range);
    return event;
}

} // namespace rpg
