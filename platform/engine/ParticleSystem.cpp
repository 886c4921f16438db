/*
 * Runs a small playback state machine with two clocks, the time in the cycle and the total
 * simulated time. Frame updates and Simulate both move the clocks through Advance, and the control
 * calls reach one system or the whole tree through ForTree.
 */
#include "platform/engine/ParticleSystem.h"

#include "platform/engine/GameObject.h"
#include "platform/engine/Time.h"

#include <cmath>

namespace engine {

template <class Fn> void ParticleSystem::ForTree(bool withChildren, Fn&& fn) {
    if (!withChildren) {
        fn(*this);
        return;
    }
    for (ParticleSystem* system : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) fn(*system);
}

void ParticleSystem::Play(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        // Only a stopped system starts again from 0; a paused one goes on where it was.
        if (p.m_state == State::Stopped) p.m_time = 0.0f;
        p.m_state = State::Playing;
    });
}

void ParticleSystem::Pause(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        if (p.m_state == State::Playing) p.m_state = State::Paused;
    });
}

void ParticleSystem::Stop(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) {
        p.m_state = State::Stopped;
        p.m_time = 0.0f;
    });
}

void ParticleSystem::Clear(bool withChildren) {
    ForTree(withChildren, [](ParticleSystem& p) { p.m_simulated = 0.0f; });
}

void ParticleSystem::Simulate(float t, bool withChildren, bool restart, bool) {
    ForTree(withChildren, [t, restart](ParticleSystem& p) {
        if (restart) {
            p.m_time = 0.0f;
            p.m_simulated = 0.0f;
        }
        p.Advance(t);
        p.m_state = State::Paused;
    });
}

void ParticleSystem::OnEnable() {
    // Enabling it a second time does not start it again.
    if (playOnAwake && !m_playedOnAwake) {
        m_playedOnAwake = true;
        Play(false);
    }
}

void ParticleSystem::Update() {
    if (m_state != State::Playing) return;
    Advance(Time::deltaTime() * simulationSpeed);
    if (!loop && m_time >= duration) {
        m_state = State::Stopped;
        m_time = 0.0f;
    }
}

void ParticleSystem::Advance(float seconds) noexcept {
    // Written this way round, the test refuses NaN as well as zero and negative steps.
    if (!(seconds > 0.0f)) return;
    m_simulated += seconds;
    m_time += seconds;
    // Keeps the overshoot: with duration 5, a time of 12 becomes 2.
    if (loop && duration > 0.0f && m_time >= duration) m_time = std::fmod(m_time, duration);
}

} // namespace engine
