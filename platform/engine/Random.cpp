#include "platform/engine/Random.h"

#include <mutex>

namespace engine {
namespace {

constexpr Random::State Seeded(std::uint32_t seed) {
    // Spread the seed over the four words with the Knuth multiplier; they are never all zero.
    Random::State s{};
    s.s0 = seed;
    s.s1 = s.s0 * 1812433253u + 1u;
    s.s2 = s.s1 * 1812433253u + 1u;
    s.s3 = s.s2 * 1812433253u + 1u;
    return s;
}

std::mutex g_lock;
constinit Random::State g_state = Seeded(0);

std::uint32_t Next() {
    std::uint32_t t = g_state.s0 ^ (g_state.s0 << 11);
    g_state.s0 = g_state.s1;
    g_state.s1 = g_state.s2;
    g_state.s2 = g_state.s3;
    g_state.s3 = g_state.s3 ^ (g_state.s3 >> 19) ^ t ^ (t >> 8);
    return g_state.s3;
}

std::uint32_t NextLocked() {
    std::lock_guard lock(g_lock);
    return Next();
}

// 23 random bits over 2^23 - 1 steps: exactly 0 and exactly 1 are both reachable.
float Unit(std::uint32_t bits) {
    return static_cast<float>(bits & 0x7FFFFFu) / 8388607.0f;
}

} // namespace

void Random::InitState(int seed) {
    std::lock_guard lock(g_lock);
    g_state = Seeded(static_cast<std::uint32_t>(seed));
}

Random::State Random::state() {
    std::lock_guard lock(g_lock);
    return g_state;
}

void Random::set_state(State s) {
    std::lock_guard lock(g_lock);
    // An all-zero state would only ever give zeros.
    g_state = (s.s0 | s.s1 | s.s2 | s.s3) != 0 ? s : Seeded(0);
}

float Random::value() {
    return Unit(NextLocked());
}

float Random::Range(float min, float max) {
    const float t = Unit(NextLocked());
    return t == 1.0f ? max : min + (max - min) * t;
}

int Random::Range(int min, int max) {
    if (min == max) return min;
    const std::uint32_t span = min < max ? static_cast<std::uint32_t>(max) - static_cast<std::uint32_t>(min)
                                         : static_cast<std::uint32_t>(min) - static_cast<std::uint32_t>(max);
    // Multiply-shift maps the draw onto [0, span) without the bias of a modulo.
    const auto r = static_cast<std::uint32_t>((static_cast<std::uint64_t>(NextLocked()) * span) >> 32);
    const std::uint32_t base = static_cast<std::uint32_t>(min);
    return static_cast<int>(min < max ? base + r : base - r);
}

void Random::Reset() {
    std::lock_guard lock(g_lock);
    g_state = Seeded(0);
}

} // namespace engine
