#include "host/SampleTicker.h"

#include "platform/engine/Application.h"
#include "platform/engine/Log.h"
#include "platform/engine/Time.h"

#include <cmath>
#include <cstdio>

namespace host {

void SampleTicker::Start() {
    if (interval <= 0.0f) interval = 1.0f;
    // On whole multiples of the interval since start-up, whenever the component starts.
    m_next = interval * (std::floor(engine::Time::timeAsDouble() / interval) + 1.0);
}

void SampleTicker::Update() {
    const double now = engine::Time::timeAsDouble();
    // A small tolerance: thirty frames of 1/30 s make one second, give or take rounding.
    while (now + 1e-6 >= m_next) {
        ++m_ticks;
        char line[160];
        std::snprintf(line, sizeof line, "%s: %.2f s of simulated time (frame %d)", message.c_str(), m_next,
                      engine::Time::frameCount());
        engine::Debug::Log(line);
        m_next += interval;
    }
    if (quitAfterSeconds > 0.0f && now + 1e-6 >= quitAfterSeconds && !engine::Application::IsQuitRequested())
        engine::Application::Quit();
}

void SampleTicker::OnApplicationQuit() {
    engine::Debug::Log(message + ": application quit after " + std::to_string(m_ticks) + " lines");
}

} // namespace host
