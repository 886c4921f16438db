// The battle's random generator: the published 32-bit Mersenne Twister (MT19937) and the draws a
// replay depends on, written out so that every compiler and library gives the same numbers.
//
// A draw of 53 bits takes two successive outputs a and b: k = (a >> 5) * 2^26 + (b >> 6). The open
// unit draw is k * 2^-53 (0 up to 1, 1 excluded), the closed one k / (2^53 - 1) (both included);
// taken as a float, either is rounded to nearest, so an open draw above 1 - 2^-25 becomes 1.0f.
// The draw below n is 0 without drawing when n <= 1, else the open draw times n, truncated.
// Every other draw takes exactly two outputs. No standard distribution is used.
#pragma once

#include <cstdint>
#include <functional>
#include <random>

namespace rpg {

class BattleRandom {
public:
    // Gives a fresh seed; the result is folded into [1, 2147483647) when it lies outside.
    using SeedSource = std::function<std::int64_t()>;

    static constexpr std::int32_t c_maxSeed = 2147483647; // seeds lie below it

    // Seeded with the seed as an unsigned 32-bit value, as the published algorithm seeds.
    explicit BattleRandom(std::uint32_t seed) : m_twister(seed) {}

    // The next tempered 32-bit output.
    [[nodiscard]] std::uint32_t NextOutput() {
        ++m_outputs;
        return static_cast<std::uint32_t>(m_twister());
    }
    // Outputs taken since seeding: what a state hash compares, so that draws which leave no
    // other trace still tell two runs apart.
    [[nodiscard]] std::uint64_t OutputsTaken() const noexcept { return m_outputs; }
    // Two outputs combined into 53 bits.
    [[nodiscard]] std::uint64_t Next53() {
        const std::uint32_t a = NextOutput();
        const std::uint32_t b = NextOutput();
        return Combine(a, b);
    }
    [[nodiscard]] double NextOpen() { return Open(Next53()); }
    [[nodiscard]] double NextClosed() { return Closed(Next53()); }
    // 0 to n - 1; 0 without drawing when n <= 1.
    [[nodiscard]] std::int64_t NextBelow(std::int64_t n);

    [[nodiscard]] static constexpr std::uint64_t Combine(std::uint32_t a, std::uint32_t b) noexcept {
        return std::uint64_t{a >> 5} * 67108864u + (b >> 6);
    }
    [[nodiscard]] static constexpr double Open(std::uint64_t k) noexcept { return static_cast<double>(k) * 0x1p-53; }
    [[nodiscard]] static constexpr double Closed(std::uint64_t k) noexcept {
        return static_cast<double>(k) / 9007199254740991.0;
    }
    // The open draw of k times n, truncated toward zero.
    [[nodiscard]] static std::int64_t Below(std::uint64_t k, std::int64_t n) noexcept;

    // A seed from the seed source, in [1, 2147483647). The source is this generator's own (the
    // system's random device by default), never the engine's random source.
    [[nodiscard]] static std::int32_t FreshSeed();
    // Replaces the seed source; an empty one restores the random device.
    static void SetSeedSource(SeedSource source);
    // Back to the system's random device.
    static void ResetStatics();

private:
    std::mt19937 m_twister;
    std::uint64_t m_outputs = 0;
};

} // namespace rpg
