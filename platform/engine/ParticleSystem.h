// A particle system as a recording stand-in: it keeps its playback state and its time, which
// runs on scaled frame time while it plays and by Simulate. No particle is made.
#pragma once

#include "platform/engine/Component.h"

namespace engine {

class ParticleSystem final : public Component {
public:
    float duration = 5.0f; // seconds of one cycle
    bool loop = true;
    bool playOnAwake = true;
    // Scales the frame time while it plays by itself; Simulate is not scaled.
    float simulationSpeed = 1.0f;

    [[nodiscard]] bool isPlaying() const noexcept { return m_state == State::Playing; }
    [[nodiscard]] bool isPaused() const noexcept { return m_state == State::Paused; }
    [[nodiscard]] bool isStopped() const noexcept { return m_state == State::Stopped; }
    [[nodiscard]] bool isEmitting() const noexcept { return isPlaying(); }
    // Playback time of the current cycle.
    [[nodiscard]] float time() const noexcept { return m_time; }
    void set_time(float value) noexcept { m_time = value < 0.0f ? 0.0f : value; }
    // Seconds of simulation since the system was last cleared; Clear sets it to 0.
    [[nodiscard]] float simulatedTime() const noexcept { return m_simulated; }

    // Each acts on this system and, withChildren, on every system below it, inactive ones too.
    void Play(bool withChildren = true);
    void Pause(bool withChildren = true);
    void Stop(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Advances by t seconds (from the start when restart) and leaves the system paused.
    void Simulate(float t, bool withChildren = true, bool restart = true, bool fixedTimeStep = true);

    void OnEnable() override;
    void Update() override;

private:
    enum class State { Stopped, Playing, Paused };

    template <class Fn> void ForTree(bool withChildren, Fn&& fn);
    void Advance(float seconds) noexcept;

    State m_state = State::Stopped;
    float m_time = 0.0f;
    float m_simulated = 0.0f;
    bool m_playedOnAwake = false;
};

} // namespace engine
