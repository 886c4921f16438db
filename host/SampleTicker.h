// The sample scene's component: one log line per interval of simulated time.
#pragma once

#include "platform/engine/Component.h"

#include <string>

namespace host {

class SampleTicker : public engine::Component {
public:
    float interval = 1.0f; // seconds of scaled time between lines
    std::string message = "tick";
    float quitAfterSeconds = 0.0f; // asks the application to quit then; 0 never

    void Start() override;
    void Update() override;
    void OnApplicationQuit() override;

private:
    double m_next = 0.0;
    int m_ticks = 0;
};

} // namespace host
