// A curve of keys with tangents, evaluated as cubic Hermite segments between the keys.
#pragma once

#include <vector>

namespace engine {

struct Keyframe {
    float time = 0.0f;
    float value = 0.0f;
    float inTangent = 0.0f;
    float outTangent = 0.0f;
};

class AnimationCurve {
public:
    AnimationCurve() = default;
    // Keys are kept sorted by time.
    explicit AnimationCurve(std::vector<Keyframe> keys);

    // The straight line from (timeStart, valueStart) to (timeEnd, valueEnd).
    [[nodiscard]] static AnimationCurve Linear(float timeStart, float valueStart, float timeEnd, float valueEnd);

    // Before the first key its value, after the last key its value; 0 without keys.
    [[nodiscard]] float Evaluate(float time) const noexcept;

    [[nodiscard]] const std::vector<Keyframe>& keys() const noexcept { return m_keys; }
    [[nodiscard]] int length() const noexcept { return static_cast<int>(m_keys.size()); }

private:
    std::vector<Keyframe> m_keys;
};

} // namespace engine
