// A timeline sequencer as a headless stand-in: a sequence of tracks, each track a list of
// events in start order. Playing or scrubbing the sequence drives each event through its
// lifecycle: Init, one update per step (the first triggers it, the one that reaches its end
// finishes it while playing forward), Pause, Resume and Stop.
//
//     auto* seq = GameObject::Create("Seq")->AddComponent<TimelineSequence>();
//     TimelineTrack* track = seq->AddTrack(caster);
//     track->Add(eventComponent);        // placed under the track, sorted by start frame
//     seq->Play(); seq->Step(1.0f / 30); // or let the engine's frames drive it
#pragma once

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Ref.h"

#include <climits>
#include <string>
#include <vector>

namespace engine {

class TimelineSequence;
class TimelineTrack;

// Frames [start, end]; the length is end - start.
struct FrameRange {
    int start = 0;
    int end = 1;
    [[nodiscard]] constexpr int length() const noexcept { return end - start; }
    friend constexpr bool operator==(FrameRange, FrameRange) noexcept = default;
};

class TimelineEvent : public Component {
public:
    [[nodiscard]] FrameRange frameRange() const noexcept { return m_range; }
    // The length is kept within GetMinLength and GetMaxLength; OnFrameRangeChanged follows.
    void set_frameRange(FrameRange range);
    [[nodiscard]] int StartFrame() const noexcept { return m_range.start; }
    [[nodiscard]] int EndFrame() const noexcept { return m_range.end; }
    [[nodiscard]] int Length() const noexcept { return m_range.length(); }

    // Position in its track; -1 until placed.
    [[nodiscard]] int index() const noexcept { return m_index; }
    [[nodiscard]] TimelineTrack* Track() const noexcept { return m_track.get(); }
    [[nodiscard]] bool HasTriggered() const noexcept { return m_triggered; }
    [[nodiscard]] bool HasFinished() const noexcept { return m_finished; }
    // A step that jumps over the whole event still triggers and finishes it.
    bool triggerOnSkip = true;

    [[nodiscard]] virtual TimelineSequence* Sequence() const;
    // The track's owner object.
    [[nodiscard]] virtual GameObject* Owner() const;
    // Clears both flags, then OnInit.
    virtual void Init();
    // Clears both flags, then OnStop.
    virtual void Stop();
    // The label shown on the timeline.
    [[nodiscard]] virtual std::string Text() const { return {}; }
    virtual void set_Text(const std::string&) {}

    // One step at framesSinceTrigger frames and timeSinceTrigger seconds after the start frame.
    void UpdateEvent(int framesSinceTrigger, float timeSinceTrigger);
    void Pause();
    void Resume();

    virtual void OnFrameRangeChanged(FrameRange /*oldRange*/) {}
    virtual void OnTrigger(float /*timeSinceTrigger*/) {}
    virtual void OnFinish() {}
    virtual void OnSetDefaultValues() {}
    virtual void OnInit() {}
    virtual void OnPause() {}
    virtual void OnResume() {}
    virtual void OnStop() {}
    virtual void OnUpdateEvent(float /*timeSinceTrigger*/) {}
    virtual void PreEvent() {}
    virtual void PostEvent() {}
    [[nodiscard]] virtual int GetMinLength() const { return 1; }
    [[nodiscard]] virtual int GetMaxLength() const { return INT_MAX; }

private:
    friend class TimelineTrack;
    FrameRange m_range;
    int m_index = -1;
    Ref<TimelineTrack> m_track;
    bool m_triggered = false;
    bool m_finished = false;
};

class TimelineTrack final : public Component {
public:
    [[nodiscard]] GameObject* owner() const noexcept { return m_owner.get(); }
    void set_owner(GameObject* value) noexcept { m_owner = value; }
    [[nodiscard]] TimelineSequence* sequence() const noexcept { return m_sequence.get(); }

    // Places the event's object under the track, keeps the events in start order (an event
    // joins after those with the same start) and lets it take its defaults from the sequence.
    void Add(TimelineEvent* event);
    // Takes the event off the track; its object stays.
    void Remove(TimelineEvent* event);
    // Sorts again after frame ranges changed.
    void UpdateEventOrder();
    [[nodiscard]] int EventCount() const noexcept { return static_cast<int>(m_events.size()); }
    // Null for an index out of range or an event destroyed since.
    [[nodiscard]] TimelineEvent* EventAt(int index) const;

private:
    friend class TimelineSequence;
    void Reindex();
    Ref<GameObject> m_owner;
    Ref<TimelineSequence> m_sequence;
    std::vector<Ref<TimelineEvent>> m_events;
};

class TimelineSequence final : public Component {
public:
    [[nodiscard]] int frameRate() const noexcept { return m_frameRate; }
    void set_frameRate(int value) noexcept; // at least 1
    [[nodiscard]] float inverseFrameRate() const noexcept { return 1.0f / static_cast<float>(m_frameRate); }
    // Frames.
    int length = 30;
    float speed = 1.0f;
    [[nodiscard]] bool isPlaying() const noexcept { return m_playing; }
    [[nodiscard]] bool isPlayingForward() const noexcept { return m_forward; }
    // The preview objects the events act on; each may be unset.
    Ref<GameObject> caster;
    Ref<GameObject> target;
    Ref<GameObject> camera;

    // A track owned by owner, on a new object under the sequence.
    TimelineTrack* AddTrack(GameObject* owner);
    [[nodiscard]] int TrackCount() const noexcept { return static_cast<int>(m_tracks.size()); }
    [[nodiscard]] TimelineTrack* TrackAt(int index) const;

    // From the start after a Stop (every event is initialised first), else from where it is.
    void Play();
    // Stops advancing; the running events pause.
    void Pause();
    // Advances again; the running events resume.
    void Resume();
    // Back to the start; every event stops.
    void Stop();
    // Advances by deltaTime × speed while playing; reaching the end stops the playing.
    void Step(float deltaTime);
    // Scrubs to a time in seconds (within the length) without playing.
    void SetCurrentTime(float time);
    [[nodiscard]] float currentTime() const noexcept { return m_time; }
    [[nodiscard]] int currentFrame() const noexcept;

    void Update() override;

private:
    void InitEvents();
    void UpdateEvents(bool forward);
    int m_frameRate = 30;
    float m_time = 0.0f;
    bool m_playing = false;
    bool m_forward = true;
    bool m_initialised = false;
    std::vector<Ref<TimelineTrack>> m_tracks;
};

} // namespace engine
