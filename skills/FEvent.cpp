/*
 * Gives the skill editor's frame events their storage, creation and ordering, and drives the
 * effects and sounds that they preview. Saving writes an event element with typed text parameters;
 * loading keeps those parameters as a list, from which the getters parse values on demand. Events
 * are made by class name through a table, then take their caster, target and camera from the
 * sequence. An effect preview runs from Spawn through Begin and Follow to Finish, and a sound
 * preview from Play to Stop, both holding engine references that are checked before each use.
 */
#include "skills/FEvent.h"

#include "skills/FEventAnim.h"
#include "skills/FEventBullet.h"
#include "skills/FEventCamera.h"
#include "skills/FEventEffect.h"
#include "skills/FEventHit.h"
#include "skills/FEventValues.h"

#include "foundation/ConfigTable.h"
#include "foundation/NumericUtil.h"
#include "foundation/SceneObjectUtils.h"
#include "foundation/StringFormat.h"
#include "foundation/StringUtil.h"

#include "platform/engine/Application.h"
#include "platform/engine/Object.h"

#include <array>
#include <cmath>
#include <cstring>

namespace rpg {

namespace {

// Text and comment nodes are children too in pugixml, so an element holding only those counts as
// empty.
bool HasElementChild(const pugi::xml_node& node) {
    for (const pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element) return true;
    return false;
}

// The copy into a string supplies the terminating zero that pugixml's set_value needs and a
// string_view does not promise.
pugi::xml_attribute AppendText(pugi::xml_node node, const char* name, std::string_view value) {
    pugi::xml_attribute attribute = node.append_attribute(name);
    attribute.set_value(std::string(value).c_str());
    return attribute;
}

// Gives each event class an adding function of the same pointer type, which the table can store.
template <class T> FEvent* AddEvent(engine::GameObject* go) {
    return go->AddComponent<T>();
}

struct EventClass {
    std::string_view name;
    FEvent* (*add)(engine::GameObject*);
};

// Create by name finds only what is listed here, so a new event class needs an entry; the template
// Create does without one.
constexpr std::array kEventClasses{
    EventClass{FEvent::kClassName, &AddEvent<FEvent>},
    EventClass{FCameraShakeEvent::kClassName, &AddEvent<FCameraShakeEvent>},
    EventClass{FChangeSkillEvent::kClassName, &AddEvent<FChangeSkillEvent>},
    EventClass{FCloneEvent::kClassName, &AddEvent<FCloneEvent>},
    EventClass{FMoveEvent::kClassName, &AddEvent<FMoveEvent>},
    EventClass{FPlayAnimEvent::kClassName, &AddEvent<FPlayAnimEvent>},
    EventClass{FPlayEffectEvent::kClassName, &AddEvent<FPlayEffectEvent>},
    EventClass{FPlaySoundEvent::kClassName, &AddEvent<FPlaySoundEvent>},
    EventClass{FSelectTargetEvent::kClassName, &AddEvent<FSelectTargetEvent>},
    EventClass{FSkillCastingEvent::kClassName, &AddEvent<FSkillCastingEvent>},
    EventClass{FSkillDelayHurtEvent::kClassName, &AddEvent<FSkillDelayHurtEvent>},
    EventClass{FSkillHitEvent::kClassName, &AddEvent<FSkillHitEvent>},
    EventClass{FSkillSingEvent::kClassName, &AddEvent<FSkillSingEvent>},
    EventClass{FSummonEvent::kClassName, &AddEvent<FSummonEvent>},
    EventClass{FTriggerBuffEvent::kClassName, &AddEvent<FTriggerBuffEvent>},
    EventClass{FTriggerBulletEvent::kClassName, &AddEvent<FTriggerBulletEvent>},
};

} // namespace

// --- XML ---

pugi::xml_node FEvent::SaveToXml(pugi::xml_node parent) const {
    pugi::xml_node node = parent.append_child("event");
    node.append_attribute("startFrame").set_value(StartFrame());
    node.append_attribute("endFrame").set_value(EndFrame());
    // The enumerator's number goes into the file, so renumbering the event types would change the
    // meaning of saved XML.
    node.append_attribute("type").set_value(static_cast<int>(_eventType));
    return node;
}

// Reads the parameters only: the frame range and type attributes are not taken from the element
// here. An element without child elements leaves an earlier list in place.
void FEvent::LoadFromXml(const pugi::xml_node& eventNode) {
    if (!HasElementChild(eventNode)) return;
    std::vector<FEventParam> params;
    for (const pugi::xml_node child : eventNode.children()) {
        if (child.type() != pugi::node_element) continue;
        FEventParam param;
        param.name = child.attribute("name").value();
        param.val = child.attribute("value").value();
        param.valType = child.attribute("valueType").value();
        // An absent attribute reads as an empty text in pugixml, so a missing valueType and an
        // empty one both fall back to valType.
        if (param.valType.empty()) param.valType = child.attribute("valType").value();
        params.push_back(std::move(param));
    }
    // The new list replaces the old one as a whole; parameters of two loads are never mixed.
    _eventParams = std::move(params);
}

// Because an empty value is not written, an empty text comes back as an absent parameter, which
// GetSParamOrEmpty turns into an empty text again.
pugi::xml_node FEvent::WriteParamNode(pugi::xml_node eventNode, std::string_view paramName, std::string_view paramVal,
                                      std::string_view paramValueType) {
    if (paramName.empty() || paramVal.empty() || paramValueType.empty()) return {};
    pugi::xml_node param = eventNode.append_child("param");
    AppendText(param, "name", paramName);
    AppendText(param, "value", paramVal);
    AppendText(param, "valueType", paramValueType);
    return param;
}

void FEvent::WriteInt(pugi::xml_node node, std::string_view key, std::int32_t value) {
    WriteParamNode(node, key, std::to_string(value), "int");
}

// Pairs with GetN100Param: 1.25 is stored as 125 and read back as 1.25. Digits beyond hundredths
// are lost, so 0.129 is stored as 12 and returns as 0.12.
void FEvent::WriteInt100(pugi::xml_node node, std::string_view key, float value) {
    WriteInt(node, key, TruncateToInt32(value * 100.0f));
}

void FEvent::WriteText(pugi::xml_node node, std::string_view key, const std::string& value) {
    WriteParamNode(node, key, value, "string");
}

void FEvent::WriteVector(pugi::xml_node node, std::string_view key, engine::Vector3 value) {
    WriteParamNode(node, key, StringUtil::ConvertVector2Str(value), "string");
}

// Labelled "string" although it holds a number; the getters never look at the value type, so
// GetFParam still parses it.
void FEvent::WriteFloat(pugi::xml_node node, std::string_view key, float value) {
    WriteParamNode(node, key, StringFormat::DefaultText(value), "string");
}

// With duplicate names the first in document order wins, and later ones cannot be reached by name.
std::optional<std::string> FEvent::GetSParam(std::string_view paramName) const {
    if (!_eventParams) return std::nullopt;
    for (const FEventParam& param : *_eventParams)
        if (param.name == paramName) return param.val;
    return std::nullopt;
}

std::string FEvent::GetSParamOrEmpty(std::string_view paramName) const {
    return GetSParam(paramName).value_or(std::string());
}

// A stored 0, a missing parameter and an unreadable text all give 0; HasParam tells a missing one
// from the others.
std::int32_t FEvent::GetNParam(std::string_view paramName) const {
    const std::optional<std::string> text = GetSParam(paramName);
    return text ? ParseConfigInt(*text).value_or(0) : 0;
}

float FEvent::GetN100Param(std::string_view paramName) const {
    return static_cast<float>(GetNParam(paramName)) * 0.01f;
}

float FEvent::GetFParam(std::string_view paramName) const {
    const std::optional<std::string> text = GetSParam(paramName);
    return text ? ParseConfigFloat(*text).value_or(0.0f) : 0.0f;
}

engine::Vector3 FEvent::GetVParam(std::string_view paramName) const {
    const std::optional<std::string> text = GetSParam(paramName);
    return text ? StringUtil::convertVector3(*text) : engine::Vector3::zero();
}

// --- making and ordering ---

std::string FEvent::FullTypeName(std::string_view className) {
    return "rpg::" + std::string(className);
}

// The name is matched before any object is made, so an unknown name leaves nothing behind in the
// scene. The range is set once the component exists, since the engine constructs it without
// arguments.
FEvent* FEvent::Create(std::string_view typeName, engine::FrameRange range) {
    for (const EventClass& cls : kEventClasses) {
        if (cls.name != typeName) continue;
        engine::GameObject* go = engine::GameObject::Create(FullTypeName(cls.name));
        FEvent* event = cls.add(go);
        if (event != nullptr) event->set_frameRange(range);
        return event;
    }
    return nullptr;
}

// A null event counts as starting at frame 0, and so equals an event that starts there. Comparing
// instead of subtracting avoids integer overflow; starts 12 and 20 give -1.
int FEvent::Compare(const FEvent* e1, const FEvent* e2) {
    const int a = e1 != nullptr ? e1->StartFrame() : 0;
    const int b = e2 != nullptr ? e2->StartFrame() : 0;
    return a < b ? -1 : (a > b ? 1 : 0);
}

// The index counts from zero: in a track of five events the last has index 4. An event without a
// track is never the last.
bool FEvent::IsLastEvent() const {
    const engine::TimelineTrack* track = Track();
    return track != nullptr && index() + 1 == track->EventCount();
}

// Without a sequence the earlier transforms stay. With one, all three are overwritten, and an
// object the sequence lacks becomes an empty reference.
void FEvent::OnSetDefaultValues() {
    const engine::TimelineSequence* sequence = Sequence();
    if (sequence == nullptr) return;
    const auto transformOf = [](const engine::Ref<engine::GameObject>& go) -> engine::Transform* {
        const engine::GameObject* object = go.get();
        return object != nullptr ? object->transform() : nullptr;
    };
    _casterTrans = transformOf(sequence->caster);
    _targetTrans = transformOf(sequence->target);
    _cameraTrans = transformOf(sequence->camera);
}

// --- preview helpers ---

bool FEvent::SequencePlaying() const {
    const engine::TimelineSequence* sequence = Sequence();
    return sequence != nullptr && sequence->isPlaying();
}

// Forward is the answer without a sequence, while SequencePlaying answers false, so
// SequencePlayingForward is still false then.
bool FEvent::SequenceForward() const {
    const engine::TimelineSequence* sequence = Sequence();
    return sequence == nullptr || sequence->isPlayingForward();
}

float FEvent::SequenceSpeed() const {
    const engine::TimelineSequence* sequence = Sequence();
    return sequence != nullptr ? sequence->speed : 1.0f;
}

// The first event asks for index -1 and relies on EventAt to answer null outside the track;
// NextEvent does the same past the end.
const engine::TimelineEvent* FEvent::PreviousEvent() const {
    const engine::TimelineTrack* track = Track();
    return track != nullptr ? track->EventAt(index() - 1) : nullptr;
}

const engine::TimelineEvent* FEvent::NextEvent() const {
    const engine::TimelineTrack* track = Track();
    return track != nullptr ? track->EventAt(index() + 1) : nullptr;
}

engine::Transform* FEvent::FindLink(engine::Transform* root, const std::string& name) {
    return SceneObjectUtils::RecurisiveFindTransformChild(root, name);
}

// A failure returns before any member changes. A success overwrites the references without
// destroying an earlier instance, so Finish belongs before a second Spawn.
bool EffectPreview::Spawn(engine::GameObject* tmpl, engine::Transform* parent, float sequenceSpeed,
                          bool collectAnimators) {
    if (tmpl == nullptr) return false;
    engine::GameObject* instance = engine::Object::Instantiate(tmpl, parent, false);
    if (instance == nullptr) return false;
    engine::Transform* t = instance->transform();
    // Discards the template's own offset, scale and rotation, so that the effect sits exactly on
    // its parent.
    t->set_localPosition(engine::Vector3::zero());
    t->set_localScale(engine::Vector3::one());
    t->set_localRotation(engine::Quaternion::identity());
    m_instance = instance;
    m_particles = instance->GetComponentInChildren<engine::ParticleSystem>(true);
    m_animators.clear();
    m_lastSpeed = sequenceSpeed;
    if (engine::ParticleSystem* particles = m_particles.get()) particles->simulationSpeed = sequenceSpeed;
    if (m_particles || collectAnimators)
        for (engine::Animator* animator : instance->GetComponentsInChildren<engine::Animator>(true))
            m_animators.emplace_back(animator);
    return true;
}

// The animators are advanced in either direction, so that an effect entered midway shows the right
// pose, but particles start only in forward play.
void EffectPreview::Begin(bool playingForward, float animatorSeconds) {
    for (const auto& ref : m_animators) {
        if (engine::Animator* animator = ref.get()) {
            animator->set_enabled(true);
            animator->SetLayerWeight(0, 1.0f);
            animator->Update(animatorSeconds);
        }
    }
    if (engine::ParticleSystem* particles = m_particles.get(); particles != nullptr && playingForward)
        particles->Play(true);
}

// In forward play the particle system runs by itself and only a changed speed is passed on.
// Otherwise it is stepped by hand with dt. Animators are stepped by dt in both cases.
void EffectPreview::Follow(bool playingForward, float sequenceSpeed, float dt, bool restart) {
    if (engine::ParticleSystem* particles = m_particles.get()) {
        if (playingForward) {
            if (sequenceSpeed != m_lastSpeed) {
                m_lastSpeed = sequenceSpeed;
                particles->simulationSpeed = std::fabs(sequenceSpeed);
            }
        } else {
            particles->simulationSpeed = 1.0f;
            // A zero or negative step, or a negative sequence speed, simulates nothing and leaves
            // the particles as they are.
            if (dt > 0.0f && sequenceSpeed >= 0.0f) particles->Simulate(dt, true, restart);
        }
    }
    for (const auto& ref : m_animators) {
        if (engine::Animator* animator = ref.get()) {
            // Pause turns the animators off, so a step made while paused has to turn them on again
            // before updating them.
            if (!animator->enabled()) animator->set_enabled(true);
            if (dt > 0.0f) animator->Update(dt);
        }
    }
}

// Disabling the animators freezes their pose, and the layer weights stay, so Resume needs only to
// enable them.
void EffectPreview::Pause() {
    if (engine::ParticleSystem* particles = m_particles.get()) particles->Pause(true);
    for (const auto& ref : m_animators)
        if (engine::Animator* animator = ref.get()) animator->set_enabled(false);
}

void EffectPreview::Resume(bool playingForward) {
    // When not playing forward nothing restarts here; the next Follow enables the animators and
    // steps the effect.
    if (!playingForward) return;
    if (engine::ParticleSystem* particles = m_particles.get()) particles->Play(true);
    for (const auto& ref : m_animators)
        if (engine::Animator* animator = ref.get()) animator->set_enabled(true);
}

// Animators and particles are wound down while the instance still exists, then it is destroyed and
// the references are emptied. A second call therefore finds nothing to do.
void EffectPreview::Finish(bool clear, bool releaseAnimators) {
    if (releaseAnimators) {
        for (const auto& ref : m_animators) {
            if (engine::Animator* animator = ref.get()) {
                animator->SetLayerWeight(0, 0.0f);
                animator->set_enabled(false);
            }
        }
    }
    if (engine::ParticleSystem* particles = m_particles.get()) {
        particles->Stop(true);
        if (clear) particles->Clear(true);
    }
    if (engine::GameObject* instance = m_instance.get()) engine::Object::Destroy(instance);
    m_instance.reset();
    m_particles.reset();
    m_animators.clear();
}

// Uses the owner's audio source if it has one and adds one otherwise, so the source may be shared
// with other sounds. When the sequence is not playing the clip is only put in place and stays
// silent.
void SoundPreview::Play(engine::GameObject* owner, engine::AudioClip* clip, bool sequencePlaying, float fromSeconds) {
    if (!engine::Application::isPlaying() || owner == nullptr || clip == nullptr) return;
    engine::AudioSource* source = owner->GetComponent<engine::AudioSource>();
    if (source == nullptr) source = owner->AddComponent<engine::AudioSource>();
    if (source == nullptr) return;
    // Source and clip are remembered together: later calls compare them to learn whether the
    // source still carries this preview's sound.
    m_source = source;
    m_clip = clip;
    source->set_volume(1.0f);
    source->loop = false;
    source->clip = clip;
    if (sequencePlaying) {
        source->Play();
        source->set_time(fromSeconds > 0.0f ? fromSeconds : 0.0f);
    }
}

void SoundPreview::Schedule(float seconds) {
    engine::AudioSource* source = m_source.get();
    // The source may have been given another clip meanwhile, whose position must not be moved.
    // Testing m_clip as well keeps two empty references from passing as a match.
    if (source == nullptr || !source->isPlaying() || !(source->clip == m_clip) || !m_clip) return;
    // Times outside the clip are ignored, not clamped: for a clip of 2 seconds, 1.9 is set but 2.0
    // is not.
    if (seconds >= 0.0f && seconds < m_clip->length) source->set_time(seconds);
}

void SoundPreview::Pause() {
    if (!engine::Application::isPlaying()) return;
    if (engine::AudioSource* source = m_source.get()) source->Pause();
}

void SoundPreview::Resume(bool sequencePlaying) {
    engine::AudioSource* source = m_source.get();
    if (source != nullptr && sequencePlaying && source->clip == m_clip && m_clip) source->UnPause();
}

// Another sound on the same source is left running. The clip reference is dropped in every case,
// after which Schedule and Resume do nothing until the next Play.
void SoundPreview::Stop() {
    engine::AudioSource* source = m_source.get();
    if (source != nullptr && m_clip && source->clip == m_clip && source->isPlaying()) {
        source->Stop();
        source->clip.reset();
    }
    m_clip.reset();
}

} // namespace rpg
