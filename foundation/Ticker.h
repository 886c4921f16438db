// A frame-time ticker: counts the engine's scaled frame time up to a period.
#pragma once

namespace rpg {

class Ticker {
public:
    float mTime = 0.0f;

    // Adds the frame time; true, with the count back at 0, once it reaches time.
    bool Count(float time) noexcept;
    void Reset() noexcept { mTime = 0.0f; }
};

} // namespace rpg
