/*
 * Plays events placed on tracks against a sequence clock kept in seconds. Step and SetCurrentTime
 * both move that clock, then walk the events, compare the current frame with each range and call
 * the event's hooks. Each event carries triggered and finished flags, which decide whether it
 * starts, continues, stops or is left alone. Callbacks may destroy events or tracks, so the walks
 * hold handles and test them before going on.
 */
#include "platform/engine/Timeline.h"

#include "platform/engine/Time.h"
#include "platform/engine/Transform.h"

#include <algorithm>
#include <cmath>

namespace engine {

// --- events ---

void TimelineEvent::set_frameRange(FrameRange range) {
    const FrameRange old = m_range;
    const long long minLength = std::max(GetMinLength(), 1);
    // Keeps the upper bound from falling below the lower one, which std::clamp requires.
    const long long maxLength = std::max<long long>(GetMaxLength(), minLength);
    // Computed in long long because end - start can overflow an int. With a minimum of 1, the
    // range 10 to 5 has length -5, is raised to 1 and becomes 10 to 11.
    const long long length =
        std::clamp<long long>(static_cast<long long>(range.end) - range.start, minLength, maxLength);
    long long end = static_cast<long long>(range.start) + length;
    if (end > INT_MAX) end = INT_MAX;
    // Start is derived from end, so a range cut off at INT_MAX moves back and keeps its length.
    // The track is not sorted again here; call UpdateEventOrder after changing a start.
    m_range = FrameRange{static_cast<int>(end - length), static_cast<int>(end)};
    if (!(old == m_range)) OnFrameRangeChanged(old);
}

TimelineSequence* TimelineEvent::Sequence() const {
    const TimelineTrack* track = m_track.get();
    return track != nullptr ? track->sequence() : nullptr;
}

GameObject* TimelineEvent::Owner() const {
    const TimelineTrack* track = m_track.get();
    return track != nullptr ? track->owner() : nullptr;
}

void TimelineEvent::Init() {
    m_triggered = false;
    m_finished = false;
    OnInit();
}

void TimelineEvent::Stop() {
    m_triggered = false;
    m_finished = false;
    OnStop();
}

void TimelineEvent::UpdateEvent(int framesSinceTrigger, float timeSinceTrigger) {
    // A callback may destroy this event (deferred): keep a handle to see it.
    // A callback may destroy this event, even at once: the handle tells before any member is read.
    const Ref<TimelineEvent> self(this);
    if (!m_triggered) {
        // Set before the callback, so OnTrigger already sees HasTriggered() as true.
        m_triggered = true;
        OnTrigger(timeSinceTrigger);
        if (!self) return;
    }
    OnUpdateEvent(timeSinceTrigger);
    // The handle is tested first, since OnUpdateEvent may have destroyed the event and m_finished
    // would then be a read of freed memory.
    if (!self || m_finished || framesSinceTrigger != Length()) return;
    const TimelineSequence* sequence = Sequence();
    if (sequence != nullptr && sequence->isPlaying() && sequence->isPlayingForward()) {
        m_finished = true;
        OnFinish();
    }
}

void TimelineEvent::Pause() {
    OnPause();
}

void TimelineEvent::Resume() {
    OnResume();
}

// --- tracks ---

void TimelineTrack::Add(TimelineEvent* event) {
    if (event == nullptr || event->IsBeingDestroyed()) return;
    // Leaving the previous track first also covers adding to the same track again, so the event is
    // not listed twice.
    if (TimelineTrack* previous = event->Track(); previous != nullptr) previous->Remove(event);
    event->transform()->SetParent(transform(), false);
    // Among starts 0, 10, 10 and 20, a new event at 10 goes in at index 3, before the 20.
    const auto at = std::upper_bound(m_events.begin(), m_events.end(), event->StartFrame(),
                                     [](int start, const Ref<TimelineEvent>& e) {
                                         const TimelineEvent* other = e.get();
                                         return other != nullptr && start < other->StartFrame();
                                     });
    m_events.insert(at, Ref<TimelineEvent>(event));
    event->m_track = this;
    Reindex();
    // Called last, when the track and index are set, so the hook can reach Sequence() and Owner().
    event->OnSetDefaultValues();
}

void TimelineTrack::Remove(TimelineEvent* event) {
    if (event == nullptr) return;
    std::erase_if(m_events, [event](const Ref<TimelineEvent>& e) { return e == event; });
    event->m_track.reset();
    event->m_index = -1;
    Reindex();
}

void TimelineTrack::UpdateEventOrder() {
    std::stable_sort(m_events.begin(), m_events.end(), [](const Ref<TimelineEvent>& a, const Ref<TimelineEvent>& b) {
        const TimelineEvent* ea = a.get();
        const TimelineEvent* eb = b.get();
        // Live events sort before expired handles, and two expired ones compare as equal, which
        // keeps the ordering valid for the sort. Reindex then drops the expired ones.
        if (ea == nullptr || eb == nullptr) return ea != nullptr;
        return ea->StartFrame() < eb->StartFrame();
    });
    Reindex();
}

TimelineEvent* TimelineTrack::EventAt(int index) const {
    if (index < 0 || index >= EventCount()) return nullptr;
    TimelineEvent* event = m_events[static_cast<std::size_t>(index)].get();
    return event != nullptr && !event->IsBeingDestroyed() ? event : nullptr;
}

void TimelineTrack::Reindex() {
    // Expired handles go first, because the loop below dereferences each entry and the indices
    // must have no gaps.
    std::erase_if(m_events, [](const Ref<TimelineEvent>& e) { return !e; });
    for (std::size_t i = 0; i < m_events.size(); ++i) m_events[i]->m_index = static_cast<int>(i);
}

// --- sequences ---

void TimelineSequence::set_frameRate(int value) noexcept {
    m_frameRate = std::max(value, 1);
}

TimelineTrack* TimelineSequence::AddTrack(GameObject* owner) {
    GameObject* go = GameObject::Create("Track");
    go->transform()->SetParent(transform(), false);
    auto* track = go->AddComponent<TimelineTrack>();
    if (track == nullptr) return nullptr;
    track->m_owner = owner;
    track->m_sequence = this;
    m_tracks.emplace_back(track);
    return track;
}

TimelineTrack* TimelineSequence::TrackAt(int index) const {
    if (index < 0 || index >= TrackCount()) return nullptr;
    return m_tracks[static_cast<std::size_t>(index)].get();
}

int TimelineSequence::currentFrame() const noexcept {
    // The small addition absorbs float rounding: a product of 6.99995 counts as frame 7 instead of
    // 6.
    const float frame = std::floor(m_time * static_cast<float>(m_frameRate) + 1e-4f);
    return std::clamp(static_cast<int>(std::min(frame, static_cast<float>(INT_MAX))), 0, std::max(length, 0));
}

// Every walk below is by index with the count read again: a callback may add, remove or
// destroy events and tracks.
template <class Fn> static void ForEachEvent(const std::vector<Ref<TimelineTrack>>& tracks, Fn&& fn) {
    for (std::size_t t = 0; t < tracks.size(); ++t) {
        // A copy of the handle is tested before each event, so the walk ends if a callback
        // destroys the track.
        const Ref<TimelineTrack> track = tracks[t];
        for (int i = 0; track && i < track->EventCount(); ++i)
            if (TimelineEvent* event = track->EventAt(i)) fn(*event);
    }
}

void TimelineSequence::InitEvents() {
    // Walks a copy of the list, because a callback that calls AddTrack could reallocate m_tracks.
    // A track added meanwhile is not part of this walk.
    const auto tracks = m_tracks;
    ForEachEvent(tracks, [](TimelineEvent& e) { e.Init(); });
    m_initialised = true;
}

void TimelineSequence::UpdateEvents(bool forward) {
    const int frame = currentFrame();
    const float inverse = inverseFrameRate();
    const auto tracks = m_tracks;
    ForEachEvent(tracks, [&](TimelineEvent& e) {
        const int start = e.StartFrame();
        const int end = e.EndFrame();
        if (frame < start) {
            // The clock moved back before the start. Stop clears the flags, so the event can
            // trigger again later.
            if (e.HasTriggered()) e.Stop();
            return;
        }
        if (e.HasFinished()) {
            // A finished event is left alone when moving forward, or when the frame is still at or
            // past its end.
            if (forward || frame >= end) return;
            e.Stop(); // scrubbed back into it: it runs again
        }
        if (frame > end && !e.HasTriggered() && !e.triggerOnSkip) return;
        // Holding the frame at the end lets a skipped event run whole. For an event from 10 to 15
        // and a playing step from frame 8 to 20, this gives 15, so UpdateEvent gets 5, equal to
        // the length, and triggers, updates and finishes in one call.
        const int at = std::min(frame, end);
        // Seconds are held at the end in the same way: at 30 frames per second that event gets at
        // most 15/30 - 10/30, about 0.167 s.
        const float seconds = std::min(m_time, static_cast<float>(end) * inverse) - static_cast<float>(start) * inverse;
        const Ref<TimelineEvent> alive(&e);
        e.PreEvent();
        if (alive) e.UpdateEvent(at - start, seconds);
        if (alive) e.PostEvent();
    });
}

void TimelineSequence::Play() {
    const float end = static_cast<float>(std::max(length, 0)) * inverseFrameRate();
    m_forward = speed >= 0.0f;
    // Being at the end depends on direction: a negative speed finishes at 0 and restarts from the
    // last frame. A speed of 0 counts as forward.
    const bool atEnd = m_forward ? m_time >= end : m_time <= 0.0f;
    // After SetCurrentTime has scrubbed to the middle, the events are initialised and playing goes
    // on from there. No event is updated until the next Step.
    if (!m_initialised || atEnd) {
        m_time = m_forward ? 0.0f : end;
        InitEvents();
    }
    m_playing = true;
}

void TimelineSequence::Pause() {
    if (!m_playing) return;
    m_playing = false;
    const auto tracks = m_tracks;
    ForEachEvent(tracks, [](TimelineEvent& e) {
        if (e.HasTriggered() && !e.HasFinished()) e.Pause();
    });
}

void TimelineSequence::Resume() {
    // Does nothing after Stop, which clears m_initialised; Play is needed then.
    if (m_playing || !m_initialised) return;
    m_playing = true;
    m_forward = speed >= 0.0f;
    const auto tracks = m_tracks;
    ForEachEvent(tracks, [](TimelineEvent& e) {
        if (e.HasTriggered() && !e.HasFinished()) e.Resume();
    });
}

void TimelineSequence::Stop() {
    m_playing = false;
    m_time = 0.0f;
    // Makes the next Play initialise the events and start over.
    m_initialised = false;
    const auto tracks = m_tracks;
    ForEachEvent(tracks, [](TimelineEvent& e) {
        if (e.HasTriggered()) e.Stop();
    });
}

void TimelineSequence::Step(float deltaTime) {
    if (!m_playing) return;
    const float end = static_cast<float>(std::max(length, 0)) * inverseFrameRate();
    m_forward = speed >= 0.0f;
    m_time = std::clamp(m_time + deltaTime * speed, 0.0f, end);
    UpdateEvents(m_forward);
    // Must follow UpdateEvents: an event finishes only while isPlaying() is true, so clearing the
    // flag earlier would keep one that ends on the last frame from finishing.
    if (m_forward ? m_time >= end : m_time <= 0.0f) m_playing = false;
}

void TimelineSequence::SetCurrentTime(float time) {
    const float end = static_cast<float>(std::max(length, 0)) * inverseFrameRate();
    if (!m_initialised) InitEvents();
    // NaN is replaced first because std::clamp would pass it through into m_time.
    const float to = std::clamp(std::isnan(time) ? 0.0f : time, 0.0f, end);
    // The direction comes from the move and not from speed; staying at the same time counts as
    // forward. It must be found before m_time is overwritten.
    m_forward = to >= m_time;
    m_time = to;
    UpdateEvents(m_forward);
}

void TimelineSequence::Update() {
    // Uses scaled time, so a timeScale of 0 holds the clock still.
    Step(Time::deltaTime());
}

} // namespace engine
