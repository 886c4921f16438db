// At most one line of a kind per interval: a flood of one event (a packet arriving in a thousand
// pieces, a stream of undecryptable bodies) logs its first line at once and then one line per
// interval, each saying how many were held back since the last.
#pragma once

#include <string>

namespace rpg {

class LogThrottle {
public:
    explicit LogThrottle(double intervalSeconds = 1.0) noexcept : m_interval(intervalSeconds) {}

    // Whether a line may go out at now (seconds); when it may, note is what to append to it
    // (empty when nothing was held back).
    bool Allow(double now, std::string& note) {
        if (m_last >= 0.0 && now - m_last < m_interval) {
            ++m_held;
            return false;
        }
        note = m_held == 0 ? std::string() : " (" + std::to_string(m_held) + " more held back)";
        m_held = 0;
        m_last = now;
        return true;
    }

private:
    double m_interval;
    double m_last = -1.0;
    long m_held = 0;
};

} // namespace rpg
