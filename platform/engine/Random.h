// The engine's general random source: seedable, and the same sequence for a seed on
// every machine and standard library (the generator is written out: xorshift128).
// Battle logic does not use it; it has its own generator.
#pragma once

#include <cstdint>

namespace engine {

class Random {
public:
    struct State {
        std::uint32_t s0, s1, s2, s3;
        friend bool operator==(const State&, const State&) = default;
    };

    static void InitState(int seed);
    [[nodiscard]] static State state();
    static void set_state(State s);

    // Uniform in [0, 1], both ends included.
    [[nodiscard]] static float value();
    // Uniform in [min, max], both ends included.
    [[nodiscard]] static float Range(float min, float max);
    // Uniform in [min, max); min when they are equal; (max, min] when max < min.
    [[nodiscard]] static int Range(int min, int max);

    // Back to the default seed (0), so a run without a host seed is reproducible.
    static void Reset();
};

} // namespace engine
